// The HTTP(S) request runner under the engine's HTTP client: one request per call, each on a
// thread of its own with its own transfer handle, so no request ever shares state with
// another. Replies stream into a sink that the caller supplies; the runner keeps the sink
// alive until the request's end has been reported.
//
// Only http and https are spoken, redirects included (at most five); https keeps the
// certificate and host-name checks; proxies come from the environment. Every request has a
// connect and a total time-out, and a sink that asks to stop ends its request at the next
// progress report (about once a second at the latest), so no request outlives a bounded wait.
#pragma once

#include <memory>
#include <string>

namespace TS50
{

struct NetRequestOptions
{
    std::string url;
    bool post = false;
    // The form body of a POST (sent as application/x-www-form-urlencoded).
    std::string body;
    // Asks caches on the way (proxies) not to answer from a stored copy.
    bool noCache = false;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 60000;
};

// How a request ended.
struct NetReplyEnd
{
    // The whole reply arrived (the transfer reported no error).
    bool complete = false;
    // The final reply's status code; 0 when no reply came (no connection, refused, time-out
    // before the status line).
    int httpStatus = 0;
    // The transfer layer's error code (0 when complete) and its text.
    int errorCode = 0;
    std::string errorText;
};

class NetReplySink
{
public:
    virtual ~NetReplySink() = default;
    // A piece of the body of the final reply (redirect bodies are not passed on). False stops
    // the transfer; it then ends incomplete.
    virtual bool OnReplyData(int httpStatus, const void* data, size_t size) = 0;
    // Called once, last, on the request's thread.
    virtual void OnReplyEnd(const NetReplyEnd& end) = 0;
    // Asked during the transfer; true ends it at once (as incomplete).
    virtual bool ShouldStop() = 0;
};

// Starts the request on a new thread. False when no thread could be started; the sink is then
// not called.
bool NetStartRequest(const NetRequestOptions& options, std::shared_ptr<NetReplySink> sink);

// Request threads still running.
int NetLiveRequests();
// Waits until no request thread runs, at most the given time; true when none runs.
bool NetWaitForRequests(int timeoutMs);

// The user agent every request sends.
constexpr const char* kNetUserAgent = "cvlib";

} // namespace TS50
