// Decoding large PNG and JPEG pictures through the engine's codecs against the bare library
// calls that produce the same blue-green-red-alpha pixels. The engine should add almost
// nothing to the library's own decode time; the program prints engine / bare per format.

#include "core/files/TImageStream.h"
#include "core/files/TJpegCodec.h"
#include "core/files/TPngCodec.h"
#include "tools/image_fixtures/BareJpeg.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// A 2048 x 2048 picture. The RGBA form is 2048 × 2048 × 4 = 16,777,216 bytes per decode.
constexpr int kW = 2048, kH = 2048;

// A picture with smooth areas and some noise, like a painted scene.
std::vector<uint8_t> Picture(int channels)
{
    std::vector<uint8_t> px(size_t(kW) * kH * channels);
    // The fixed seed makes every run encode identical pictures.
    uint32_t seed = 12345;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            // A linear congruential step. seed >> 28 keeps the top 4 bits, so noise is 0..15.
            seed = seed * 1664525u + 1013904223u;
            uint8_t noise = uint8_t(seed >> 28);
            uint8_t* p = &px[(size_t(y) * kW + x) * channels];
            // The colour channels are gradients in x, y and x+y that change every 8 or 16 pixels,
            // plus the noise. For example, x = 80 gives 10 + noise. The casts wrap past 255.
            p[0] = uint8_t((x >> 3) + noise);
            p[1] = uint8_t((y >> 3) + noise);
            p[2] = uint8_t(((x + y) >> 4) ^ noise);
            // Only the 4-channel picture has alpha. It falls from 255 at x = 0 to 128 at x = 2047,
            // since 2047 >> 4 is 127.
            if (channels == 4)
                p[3] = uint8_t(255 - (x >> 4));
        }
    return px;
}

// A read cursor over an encoded file, handed to libpng as its io pointer.
struct TMemReader
{
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

void MemRead(png_structp png, png_bytep out, size_t n)
{
    auto* r = static_cast<TMemReader*>(png_get_io_ptr(png));
    // A read past the end calls png_error, which does not return, so the memcpy only runs when all
    // n bytes are there.
    if (r->pos + n > r->bytes->size())
        png_error(png, "short");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

void MemWrite(png_structp png, png_bytep data, size_t n)
{
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Each chunk the encoder emits is appended, so out ends up holding the whole file in order.
    v->insert(v->end(), data, data + n);
}

// Writes go to a vector, so there is nothing to flush.
void NoFlush(png_structp) {}

const std::vector<uint8_t>& PngFile()
{
    // The picture is encoded once, on the first call, and both PNG benchmarks reuse the bytes.
    // Encoding happens before their timed loops.
    static std::vector<uint8_t> file = []
    {
        std::vector<uint8_t> px = Picture(4), out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, MemWrite, NoFlush);
        // 8 bits per channel, RGBA, not interlaced, to match the 4-channel picture rows written
        // below.
        png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kH; ++y)
            png_write_row(png, &px[size_t(y) * kW * 4]);
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

const std::vector<uint8_t>& JpegFile()
{
    static std::vector<uint8_t> file = []
    {
        std::vector<uint8_t> px = Picture(3);
        return imagefixtures::BareJpegEncode(px.data(), kW, kH, 3, JCS_RGB, 90);
    }();
    return file;
}

void EnginePng(benchmark::State& state)
{
    const auto& file = PngFile();
    for (auto _ : state)
    {
        // A fresh stream each iteration, so every decode starts at the first byte.
        TMemoryImageStream in(file.data(), file.size());
        uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        uint32_t bg = 0;
        bool alpha = false;
        if (!TPngCodec::Decode(in, &pixels, &w, &h, &bg, &alpha))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void BarePng(benchmark::State& state)
{
    const auto& file = PngFile();
    for (auto _ : state)
    {
        TMemReader reader{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, MemRead);
        png_read_info(png, info);
        // png_set_bgr swaps red and blue so the bare decode also yields blue-green-red-alpha.
        // png_read_update_info must follow the transform, before rows are read.
        png_set_bgr(png);
        png_read_update_info(png, info);
        // A single zeroed buffer of kH rows of kW × 4 bytes. The rows array below points at each
        // row's start.
        auto* pixels = static_cast<uint8_t*>(std::calloc(kH, size_t(kW) * 4));
        std::vector<png_bytep> rows(kH);
        for (int y = 0; y < kH; ++y)
            rows[y] = pixels + size_t(y) * kW * 4;
        png_read_image(png, rows.data());
        // Reads the chunks after the image data, so the whole file is consumed, as it would be in
        // a complete decode.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

void EngineJpeg(benchmark::State& state)
{
    const auto& file = JpegFile();
    for (auto _ : state)
    {
        TMemoryImageStream in(file.data(), file.size());
        uint32_t* pixels = nullptr;
        int w = 0, h = 0;
        if (!TJpegCodec::Decode(in, &pixels, &w, &h))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels);
        delete[] pixels;
    }
}

void BareJpeg(benchmark::State& state)
{
    const auto& file = JpegFile();
    for (auto _ : state)
    {
        int w = 0, h = 0;
        uint32_t* pixels = imagefixtures::BareJpegDecodeBgra(file, &w, &h);
        benchmark::DoNotOptimize(pixels);
        delete[] pixels;
    }
}

BENCHMARK(EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePng)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BareJpeg)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run so the ratios can be printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keeps real time per iteration under each benchmark name. For example, 2.0 s over 100
    // iterations stores 0.02. Runs with no iterations are left out, which avoids dividing by zero.
    // The console output is still printed.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                times[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatioHeading("ratio to the bare image libraries (time per picture)");
    for (const char* format : {"Png", "Jpeg"})
    {
        // These names must match the BENCHMARK names above, such as EnginePng and BarePng.
        std::string engine = std::string("Engine") + format, bare = std::string("Bare") + format;
        // A line is printed only when both runs are recorded and the bare time is positive, so a
        // skipped benchmark leaves its format out.
        if (reporter.times.count(engine) && reporter.times.count(bare) && reporter.times[bare] > 0)
            bench::PrintRatioLine("  %s decode, engine / bare library: %.3fx", format,
                                  reporter.times[engine] / reporter.times[bare]);
    }
    benchmark::Shutdown();
    return 0;
}
