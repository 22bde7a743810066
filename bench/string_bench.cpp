// Character indexing and appending on long UTF-8 text, against the same walks over the raw
// bytes of a std::string. Prints the ratio of each pair at the end.

#include "core/platform/TString.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// The long text is 1,000 pieces: 14,000 characters in 18,000 bytes.
constexpr int kRepeats = 1000;
// 14 characters, 18 bytes: ASCII with two- and three-byte sequences.
const char* const kPiece = "h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC ";
// Must equal the number of characters in kPiece, because the append benchmarks count their items
// by it.
constexpr int kPieceChars = 14;

std::string LongText()
{
    std::string text;
    for (int i = 0; i < kRepeats; ++i)
        text += kPiece;
    return text;
}

std::vector<int> RandomIndexes(int count, int limit)
{
    // A fixed seed gives the same draw on every run; the two random benchmarks pass different
    // limits, 14,000 characters and 18,000 bytes, so their index sets differ.
    std::mt19937 random(42);
    std::vector<int> out(static_cast<size_t>(count));
    for (int& i : out)
        i = int(random() % unsigned(limit));
    return out;
}

void CharAtSequential(benchmark::State& state)
{
    TString text(LongText().c_str());
    // Length counts characters, 14,000 here, so the items are characters, while BytesSequential's
    // items are its 18,000 bytes.
    int length = text.Length();
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += text.CharAt(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * length);
}

void BytesSequential(benchmark::State& state)
{
    std::string text = LongText();
    int length = int(text.size());
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += static_cast<unsigned char>(text[size_t(i)]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * length);
}

void CharAtRandom(benchmark::State& state)
{
    TString text(LongText().c_str());
    // Indexes fall below the character length, so every CharAt call is in range.
    std::vector<int> indexes = RandomIndexes(1000, text.Length());
    for (auto _ : state)
    {
        int sum = 0;
        for (int i : indexes)
            sum += text.CharAt(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(indexes.size()));
}

void BytesRandom(benchmark::State& state)
{
    std::string text = LongText();
    // Drawn below the byte size, for the byte floor.
    std::vector<int> indexes = RandomIndexes(1000, int(text.size()));
    for (auto _ : state)
    {
        int sum = 0;
        for (int i : indexes)
            sum += static_cast<unsigned char>(text[size_t(i)]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(indexes.size()));
}

void AppendCodePoints(benchmark::State& state)
{
    std::vector<int> codePoints;
    TString piece(kPiece);
    // The piece's characters are read back once outside the loop, so only the appends are timed.
    for (int i = 0; i < kPieceChars; ++i)
        codePoints.push_back(piece.CharAt(i));
    for (auto _ : state)
    {
        // The text starts empty in each iteration, so its growth from nothing to 14,000 appended
        // characters is timed.
        TString text;
        for (int r = 0; r < kRepeats; ++r)
        {
            for (int c : codePoints)
                text += c;
        }
        benchmark::DoNotOptimize(text.CStr());
    }
    // 1,000 × 14 = 14,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * kRepeats * kPieceChars);
}

void AppendBytes(benchmark::State& state)
{
    std::string piece(kPiece);
    for (auto _ : state)
    {
        std::string text;
        for (int r = 0; r < kRepeats; ++r)
        {
            // 18 byte appends per piece, 18,000 per iteration.
            for (char c : piece)
                text += c;
        }
        benchmark::DoNotOptimize(text.data());
    }
    // Counted by the 14 characters, not the 18 bytes, so this floor is divided by the same 14,000
    // items as AppendCodePoints.
    state.SetItemsProcessed(state.iterations() * kRepeats * kPieceChars);
}

void AppendPieces(benchmark::State& state)
{
    TString piece(kPiece);
    for (auto _ : state)
    {
        TString text;
        // Appends whole 18-byte pieces, where AppendCodePoints appends one character at a time.
        for (int r = 0; r < kRepeats; ++r)
            text += piece;
        benchmark::DoNotOptimize(text.CStr());
    }
    // One item per piece appended, 1,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kRepeats);
}

void AppendPiecesStd(benchmark::State& state)
{
    std::string piece(kPiece);
    for (auto _ : state)
    {
        std::string text;
        for (int r = 0; r < kRepeats; ++r)
            text += piece;
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kRepeats);
}

} // namespace

BENCHMARK(CharAtSequential);
BENCHMARK(BytesSequential);
BENCHMARK(CharAtRandom);
BENCHMARK(BytesRandom);
BENCHMARK(AppendCodePoints);
BENCHMARK(AppendBytes);
BENCHMARK(AppendPieces);
BENCHMARK(AppendPiecesStd);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each pair is an engine benchmark, then the std::string floor it is divided by.
    const char* pairs[][2] = {{"CharAtSequential", "BytesSequential"},
                              {"CharAtRandom", "BytesRandom"},
                              {"AppendCodePoints", "AppendBytes"},
                              {"AppendPieces", "AppendPiecesStd"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "ratio to the std::string byte floor (time per item)", 18, 16);
    benchmark::Shutdown();
    return 0;
}
