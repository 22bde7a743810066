#include "os/net/NetRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace TS50
{

namespace
{

// How long the process's exit waits for request threads before it frees the transfer
// library. Stopped requests end within about a second; a thread still running after this is
// left alone and the library is not freed under it.
constexpr int kExitWaitMs = 3000;
constexpr long kMaxRedirects = 5;

// Counts the live request threads. Never destroyed: a thread that has just reported its end
// still touches the lock on its way out, and the process's exit must not free it under it.
struct NetThreads
{
    std::mutex lock;
    std::condition_variable idle;
    int live = 0;
};

NetThreads& Threads()
{
    static NetThreads* threads = new NetThreads();
    return *threads;
}

void CleanUpAtExit()
{
    if (NetWaitForRequests(kExitWaitMs))
        curl_global_cleanup();
}

void InitLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       curl_global_init(CURL_GLOBAL_DEFAULT);
                       std::atexit(CleanUpAtExit);
                   });
}

struct Transfer
{
    CURL* curl = nullptr;
    NetReplySink* sink = nullptr;
};

size_t WriteReply(char* data, size_t size, size_t count, void* user)
{
    Transfer* transfer = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    const size_t bytes = size * count;
    if (!transfer->sink->OnReplyData(static_cast<int>(status), data, bytes))
        return bytes == 0 ? 1 : 0; // any count but the one given stops the transfer
    return bytes;
}

int ReportProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->sink->ShouldStop() ? 1 : 0;
}

curl_slist* RequestHeaders(const NetRequestOptions& options)
{
    curl_slist* headers = nullptr;
    if (options.post)
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    if (options.noCache)
    {
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
    }
    return headers;
}

NetReplyEnd Perform(CURL* curl, const NetRequestOptions& options, NetReplySink* sink)
{
    Transfer transfer{curl, sink};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = RequestHeaders(options);

    curl_easy_setopt(curl, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kNetUserAgent);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Signals cannot reach the right thread; name look-ups run without them.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (options.post)
    {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(options.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    NetReplyEnd end;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    end.complete = code == CURLE_OK;
    end.httpStatus = static_cast<int>(status);
    end.errorCode = static_cast<int>(code);
    end.errorText = errorText[0] ? errorText : curl_easy_strerror(code);
    curl_slist_free_all(headers);
    return end;
}

void RunRequest(NetRequestOptions options, std::shared_ptr<NetReplySink> sink)
{
    NetReplyEnd end;
    if (CURL* curl = curl_easy_init())
    {
        end = Perform(curl, options, sink.get());
        curl_easy_cleanup(curl);
    }
    else
    {
        end.errorCode = CURLE_FAILED_INIT;
        end.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
    }
    sink->OnReplyEnd(end);
    // The sink may be the last thing keeping its owner's request alive: free it before the
    // thread counts as ended, so a wait for the threads also covers it.
    sink.reset();

    NetThreads& threads = Threads();
    std::lock_guard<std::mutex> guard(threads.lock);
    --threads.live;
    threads.idle.notify_all();
}

} // namespace

bool NetStartRequest(const NetRequestOptions& options, std::shared_ptr<NetReplySink> sink)
{
    if (!sink)
        return false;
    InitLibraryOnce();
    NetThreads& threads = Threads();
    {
        std::lock_guard<std::mutex> guard(threads.lock);
        ++threads.live;
    }
    try
    {
        std::thread(RunRequest, options, std::move(sink)).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        std::lock_guard<std::mutex> guard(threads.lock);
        --threads.live;
        threads.idle.notify_all();
        return false;
    }
}

int NetLiveRequests()
{
    NetThreads& threads = Threads();
    std::lock_guard<std::mutex> guard(threads.lock);
    return threads.live;
}

bool NetWaitForRequests(int timeoutMs)
{
    NetThreads& threads = Threads();
    std::unique_lock<std::mutex> guard(threads.lock);
    return threads.idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                 [&threads] { return threads.live == 0; });
}

} // namespace TS50
