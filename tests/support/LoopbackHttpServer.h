// A small HTTP server on 127.0.0.1 for the client's tests and benchmarks. It listens on a free
// port, serves one connection at a time on its own thread and answers each request with the
// reply its handler picks: a status and a body, sent whole or in pieces, or one of the broken
// replies (a stall, an early close). Every loop is bounded by time, so a confused client can
// never hang a test.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cvtest
{

struct HttpRequestSeen
{
    std::string method;
    std::string target;                         // path and query as sent
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

struct HttpReply
{
    enum Kind
    {
        kNormal,
        // Sends the headers and the first piece of the body, then nothing until the server
        // stops or stallMs pass.
        kStall,
        // Promises the whole body, sends half of it and closes.
        kEarlyClose,
    };
    Kind kind = kNormal;
    int status = 200;
    std::string body;
    // Send the body in pieces of this size (0: at once), pausing pieceDelayMs between them.
    size_t pieceSize = 0;
    int pieceDelayMs = 0;
    int stallMs = 10000;
    std::vector<std::string> extraHeaders; // "Name: value"

    static HttpReply Of(int status, std::string body)
    {
        HttpReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpReply(const HttpRequestSeen&)>;

    // Starts listening; Port() is 0 when that failed.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return mPort; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path = "") const;

    // Picks the reply of every request from now on (the default: 200 with the body "ok").
    void SetHandler(Handler handler);
    void SetReply(const HttpReply& reply);

    // The requests served so far.
    std::vector<HttpRequestSeen> Requests();
    // Waits until that many requests were seen, at most timeoutMs; true when they were.
    bool WaitForRequests(size_t count, int timeoutMs);
    // Connections accepted (also those that never sent a whole request).
    int Connections() const { return mConnections.load(); }

private:
    void Serve();
    void ServeConnection(int fd);
    bool ReadRequest(int fd, HttpRequestSeen& request);
    void SendReply(int fd, const HttpReply& reply);
    bool SendAll(int fd, const char* data, size_t size);
    bool Stopping() const { return mStop.load(); }

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mConnections{0};
    std::mutex mLock;
    std::condition_variable mSeen;
    Handler mHandler;
    std::vector<HttpRequestSeen> mRequests;
    std::thread mThread;
};

} // namespace cvtest
