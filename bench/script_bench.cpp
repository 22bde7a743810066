// The engine's Lua paths against the raw Lua C API doing the same work in the same run:
// running a cached script file against loading and calling its bytes directly, and typed
// table reads through the wrapper against lua_getfield. Prints the ratio of each pair.

#include "core/files/TMemoryFile.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "core/script/TScriptCode.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

using namespace TS50;

namespace
{

// Each run builds a ten-entry table and adds its length to a global, so counter rises by 10 per
// run while the work per run stays the same.
const std::string kScript = "local t = {} for i = 1, 10 do t[i] = i * 2 end counter = "
                            "(counter or 0) + #t\n";

void RunCachedFile(benchmark::State& state)
{
    // Both run benchmarks register the file themselves, so either one can run alone under a
    // benchmark filter.
    RegisterMemoryFile("bench.lua", kScript.data(), int(kScript.size()));
    TScript script;
    // Done once outside the timed loop, so the loop times only the later runs.
    script.DoLuaFile("bench.lua"); // compiles and caches
    for (auto _ : state)
        benchmark::DoNotOptimize(script.DoLuaFile("bench.lua"));
    state.SetItemsProcessed(state.iterations());
}

void RunBytesRaw(benchmark::State& state)
{
    RegisterMemoryFile("bench.lua", kScript.data(), int(kScript.size()));
    // The raw side starts from the bytes the engine holds for the same file, so both sides run the
    // same chunk.
    const TString code = TScriptCode::Load("bench.lua", TString(), nullptr)->GetCode();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state)
    {
        // Each iteration loads the bytes anew; lua_pcall with zero results pops the loaded chunk,
        // so the stack stays level across iterations.
        luaL_loadbuffer(L, code.CStr(), size_t(code.ByteLength()), "bench.lua");
        benchmark::DoNotOptimize(lua_pcall(L, 0, 0, 0));
    }
    lua_close(L);
    state.SetItemsProcessed(state.iterations());
}

constexpr int kReads = 100;

void TableReads(benchmark::State& state)
{
    TScript script;
    script.DoLuaString("style = { x = 10, y = 20, name = 'button' }");
    // The caller owns the returned wrapper, which is deleted after the loop.
    TLuaTable* table = script.GetGlobalTable("style");
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < kReads; ++i)
            sum += table->GetNumber("x", 0) + table->GetNumber("missing", 1);
        benchmark::DoNotOptimize(sum);
    }
    delete table;
    state.SetItemsProcessed(state.iterations() * kReads);
}

void TableReadsRaw(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(L, "style = { x = 10, y = 20, name = 'button' }");
    lua_getglobal(L, "style");
    // The table is kept in the registry, so each raw read fetches it by key rather than reusing a
    // stack slot from an earlier read.
    lua_setfield(L, LUA_REGISTRYINDEX, "style");
    for (auto _ : state)
    {
        double sum = 0;
        for (int i = 0; i < kReads; ++i)
        {
            lua_getfield(L, LUA_REGISTRYINDEX, "style");
            lua_getfield(L, -1, "x");
            sum += lua_tonumber(L, -1);
            lua_getfield(L, -2, "missing");
            // A missing field pushes nil; counting it as 1 matches the wrapper's default, and
            // popping three removes the table and both fields.
            sum += lua_isnil(L, -1) ? 1 : lua_tonumber(L, -1);
            lua_pop(L, 3);
        }
        benchmark::DoNotOptimize(sum);
    }
    lua_close(L);
    state.SetItemsProcessed(state.iterations() * kReads);
}

} // namespace

BENCHMARK(RunCachedFile);
BENCHMARK(RunBytesRaw);
BENCHMARK(TableReads);
BENCHMARK(TableReadsRaw);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each pair names an engine benchmark, then its raw counterpart; the names must match the
    // registrations above.
    const char* pairs[][2] = {{"RunCachedFile", "RunBytesRaw"}, {"TableReads", "TableReadsRaw"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the raw Lua C API (time per item)", 14, 14);
    benchmark::Shutdown();
    return 0;
}
