// What the benchmarks against a raw floor share: a reporter that keeps each run's time per
// item, and the printing of the ratio of each pair at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench
{

// Prints one line of a benchmark's ratios. ./run-bench.sh names a file in CV_BENCH_SUMMARY
// that every program appends its lines to, so that all ratios end in one block after the
// long tables.
inline void PrintRatioLine(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("%s\n", line);
    const char* summary = std::getenv("CV_BENCH_SUMMARY");
    if (summary == nullptr || *summary == '\0')
        return;
    if (std::FILE* file = std::fopen(summary, "a"))
    {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}

// Starts a program's ratios: a blank line, and a warning when the sanitizers of the test
// build slow the engine's code but not the system libraries it is measured against.
inline void PrintRatioHeading(const char* heading)
{
    std::printf("\n");
#ifdef __SANITIZE_ADDRESS__
    PrintRatioLine("(sanitized build: the sanitizers distort these ratios; "
                   "./run-bench.sh gives the real ones)");
#endif
    PrintRatioLine("%s:", heading);
}

// Runs the benchmarks of a program in turns, a repetition of each at a time in a random order,
// instead of all repetitions of one after the other: load from other programs on the machine
// then weighs on every benchmark alike. Call before benchmark::Initialize.
inline std::vector<char*> ArgumentsTakingTurns(int& argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleave);
    argc = int(arguments.size());
    arguments.push_back(nullptr);
    return arguments;
}

// Keeps each run's time per item (nanoseconds) so that main can print the ratio of each pair.
// Runs are keyed by their full benchmark name, or by the function name alone when
// byFunctionName is set (for benchmarks whose options lengthen the full name). A benchmark run
// several times (Repetitions) keeps its fastest run: on a shared machine other work only ever
// adds time, so the fastest run is the closest to the code's own cost. Aggregates are skipped.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(bool byFunctionName_ = false) : byFunctionName(byFunctionName_) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Aggregate)
                continue;
            auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0)
            {
                const std::string& key =
                    byFunctionName ? run.run_name.function_name : run.benchmark_name();
                const double time = 1e9 / items->second.value;
                auto kept = perItem.find(key);
                if (kept == perItem.end() || time < kept->second)
                    perItem[key] = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The times per item of a benchmark and of its floor; false unless both ran and the
    // floor's time is above zero.
    bool Times(const char* name, const char* floorName, double& time, double& floorTime) const
    {
        auto a = perItem.find(name);
        auto b = perItem.find(floorName);
        if (a == perItem.end() || b == perItem.end() || !(b->second > 0))
            return false;
        time = a->second;
        floorTime = b->second;
        return true;
    }

    std::map<std::string, double> perItem;

private:
    bool byFunctionName;
};

// Prints the heading, then for each {benchmark, floor} pair that both ran the two names,
// padded to the given widths, and the ratio of their times.
inline void PrintRatios(const RatioReporter& reporter, const char* pairs[][2], size_t count,
                        const char* heading, int nameWidth, int floorWidth)
{
    PrintRatioHeading(heading);
    for (size_t i = 0; i < count; ++i)
    {
        double time = 0, floorTime = 0;
        if (reporter.Times(pairs[i][0], pairs[i][1], time, floorTime))
            PrintRatioLine("  %-*s / %-*s %8.2fx", nameWidth, pairs[i][0], floorWidth, pairs[i][1],
                           time / floorTime);
    }
}

} // namespace bench
