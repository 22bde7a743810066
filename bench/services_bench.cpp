// The integration services against their raw floors: 1,000 GET requests to a loopback server
// through the engine's HTTP client against the same requests through a bare libcurl handle,
// and 100,000 ordinary game-state keys through the metrics handler against inserting them
// into a plain map. Prints the ratio of each pair at the end.

#include "core/services/TQuillmarkHandler.h"
#include "core/services/TSimpleHttp.h"
#include "tests/support/LoopbackHttpServer.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace TS50;

namespace
{

constexpr int kRequests = 1000;
constexpr int kKeys = 100000;

// Set in main before the runs and cleared after them, so the benchmarks may use it only while
// RunSpecifiedBenchmarks is running.
cvtest::LoopbackHttpServer* gServer = nullptr;
std::vector<std::string> gKeys;

// libcurl write callback: appends each chunk to the std::string given as CURLOPT_WRITEDATA and
// reports every byte as taken, since a smaller count makes libcurl abort the transfer.
size_t KeepReply(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void GetThroughClient(benchmark::State& state)
{
    const TString url = gServer->Url("/bench").c_str();
    for (auto _ : state)
    {
        // A fresh client for each request, so its setup is part of each timed request.
        TSimpleHttp http;
        http.Open(url, false, TString());
        THttpRequest* request = http.Send(0);
        // Send returns before the reply is in; polling until the status leaves kHttpRunning is why
        // the pair is registered with UseRealTime, as processor time would miss the wait.
        while (http.GetStatus() == kHttpRunning)
            std::this_thread::yield();
        if (http.GetStatus() != kHttpDone || request->GetReply() != "ok")
            state.SkipWithError("request failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void GetThroughCurlRaw(benchmark::State& state)
{
    const std::string url = gServer->Url("/bench");
    // One handle serves every request, so libcurl may reuse its connection to the loopback server.
    CURL* curl = curl_easy_init();
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    for (auto _ : state)
    {
        // KeepReply appends, so the buffer is emptied before each request.
        reply.clear();
        if (curl_easy_perform(curl) != CURLE_OK || reply != "ok")
            state.SkipWithError("request failed");
    }
    curl_easy_cleanup(curl);
    state.SetItemsProcessed(state.iterations());
}

class BenchClock : public TMetricsClock
{
public:
    // Every timer reading is one more than the last, starting past 1,000,000, while the wall time
    // stays 0.
    uint32_t GetTimer() override { return ++timer; }
    std::time_t GetTime() override { return 0; }
    uint32_t timer = 1000000;
};

void KeysThroughHandler(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Not given a folder: nothing is written, only values and timers are kept.
        TQuillmarkHandler handler(std::make_shared<BenchClock>());
        // Each handler starts empty, so all 100,000 keys are new inserts in every iteration.
        for (const std::string& key : gKeys)
            handler.OnSetState(key.c_str(), "1");
        benchmark::DoNotOptimize(handler.GetState().values.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void KeysIntoMapRaw(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::string one = "1";
        std::map<std::string, std::string> values;
        for (const std::string& key : gKeys)
            values[key] = one;
        benchmark::DoNotOptimize(values.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

} // namespace

BENCHMARK(GetThroughClient)->Iterations(kRequests)->UseRealTime();
BENCHMARK(GetThroughCurlRaw)->Iterations(kRequests)->UseRealTime();
BENCHMARK(KeysThroughHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(KeysIntoMapRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    cvtest::LoopbackHttpServer server;
    gServer = &server;
    for (int i = 0; i < kKeys; ++i)
    {
        char key[32];
        // 7919 shares no factor with 100,000, so (i * 7919) % 100,000 visits every number below
        // 100,000 once in scrambled order: i = 1 gives Key007919, and i = 13 gives 102,947 %
        // 100,000, which is Key002947.
        std::snprintf(key, sizeof key, "Key%06d", (i * 7919) % kKeys);
        gKeys.push_back(key);
    }

    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"GetThroughClient", "GetThroughCurlRaw"},
                              {"KeysThroughHandler", "KeysIntoMapRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the raw floor (time per request or key)", 18, 17);
    benchmark::Shutdown();
    // Cleared before the server is destroyed at return.
    gServer = nullptr;
    return 0;
}
