// One 1024x768 movie picture (4:2:0) converted from YUV to the device's 32-bit colour, against
// a plain memcpy of the 3 MB the conversion writes; then the same into a locked dynamic texture
// of the graphics device and uploaded on unlock, as the movie window does every tick, against
// the memcpy into the same texture and its upload. Prints both ratios and ms per frame. The
// texture half needs a display (or Xvfb).

#include "core/sound/YuvPicture.h"
#include "os/gfx/GfxSystem.h"
#include "os/gfx/gl/GlSystem.h"
#include "os/window/PlatWindow.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

using namespace TS50;

namespace
{

// 1024 × 768 × 4 bytes is 3,145,728, the 3 MB that both conversion and copy write.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Planes of a picture with gradients and some noise, like a filmed scene.
struct TPlanes
{
    // y is full size. u and v are a quarter each, 512 × 384 = 196,608 bytes, as 4:2:0 needs.
    std::vector<uint8_t> y, u, v;
    TYuvPicture picture;

    // v is sized from u.size(), which relies on u being declared and so initialised before v.
    TPlanes() : y(size_t(kWidth) * kHeight), u(size_t(kWidth / 2) * kHeight / 2), v(u.size())
    {
        uint32_t seed = 4711;
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                // Luma is 16 + ((r+c) >> 3) % 220 + (seed >> 29). The largest value is 16 + 219 +
                // 7 = 242, so it fits a byte.
                y[size_t(r) * kWidth + c] = uint8_t(16 + ((r + c) >> 3) % 220 + (seed >> 29));
            }
        for (size_t i = 0; i < u.size(); ++i)
        {
            // u cycles from 64 to 191 while v falls from 192 to 65.
            u[i] = uint8_t(64 + i % 128);
            v[i] = uint8_t(192 - i % 128);
        }
        // picture holds pointers into these vectors, so it stays valid only as long as this object
        // does.
        picture = {y.data(), u.data(),   v.data(),    kWidth,    kHeight,
                   kWidth,   kWidth / 2, kHeight / 2, kWidth / 2};
    }
};

const TPlanes& Planes()
{
    // Built on the first call and shared by every conversion benchmark for the rest of the run.
    static const TPlanes planes;
    return planes;
}

// The whole picture, from the top-left corner.
constexpr TPictureRect kRect{0, 0, kWidth, kHeight};

void ConvertFrame(benchmark::State& state)
{
    std::vector<uint32_t> out(size_t(kWidth) * kHeight);
    for (auto _ : state)
    {
        ConvertYuvPicture(Planes().picture, kChroma420, kRect, out.data(), kWidth);
        // Together with ClobberMemory, this keeps the writes to out from being treated as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void CopyFrame(benchmark::State& state)
{
    // A constant source of the same 3 MB the conversion writes, so the copy moves the same number
    // of bytes.
    const std::vector<uint32_t> in(size_t(kWidth) * kHeight, 0xff336699u);
    std::vector<uint32_t> out(in.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), in.data(), in.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// A GL device on a window of its own, and the movie window's dynamic texture on it.
struct TTextureTarget
{
    // The system is made in the member initialiser. Each failure below returns early with texture
    // still empty, which IntoTexture reports as no graphics device.
    std::unique_ptr<GfxSystem> system = GlCreateSystem();
    PlatWindow window = nullptr;
    std::unique_ptr<GfxDevice> device;
    std::shared_ptr<GfxTexture> texture;

    TTextureTarget()
    {
        if (!system)
            return;
        PlatWindowDesc desc;
        desc.className = "movie bench";
        desc.clientWidth = kWidth;
        desc.clientHeight = kHeight;
        window = PlatCreateWindow(desc);
        if (!window)
            return;
        GfxPresentParameters p;
        p.backBufferWidth = kWidth;
        p.backBufferHeight = kHeight;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.windowed = true;
        // Immediate presentation, so no wait is tied to the display rate.
        p.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
        if (GfxFailed(system->CreateDevice(0, GfxDeviceType::Hal, window,
                                           GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device)))
            return;
        // One level, dynamic usage, default pool, in the same format as the back buffer. If
        // creation fails, the texture is left empty.
        if (GfxFailed(device->CreateTexture(kWidth, kHeight, 1, GFX_USAGE_DYNAMIC,
                                            GfxFormat::X8R8G8B8, GfxPool::Default, texture)))
            texture.reset();
    }
    ~TTextureTarget()
    {
        // Released in order: texture, then device, then the window they were made on.
        texture.reset();
        device.reset();
        if (window)
            PlatDestroyWindow(window);
    }
};

template <typename Fill> void IntoTexture(benchmark::State& state, Fill fill)
{
    TTextureTarget target;
    if (!target.texture)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    for (auto _ : state)
    {
        GfxLockedRect locked;
        // The texture is locked with discard every iteration. If a lock fails, the benchmark stops
        // at once.
        if (GfxFailed(target.texture->LockRect(0, locked, nullptr, GFX_LOCK_DISCARD)))
        {
            state.SkipWithError("the texture does not lock");
            return;
        }
        // The pitch is in bytes, and dividing by 4 gives pixels per row. For example, a pitch of
        // 4096 gives 1024.
        fill(static_cast<uint32_t*>(locked.bits), locked.pitch / 4);
        target.texture->UnlockRect(0);
    }
    state.SetItemsProcessed(state.iterations());
}

void ConvertAndUpload(benchmark::State& state)
{
    IntoTexture(state, [](uint32_t* bits, int pitch)
                { ConvertYuvPicture(Planes().picture, kChroma420, kRect, bits, pitch); });
}

void CopyAndUpload(benchmark::State& state)
{
    // Built once and kept for every run of CopyAndUpload.
    static const std::vector<uint32_t> in(size_t(kWidth) * kHeight, 0xff336699u);
    IntoTexture(state,
                [](uint32_t* bits, int pitch)
                {
                    // The copy goes row by row because the texture's pitch may be wider than a
                    // picture row. Each row copies 1024 × 4 = 4096 bytes.
                    for (int r = 0; r < kHeight; ++r)
                        std::memcpy(bits + size_t(r) * pitch, &in[size_t(r) * kWidth], kWidth * 4);
                });
}

} // namespace

BENCHMARK(ConvertFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFrame)->Unit(benchmark::kMillisecond);
// The texture runs are timed by wall clock.
BENCHMARK(ConvertAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CopyAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* pairs[][2] = {{"ConvertFrame", "CopyFrame"}, {"ConvertAndUpload", "CopyAndUpload"}};
    bench::PrintRatios(reporter, pairs, std::size(pairs),
                       "1024x768 movie picture, YUV to RGB / memcpy of the same bytes (alone, "
                       "then each into a dynamic texture and uploaded)",
                       16, 13);
    for (const char* name : {"ConvertFrame", "ConvertAndUpload", "CopyFrame", "CopyAndUpload"})
    {
        // Names with no result are skipped. The stored value is divided by 1e6 to print
        // milliseconds, so 2,500,000 prints as 2.50.
        auto it = reporter.perItem.find(name);
        if (it != reporter.perItem.end())
            bench::PrintRatioLine("  %-16s %6.2f ms per frame", name, it->second / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
