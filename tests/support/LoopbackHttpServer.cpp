/*
 * Runs a one-connection-at-a-time HTTP server for tests on a thread that the constructor starts.
 * Serve accepts a connection, and ServeConnection reads one request, asks the handler for the
 * reply, records the request, wakes anyone in WaitForRequests and sends the reply before the
 * socket is closed. mLock guards the handler and the request list, which the test thread and the
 * server thread share. Every socket loop checks mStop and a time limit between short polls, so the
 * destructor's join returns soon after it sets the flag.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cvtest
{

namespace
{

using Clock = std::chrono::steady_clock;

// How long one request may take to arrive, and the largest request read.
constexpr int kReadLimitMs = 5000;
// Caps both the bytes read for one request and the Content-Length taken from it (1 << 20 is
// 1048576 bytes).
constexpr size_t kMaxRequestBytes = 1 << 20;
// The longest a single poll waits, so the polling loops see mStop within about 20 ms.
constexpr int kPollMs = 20;

// Header names go through this so that lookups such as "content-length" match whatever case the
// client sent; the unsigned char cast keeps tolower defined for bytes above 127.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the three statuses listed get their usual phrase; any other status is sent with the word
// "Status".
const char* ReasonOf(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

int ElapsedMs(Clock::time_point since)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

} // namespace

// The default reply is set before anything can fail. Binding to port 0 lets the kernel pick a free
// port, which getsockname then reads back; on any failure mPort stays 0 and no thread starts.
LoopbackHttpServer::LoopbackHttpServer()
{
    SetReply(HttpReply::Of(200, "ok"));
    mListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListen < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(mListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(mListen, 64) != 0 ||
        getsockname(mListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(mListen);
        mListen = -1;
        return;
    }
    mPort = ntohs(address.sin_port);
    // Started last, because Serve reads mListen and the requests it serves may be aimed at mPort.
    mThread = std::thread(&LoopbackHttpServer::Serve, this);
}

// The flag is set and the thread joined before the listening socket is closed, so Serve never
// polls or accepts on a closed descriptor.
LoopbackHttpServer::~LoopbackHttpServer()
{
    mStop.store(true);
    if (mThread.joinable())
        mThread.join();
    if (mListen >= 0)
        close(mListen);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

void LoopbackHttpServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> guard(mLock);
    mHandler = std::move(handler);
}

void LoopbackHttpServer::SetReply(const HttpReply& reply)
{
    SetHandler([reply](const HttpRequestSeen&) { return reply; });
}

// Returns a copy taken under the lock, so the caller can read it while the server thread appends.
std::vector<HttpRequestSeen> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRequests;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(mLock);
    // The predicate runs under mLock, and ServeConnection notifies only after its push_back, so a
    // wake-up always sees the new count.
    return mSeen.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [&] { return mRequests.size() >= count; });
}

void LoopbackHttpServer::Serve()
{
    while (!Stopping())
    {
        pollfd waiting{mListen, POLLIN, 0};
        if (poll(&waiting, 1, kPollMs) <= 0)
            continue;
        const int fd = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before any reading, so connections that send nothing usable are included.
        ++mConnections;
        const int on = 1;
        // Turns off send coalescing, so each piece of a reply leaves when it is sent and the piece
        // timing stays as set.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ServeConnection(fd);
        close(fd);
    }
}

void LoopbackHttpServer::ServeConnection(int fd)
{
    HttpRequestSeen request;
    if (!ReadRequest(fd, request))
        return;
    HttpReply reply;
    {
        std::lock_guard<std::mutex> guard(mLock);
        // The handler runs with mLock held, so it must not call SetHandler, SetReply, Requests or
        // WaitForRequests on this server.
        reply = mHandler(request);
        mRequests.push_back(request);
    }
    mSeen.notify_all();
    SendReply(fd, reply);
}

// Reads until the header block and Content-Length body bytes are in. For example, if "\r\n\r\n" is
// found at index 100 and Content-Length is 5, the request is complete at 109 bytes. It returns
// false when the peer closes, the time runs out or the server stops.
bool LoopbackHttpServer::ReadRequest(int fd, HttpRequestSeen& request)
{
    const Clock::time_point start = Clock::now();
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t wanted = 0;
    while (!Stopping() && ElapsedMs(start) < kReadLimitMs && data.size() < kMaxRequestBytes)
    {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + wanted)
            break;
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, kPollMs) <= 0)
            continue;
        char buffer[16384];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(got));
        // Not a request line (a TLS hello, say): close at once, as a plain server would fail.
        if (!std::isupper(static_cast<unsigned char>(data[0])))
            return false;
        // headerEnd is set only once, so the headers are parsed once, on the read that first
        // completes them.
        if (headerEnd == std::string::npos &&
            (headerEnd = data.find("\r\n\r\n")) != std::string::npos)
        {
            size_t lineEnd = data.find("\r\n");
            const std::string first = data.substr(0, lineEnd);
            const size_t space = first.find(' ');
            request.method = first.substr(0, space);
            // The target is the text between the first space and the last one: "GET /a?b HTTP/1.1"
            // gives "/a?b".
            request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
            while (lineEnd < headerEnd)
            {
                const size_t next = data.find("\r\n", lineEnd + 2);
                const std::string line = data.substr(lineEnd + 2, next - lineEnd - 2);
                const size_t colon = line.find(':');
                if (colon != std::string::npos)
                {
                    const size_t valueAt = line.find_first_not_of(' ', colon + 1);
                    request.headers[Lower(line.substr(0, colon))] =
                        valueAt == std::string::npos ? "" : line.substr(valueAt);
                }
                lineEnd = next;
            }
            auto length = request.headers.find("content-length");
            // A missing Content-Length means no body.
            wanted = length == request.headers.end()
                         ? 0
                         : std::min<size_t>(std::strtoul(length->second.c_str(), nullptr, 10),
                                            kMaxRequestBytes);
        }
    }
    if (headerEnd == std::string::npos || data.size() < headerEnd + 4 + wanted)
        return false;
    request.body = data.substr(headerEnd + 4, wanted);
    return true;
}

bool LoopbackHttpServer::SendAll(int fd, const char* data, size_t size)
{
    const Clock::time_point start = Clock::now();
    while (size > 0 && !Stopping() && ElapsedMs(start) < kReadLimitMs)
    {
        // MSG_NOSIGNAL makes a closed peer come back as an error instead of SIGPIPE. MSG_DONTWAIT
        // lets the loop wait in short polls instead of blocking.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, kPollMs);
            continue;
        }
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return size == 0;
}

void LoopbackHttpServer::SendReply(int fd, const HttpReply& reply)
{
    // Content-Length always states the full body, so the half body sent for kEarlyClose falls
    // short of what was promised.
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                       "\r\nConnection: close\r\n";
    for (const std::string& header : reply.extraHeaders)
        head += header + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size()))
        return;

    size_t toSend = reply.body.size();
    // For example, a 10-byte body is cut to 5 bytes.
    if (reply.kind == HttpReply::kEarlyClose)
        toSend /= 2;
    // A piece is at least 1 byte, so the loop always moves forward.
    const size_t piece = reply.pieceSize ? reply.pieceSize : std::max<size_t>(toSend, 1);
    for (size_t at = 0; at < toSend && !Stopping(); at += piece)
    {
        if (!SendAll(fd, reply.body.data() + at, std::min(piece, toSend - at)))
            return;
        if (reply.kind == HttpReply::kStall)
            break;
        if (reply.pieceDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.pieceDelayMs));
    }
    if (reply.kind == HttpReply::kStall)
    {
        const Clock::time_point start = Clock::now();
        // Until the client gives up and closes its end.
        while (!Stopping() && ElapsedMs(start) < reply.stallMs)
        {
            pollfd readable{fd, POLLIN, 0};
            char byte;
            // Readable and then a recv of 0 or less means the client closed or failed; any byte
            // that is read is dropped.
            if (poll(&readable, 1, kPollMs) > 0 && recv(fd, &byte, 1, MSG_DONTWAIT) <= 0)
                break;
        }
    }
}

} // namespace cvtest
