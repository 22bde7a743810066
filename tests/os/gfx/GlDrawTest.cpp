// Drawing through the OpenGL device on a real window (Xvfb and Mesa's software rasteriser in
// the test run), read back pixel by pixel: blending, alpha test, scissor, viewport clears,
// the half-pixel rule in the window and in texture targets, pre-transformed vertices, vertex
// colour without a texture, locks, mipmaps, addressing, lines, lighting and the loader's own
// context. Every test runs twice: with a back buffer the size of the window (drawn straight
// into the window) and with one of another size (drawn into a framebuffer object).
#include "os/gfx/GfxSystem.h"
#include "os/gfx/GfxToonShaders.h"
#include "os/gfx/gl/GlDevice.h"
#include "os/gfx/gl/GlSystem.h"
#include "os/gfx/gl/GlTexture.h"
#include "os/window/PlatWindow.h"
#include "os/window/PlatWindowSdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace TS50
{
namespace
{

// Checks the OpenGL device by drawing with it and comparing pixels read back from the back buffer
// or from render-target textures. The fixture opens a window and creates the device for each test,
// starts a scene and sets a 2D projection with lighting, culling and depth testing off. Each test
// then sets its own states, draws quads, lines or meshes and reads the result back through an
// offscreen copy. Near compares each channel within a tolerance. The back buffer is kW by kH
// pixels on both paths; only the window size differs.
constexpr uint32_t kW = 96;
constexpr uint32_t kH = 64;

// A position, a packed colour and one texture coordinate pair. Quad and the sampling test draw it
// with kFvf2d and a stride of sizeof(Vertex2d), so the field order and size are what the device
// reads.
struct Vertex2d // 0x142
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
// Like Vertex2d with an rhw after the position, drawn with kFvfScreen. Positions are target pixels
// rather than projected coordinates, and every use here passes rhw 1.
struct VertexScreen // 0x144
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
// A position, a normal and a texture coordinate, with no colour. The lit cube draws it with
// kFvfLit. The toon test describes the same 32 bytes with a declaration at offsets 0, 12 and 24.
struct VertexLit // 0x112
{
    float x, y, z, nx, ny, nz, u, v;
};
constexpr uint32_t kFvf2d = 0x142;
constexpr uint32_t kFvfScreen = 0x144;
constexpr uint32_t kFvfLit = 0x112;

// Takes one 8-bit channel of a packed colour. Shift 0 gives the lowest byte, 8 the next, then 16,
// and 24 the top byte. For example, Channel(0x80406080, 16) is 0x40.
int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// Colours agree within tol per channel.
::testing::AssertionResult Near(uint32_t got, uint32_t want, int tol = 2)
{
    // Compares all four channels, alpha included. With the default tol of 2, 0xFF7E8081 matches
    // 0xFF808080, because the differences are 2, 0 and 1. A tol of 0 demands an exact match.
    for (int s : {0, 8, 16, 24})
        if (std::abs(Channel(got, s) - Channel(want, s)) > tol)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << got << ", want 0x" << want;
    return ::testing::AssertionSuccess();
}

// A row-major copy of a surface with exactly width pixels per row, whatever the source pitch was.
struct Pixels
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> data;
    // x must be below width and y below height.
    uint32_t At(uint32_t x, uint32_t y) const { return data[size_t(y) * width + x]; }
};

// The parameter is true for the window path and false for the framebuffer-object path (see
// Direct).
struct GlDraw : testing::TestWithParam<bool>
{
    std::unique_ptr<GfxSystem> system;
    PlatWindow window = nullptr;
    std::unique_ptr<GfxDevice> device;

    // The back buffer fills the window on the direct path; otherwise the window is larger.
    bool Direct() const { return GetParam(); }

    // The order matters: skip when there is no display, then create the system, the window, the
    // device and the scene. The non-direct window is twice the back buffer's size, and that
    // mismatch is what puts the device on its framebuffer-object path.
    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp early. TearDown then finds the device and the window still null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display";
        system = GlCreateSystem();
        ASSERT_NE(system, nullptr);
        PlatWindowDesc desc;
        desc.className = "gfx draw test";
        // This gives 96 by 64 on the direct path and 192 by 128 otherwise. The back buffer below
        // is always 96 by 64.
        desc.clientWidth = Direct() ? kW : kW * 2;
        desc.clientHeight = Direct() ? kH : kH * 2;
        window = PlatCreateWindow(desc);
        ASSERT_NE(window, nullptr);
        PlatShowWindow(window, SW_SHOW);
        GfxPresentParameters p;
        p.backBufferWidth = kW;
        p.backBufferHeight = kH;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.backBufferCount = 1;
        p.windowed = true;
        // A depth buffer is needed because Clear also clears depth and the lit cube test turns
        // depth testing on.
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = GfxFormat::D24S8;
        p.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
        // Only the loader test shares the device with another thread.
        const bool threads =
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name())
                .find("AnotherThread") != std::string::npos;
        // The multithreaded flag depends on the test's name containing "AnotherThread". Renaming
        // that test would create its device without the flag.
        ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, window,
                                       GFX_CREATE_HARDWARE_VERTEXPROCESSING |
                                           (threads ? GFX_CREATE_MULTITHREADED : 0),
                                       p, device),
                  GFX_OK);
        // Confirms that the parameter really chose the path: DrawsToWindow must match Direct().
        EXPECT_EQ(static_cast<GlDevice*>(device.get())->DrawsToWindow(), Direct());
        // Every test starts inside a scene. Tests that present call EndScene themselves.
        ASSERT_EQ(device->BeginScene(), GFX_OK);
        // Sets the default 2D state. No lighting, no culling and no depth test mean quad winding
        // and z play no part in the simpler tests.
        Set2d(kW, kH);
        device->SetRenderState(GfxRenderState::Lighting, 0);
        device->SetRenderState(GfxRenderState::CullMode, GFX_CULL_NONE);
        device->SetRenderState(GfxRenderState::ZEnable, 0);
    }
    void TearDown() override
    {
        // The device is released before the window it was created for is destroyed.
        device.reset();
        if (window)
            PlatDestroyWindow(window);
    }

    // The engine's 2D projection: integer vertices land on pixel corners.
    void Set2d(uint32_t w, uint32_t h)
    {
        // The planes sit half a pixel off the integers. For w = 96, x maps to 2x/96 − 97/96, so x
        // = 0 gives −97/96, which the viewport puts at −0.5. That is a pixel corner when pixel
        // centres are at integers. The y row is negated, so y grows downward.
        const float l = 0.5f, r = float(w) + 0.5f, t = 0.5f, b = float(h) + 0.5f;
        GfxMatrix m;
        m.m[0][0] = 2 / (r - l);
        m.m[1][1] = 2 / (t - b);
        m.m[2][2] = 1;
        m.m[3][0] = (l + r) / (l - r);
        m.m[3][1] = (t + b) / (b - t);
        device->SetTransform(GfxTransformState::Projection, m);
        // View and world are reset too, because tests such as the lit cube replace them.
        device->SetTransform(GfxTransformState::View, GfxMatrix{});
        device->SetTransform(GfxTransformState::World, GfxMatrix{});
    }

    // Draws a two-triangle fan at z 0.1 using the vertex colour. By default the texture
    // coordinates run from 0 to 1; the addressing test passes a larger range.
    void Quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1)
    {
        Vertex2d v[4] = {{x0, y0, 0.1f, color, u0, v0},
                         {x1, y0, 0.1f, color, u1, v0},
                         {x1, y1, 0.1f, color, u1, v1},
                         {x0, y1, 0.1f, color, u0, v1}};
        // An ASSERT in a void helper returns only from the helper, so the calling test carries on
        // after a failure here.
        ASSERT_EQ(device->SetFVF(kFvf2d), GFX_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, v, sizeof(Vertex2d)),
                  GFX_OK);
    }

    // Clears colour and depth (depth to 1, stencil to 0). The scissor test shows the clear is
    // limited to the current viewport.
    void Clear(uint32_t color)
    {
        ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, color, 1, 0),
                  GFX_OK);
    }

    // Locks read-only and copies width × 4 bytes from each row at the surface's pitch, so it
    // assumes 4-byte pixels. It is static because it never touches the device.
    static Pixels Copy(GfxSurface& surface)
    {
        Pixels out;
        GfxSurfaceDesc desc;
        surface.GetDesc(desc);
        GfxLockedRect locked;
        EXPECT_EQ(surface.LockRect(locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
        out.width = desc.width;
        out.height = desc.height;
        out.data.resize(size_t(desc.width) * desc.height);
        for (uint32_t y = 0; y < desc.height; ++y)
            std::memcpy(&out.data[size_t(y) * desc.width],
                        static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                        desc.width * 4);
        surface.UnlockRect();
        return out;
    }

    // A render target's pixels through GetRenderTargetData.
    Pixels ReadTarget(GfxSurface* target)
    {
        // Copies the target into a system-memory plain surface of the same size and format with
        // GetRenderTargetData, then locks that copy.
        GfxSurfaceDesc desc;
        target->GetDesc(desc);
        std::shared_ptr<GfxSurface> copy;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                      GfxPool::SystemMem, copy),
                  GFX_OK);
        EXPECT_EQ(device->GetRenderTargetData(target, copy.get()), GFX_OK);
        return Copy(*copy);
    }
    // Reads the back buffer without presenting. On the window path this is the window's own
    // framebuffer.
    Pixels ReadBackBuffer()
    {
        std::shared_ptr<GfxSurface> bb;
        EXPECT_EQ(device->GetBackBuffer(0, 0, bb), GFX_OK);
        return ReadTarget(bb.get());
    }

    // Creates a managed A8R8G8B8 texture and fills level 0 only, from px laid out row-major with w
    // × h entries. Passing levels 0 with GFX_USAGE_AUTOGENMIPMAP leaves the lower levels to the
    // device.
    std::shared_ptr<GfxTexture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& px,
                                            uint32_t levels = 1, uint32_t usage = 0)
    {
        std::shared_ptr<GfxTexture> t;
        EXPECT_EQ(
            device->CreateTexture(w, h, levels, usage, GfxFormat::A8R8G8B8, GfxPool::Managed, t),
            GFX_OK);
        GfxLockedRect locked;
        // A null rectangle with flags 0 locks the whole level for writing. The rows are copied at
        // the returned pitch, not at w × 4.
        EXPECT_EQ(t->LockRect(0, locked, nullptr, 0), GFX_OK);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                        &px[size_t(y) * w], w * 4);
        EXPECT_EQ(t->UnlockRect(0), GFX_OK);
        return t;
    }

    // A single-level A8R8G8B8 render target in the default pool. Its alpha channel is what lets
    // the blend test read back alpha.
    std::shared_ptr<GfxTexture> MakeTarget(uint32_t w, uint32_t h)
    {
        std::shared_ptr<GfxTexture> t;
        EXPECT_EQ(device->CreateTexture(w, h, 1, GFX_USAGE_RENDERTARGET, GfxFormat::A8R8G8B8,
                                        GfxPool::Default, t),
                  GFX_OK);
        return t;
    }

    // All six blend states are set on every call, so one case's separate-alpha factors cannot
    // carry over into the next case.
    void Blend(uint32_t on, uint32_t src, uint32_t dst, uint32_t sep = 0,
               uint32_t srcA = GFX_BLEND_ONE, uint32_t dstA = GFX_BLEND_ZERO)
    {
        device->SetRenderState(GfxRenderState::AlphaBlendEnable, on);
        device->SetRenderState(GfxRenderState::SrcBlend, src);
        device->SetRenderState(GfxRenderState::DestBlend, dst);
        device->SetRenderState(GfxRenderState::SeparateAlphaBlendEnable, sep);
        device->SetRenderState(GfxRenderState::SrcBlendAlpha, srcA);
        device->SetRenderState(GfxRenderState::DestBlendAlpha, dstA);
    }
};

// Runs every test once on the Window path (true) and once on the Framebuffer path (false), named
// as such.
INSTANTIATE_TEST_SUITE_P(Paths, GlDraw, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& path) {
                             return path.param ? std::string("Window") : std::string("Framebuffer");
                         });

// The renderer's seven blend modes, with separate alpha, into an A8R8G8B8 target.
TEST_P(GlDraw, BlendModesWithSeparateAlpha)
{
    // A 16 by 16 target, so the quad below covers it completely and pixel (8, 8) lies well inside.
    auto target = MakeTarget(16, 16);
    std::shared_ptr<GfxSurface> level, old;
    ASSERT_EQ(target->GetSurfaceLevel(0, level), GFX_OK);
    // The old target is kept so the back buffer can be restored at the end.
    ASSERT_EQ(device->GetRenderTarget(0, old), GFX_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level.get()), GFX_OK);
    // The projection from SetUp was built for kW by kH; the smaller target needs its own.
    Set2d(16, 16);
    device->SetTexture(0, nullptr);
    // Read as a, r, g, b, dest is 0x80, 0x40, 0x60 and 0x80.
    const uint32_t dest = 0x80406080; // a, r, g, b
    const uint32_t src = 0x40C02010;
    // Computes s × fs + d × fd for one channel, rounded and clamped to 0–255. For additive red:
    // 0xC0 × 64/255 + 0x40 × 1 = 48.2 + 64, which rounds to 112 (0x70).
    auto mix = [](uint32_t s, uint32_t d, float fs, float fd, int shift) {
        return std::clamp(int(std::lround(Channel(s, shift) * fs + Channel(d, shift) * fd)), 0,
                          255);
    };
    // Every factor that uses source alpha takes it from src's alpha, 0x40.
    const float sa = 0x40 / 255.0f;
    struct Case
    {
        const char* name;
        uint32_t on, srcBlend, dstBlend, sep, srcA, dstA;
    };
    // Only "1 opaque" has blending off, so its expected value is src itself. The 0 entries in srcA
    // and dstA are read only when sep is set.
    const Case cases[] = {
        {"0 alpha", 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 0, 0, 0},
        {"1 opaque", 0, GFX_BLEND_ONE, GFX_BLEND_ZERO, 0, 0, 0},
        {"2 additive", 1, GFX_BLEND_SRCALPHA, GFX_BLEND_ONE, 0, 0, 0},
        {"3 inverse multiply", 1, GFX_BLEND_ZERO, GFX_BLEND_INVSRCCOLOR, 0, 0, 0},
        {"4 multiply", 1, GFX_BLEND_ZERO, GFX_BLEND_SRCCOLOR, 0, 0, 0},
        {"5 copy, alpha kept", 1, GFX_BLEND_ONE, GFX_BLEND_ZERO, 1, GFX_BLEND_ZERO, GFX_BLEND_ONE},
        {"6 alpha, alpha added", 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 1, GFX_BLEND_ONE,
         GFX_BLEND_ONE},
    };
    // Turns a blend constant into the float for one channel. Colour factors use that channel of s.
    // Any constant the switch does not list gives −1.
    auto factor = [&](uint32_t f, uint32_t s, int shift) -> float
    {
        switch (f)
        {
        case GFX_BLEND_ZERO:
            return 0;
        case GFX_BLEND_ONE:
            return 1;
        case GFX_BLEND_SRCALPHA:
            return sa;
        case GFX_BLEND_INVSRCALPHA:
            return 1 - sa;
        case GFX_BLEND_SRCCOLOR:
            return Channel(s, shift) / 255.0f;
        case GFX_BLEND_INVSRCCOLOR:
            return 1 - Channel(s, shift) / 255.0f;
        }
        return -1;
    };
    for (const Case& c : cases)
    {
        // Blending is reset before each clear, so every case starts from the same state before
        // applying its own settings.
        Blend(0, GFX_BLEND_ONE, GFX_BLEND_ZERO);
        Clear(dest);
        Blend(c.on, c.srcBlend, c.dstBlend, c.sep, c.srcA, c.dstA);
        Quad(0, 0, 16, 16, src);
        uint32_t want = 0;
        for (int shift : {0, 8, 16, 24})
        {
            // The alpha channel (shift 24) uses the separate factors only when sep is set;
            // otherwise the colour factors apply to alpha too. In case 0, alpha = 0x40 × 0.251 +
            // 0x80 × 0.749 = 111.9, which rounds to 0x70. In case 6, it is 0x40 + 0x80 = 0xC0.
            uint32_t fs = shift == 24 && c.sep ? c.srcA : c.srcBlend;
            uint32_t fd = shift == 24 && c.sep ? c.dstA : c.dstBlend;
            int v = c.on ? mix(src, dest, factor(fs, src, shift), factor(fd, src, shift), shift)
                         : Channel(src, shift);
            want |= uint32_t(v) << shift;
        }
        // The default tolerance of 2 absorbs rounding differences between the device and the float
        // reference.
        EXPECT_TRUE(Near(ReadTarget(level.get()).At(8, 8), want)) << c.name;
    }
    ASSERT_EQ(device->SetRenderTarget(0, old.get()), GFX_OK);
}

// With reference 1 and greater-or-equal, only fragments with alpha 0 are discarded.
TEST_P(GlDraw, AlphaTestAtOneDiscardsOnlyAlphaZero)
{
    Clear(0xFF000000);
    device->SetTexture(0, nullptr);
    device->SetRenderState(GfxRenderState::AlphaTestEnable, 1);
    device->SetRenderState(GfxRenderState::AlphaRef, 1);
    device->SetRenderState(GfxRenderState::AlphaFunc, GFX_CMP_GREATEREQUAL);
    Quad(0, 0, 10, 10, 0x00FF0000);  // alpha 0: gone
    Quad(10, 0, 20, 10, 0x0100FF00); // alpha 1: drawn
    Pixels p = ReadBackBuffer();
    // Tolerance 0: the discarded quad must leave the clear colour exactly.
    EXPECT_TRUE(Near(p.At(5, 5), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(15, 5), 0xFF00FF00, 0));
}

TEST_P(GlDraw, ScissorAndViewportLimitDrawsAndClears)
{
    Clear(0xFF000000);
    device->SetTexture(0, nullptr);
    // The rectangle is read as left, top, right and bottom, with right and bottom exclusive. The
    // checks below expect red exactly in x 10–29 and y 5–19.
    device->SetScissorRect({10, 5, 30, 20});
    device->SetRenderState(GfxRenderState::ScissorTestEnable, 1);
    // The quad covers the whole back buffer, so only the scissor can limit it.
    Quad(0, 0, kW, kH, 0xFFFF0000);
    Pixels p = ReadBackBuffer();
    EXPECT_TRUE(Near(p.At(10, 5), 0xFFFF0000, 0));
    EXPECT_TRUE(Near(p.At(29, 19), 0xFFFF0000, 0));
    EXPECT_TRUE(Near(p.At(9, 5), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(30, 19), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(29, 20), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(29, 4), 0xFF000000, 0));
    // The scissor is switched off so the clear below is limited by the viewport alone.
    device->SetRenderState(GfxRenderState::ScissorTestEnable, 0);

    // A clear covers the viewport only; a viewport outside the target is refused.
    GfxViewport vp{40, 30, 20, 10, 0, 1};
    // The viewport fields are x, y, width, height, minZ and maxZ. The checks expect blue in x
    // 40–59 and y 30–39.
    ASSERT_EQ(device->SetViewport(vp), GFX_OK);
    // 90 + 20 passes the 96-pixel width, so the call fails and the earlier viewport is kept
    // (checked next).
    EXPECT_EQ(device->SetViewport({90, 0, 20, 10, 0, 1}), GFX_ERR_INVALIDCALL);
    GfxViewport now;
    device->GetViewport(now);
    EXPECT_EQ(now, vp);
    Clear(0xFF0000FF);
    p = ReadBackBuffer();
    EXPECT_TRUE(Near(p.At(40, 30), 0xFF0000FF, 0));
    EXPECT_TRUE(Near(p.At(59, 39), 0xFF0000FF, 0));
    EXPECT_TRUE(Near(p.At(39, 30), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(60, 39), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(59, 40), 0xFF000000, 0));
    // A pixel drawn under the scissor is still red, which shows the clear did not reach it.
    EXPECT_TRUE(Near(p.At(10, 5), 0xFFFF0000, 0));
}

// A textured quad at integer coordinates covers exactly its pixels, each showing its own
// texel, top row at the top: in the back buffer (and the window) and in a texture target.
TEST_P(GlDraw, HalfPixelRuleWithoutFlipInWindowAndTarget)
{
    // Gives sixteen different texels, so any shift or flip would show up as a mismatch.
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000 | (i * 16) << 16 | (255 - i * 16) << 8 | 0x40;
    auto texture = MakeTexture(4, 4, texels);
    // The 4 by 4 block at (x0, y0) must equal the texels in row order, and the pixel just outside
    // each edge must be the background. This needs x0 and y0 of at least 1; the corner pixels are
    // not checked.
    auto check = [&](const Pixels& p, uint32_t x0, uint32_t y0, uint32_t background)
    {
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                EXPECT_TRUE(Near(p.At(x0 + x, y0 + y), texels[y * 4 + x], 0)) << x << "," << y;
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(Near(p.At(x0 - 1, y0 + i), background, 0));
            EXPECT_TRUE(Near(p.At(x0 + 4, y0 + i), background, 0));
            EXPECT_TRUE(Near(p.At(x0 + i, y0 - 1), background, 0));
            EXPECT_TRUE(Near(p.At(x0 + i, y0 + 4), background, 0));
        }
    };
    Clear(0xFF000000);
    device->SetTexture(0, texture.get());
    // With Set2d, the corners at 10 and 14 cover pixels 10–13.
    Quad(10, 20, 14, 24, 0xFFFFFFFF);
    check(ReadBackBuffer(), 10, 20, 0xFF000000);

    auto target = MakeTarget(32, 32);
    std::shared_ptr<GfxSurface> level, old;
    target->GetSurfaceLevel(0, level);
    device->GetRenderTarget(0, old);
    ASSERT_EQ(device->SetRenderTarget(0, level.get()), GFX_OK);
    GfxViewport vp;
    device->GetViewport(vp);
    // Switching the render target must reset the viewport to the whole new target.
    EXPECT_EQ(vp.width, 32u) << "a new target resets the viewport";
    Set2d(32, 32);
    // Cleared to transparent black; check expects exactly 0 around the block.
    Clear(0x00000000);
    Quad(3, 5, 7, 9, 0xFFFFFFFF);
    check(ReadTarget(level.get()), 3, 5, 0x00000000);
    // The target drawn back as a texture keeps its rows the right way up.
    ASSERT_EQ(device->SetRenderTarget(0, old.get()), GFX_OK);
    Set2d(kW, kH);
    Clear(0xFF000000);
    // The 32 by 32 target is drawn 1:1 at (40, 10), so its block at (3, 5) reappears at (43, 15).
    // Rows the wrong way up would move it and fail check.
    device->SetTexture(0, target.get());
    Quad(40, 10, 72, 42, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    // The scene ends here because the test presents afterwards.
    ASSERT_EQ(device->EndScene(), GFX_OK);
    Pixels p = ReadBackBuffer();
    check(p, 43, 15, 0xFF000000);

    // On the window path that was the window's own framebuffer.
    EXPECT_EQ(device->Present(), GFX_OK);
}

TEST_P(GlDraw, PretransformedVerticesAndVertexColourWithoutTexture)
{
    Clear(0xFF000000);
    device->SetTexture(0, nullptr);
    // Pixel centres at integers: a quad from -0.5 to 3.5 covers pixels 0 to 3.
    const float x0 = 19.5f, y0 = 9.5f, x1 = 23.5f, y1 = 13.5f;
    // With pixel centres at integers, x from 19.5 to 23.5 covers pixels 20–23, and y from 9.5 to
    // 13.5 covers rows 10–13.
    VertexScreen v[4] = {{x0, y0, 0.5f, 1, 0xFF20C040, 0, 0},
                         {x1, y0, 0.5f, 1, 0xFF20C040, 1, 0},
                         {x1, y1, 0.5f, 1, 0xFF20C040, 1, 1},
                         {x0, y1, 0.5f, 1, 0xFF20C040, 0, 1}};
    // Lighting is on on purpose: the colour must still come out as the vertex colour.
    device->SetRenderState(GfxRenderState::Lighting, 1); // pre-transformed vertices are unlit
    device->SetFVF(kFvfScreen);
    // A viewport elsewhere does not move them: they are target pixels.
    device->SetViewport({0, 0, 50, 50, 0, 1});
    // This draw uses the 50 by 50 viewport set just before. The checks show the quad at the same
    // pixels anyway.
    ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, v, sizeof v[0]), GFX_OK);
    Pixels p = ReadBackBuffer();
    EXPECT_TRUE(Near(p.At(20, 10), 0xFF20C040, 0));
    EXPECT_TRUE(Near(p.At(23, 13), 0xFF20C040, 0));
    EXPECT_TRUE(Near(p.At(19, 10), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(24, 13), 0xFF000000, 0));
    EXPECT_TRUE(Near(p.At(20, 14), 0xFF000000, 0));

    // Untextured, the default stage (texture x current) gives the vertex colour and alpha.
    auto target = MakeTarget(8, 8);
    std::shared_ptr<GfxSurface> level;
    target->GetSurfaceLevel(0, level);
    // Renders into an A8R8G8B8 target so the alpha produced by the draw can be read back.
    device->SetRenderTarget(0, level.get());
    device->SetRenderState(GfxRenderState::Lighting, 0);
    Set2d(8, 8);
    // Clears colour only, to 0, with no depth.
    device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    EXPECT_TRUE(Near(ReadTarget(level.get()).At(1, 1), 0x00000000, 0)) << "transparent black";
    // Sets the alpha operation to modulate. With no texture bound, the output must still be the
    // vertex colour with its 0x7F alpha, exactly.
    device->SetTextureStageState(0, GfxTextureStageState::AlphaOp, GFX_TOP_MODULATE);
    Quad(0, 0, 8, 8, 0x7F336699);
    EXPECT_TRUE(Near(ReadTarget(level.get()).At(4, 4), 0x7F336699, 0));
}

TEST_P(GlDraw, LockRoundTripWithPitchAndFormats)
{
    // An odd width of 13 makes row padding appear in the pitch.
    std::vector<uint32_t> px(13 * 7);
    for (uint32_t i = 0; i < px.size(); ++i)
        px[i] = 0x80000000u | i * 0x010203u;
    auto texture = MakeTexture(13, 7, px);
    GfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
    // A pitch wider than 52 bytes means rows are padded. MakeTexture and the loop below both step
    // by pitch for that reason.
    EXPECT_GT(uint32_t(locked.pitch), 13u * 4) << "rows are padded";
    for (uint32_t y = 0; y < 7; ++y)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                              &px[y * 13], 13 * 4),
                  0);
    // A second lock while the level is locked is refused.
    EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), GFX_ERR_INVALIDCALL) << "locked twice";
    ASSERT_EQ(texture->UnlockRect(0), GFX_OK);
    // Unlocking a level that is not locked is refused.
    EXPECT_EQ(texture->UnlockRect(0), GFX_ERR_INVALIDCALL);
    // The upload honoured the pitch: drawn 1:1, the pixels come back.
    Clear(0xFF000000);
    device->SetTexture(0, texture.get());
    // The 13 by 7 quad at (30, 30) shows each texel on one pixel.
    Quad(30, 30, 43, 37, 0xFFFFFFFF);
    Pixels p = ReadBackBuffer();
    for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 13; ++x)
            ASSERT_TRUE(Near(p.At(30 + x, 30 + y), px[y * 13 + x] | 0xFF000000, 0)) << x << y;

    // X8R8G8B8 reads back opaque; a render target locks with what was drawn.
    std::shared_ptr<GfxTexture> opaque;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, GfxFormat::X8R8G8B8, GfxPool::Managed, opaque),
              GFX_OK);
    ASSERT_EQ(opaque->LockRect(0, locked, nullptr, 0), GFX_OK);
    // Fills the first row, two texels of 0x11 bytes, including each texel's unused top byte.
    std::memset(locked.bits, 0x11, 8);
    opaque->UnlockRect(0);
    opaque->LockRect(0, locked, nullptr, GFX_LOCK_READONLY);
    // Byte 3 is the top byte of the first texel on a little-endian host. It must read back as 0xFF
    // even though 0x11 was written.
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[3], 0xFF);
    opaque->UnlockRect(0);
    std::shared_ptr<GfxTexture> rejected;
    // R5G6B5 is not accepted as a texture format.
    EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, GfxFormat::R5G6B5, GfxPool::Managed, rejected),
              GFX_ERR_INVALIDCALL);
    auto target = MakeTarget(4, 4);
    std::shared_ptr<GfxSurface> level, old;
    target->GetSurfaceLevel(0, level);
    device->GetRenderTarget(0, old);
    device->SetRenderTarget(0, level.get());
    // Clears the target to 0x11223344. Locking the texture's level must return that value, alpha
    // included.
    device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0x11223344, 1, 0);
    ASSERT_EQ(target->LockRect(0, locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
    uint32_t first = 0;
    std::memcpy(&first, locked.bits, 4);
    EXPECT_EQ(first, 0x11223344u);
    target->UnlockRect(0);
    device->SetRenderTarget(0, old.get());
}

TEST_P(GlDraw, MipmapsAndSingleLevelFiltering)
{
    // A checkerboard's smallest generated level is its average.
    std::vector<uint32_t> checker(64);
    // A square's colour depends on whether (column + row) is odd, which makes white and black
    // alternate.
    for (uint32_t i = 0; i < 64; ++i)
        checker[i] = ((i % 8 + i / 8) % 2) ? 0xFFFFFFFF : 0xFF000000;
    // Levels 0 with auto-generation still reports one level, as the next check shows.
    auto mipped = MakeTexture(8, 8, checker, 0, GFX_USAGE_AUTOGENMIPMAP);
    EXPECT_EQ(mipped->GetLevelCount(), 1u);
    Clear(0xFF0000FF);
    device->SetTexture(0, mipped.get());
    device->SetSamplerState(0, GfxSamplerState::MipFilter, GFX_TEXF_POINT);
    // The 8 by 8 texture is squeezed onto one pixel, so point mip selection picks the 1 by 1
    // level. That level is the average of half white and half black, about 0x80, within a
    // tolerance of 3.
    Quad(5, 5, 6, 6, 0xFFFFFFFF);
    EXPECT_TRUE(Near(ReadBackBuffer().At(5, 5), 0xFF808080, 3));

    // A single-level texture with a mip filter still draws (no incomplete-texture black).
    auto single = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFE08020));
    device->SetTexture(0, single.get());
    // Linear mip filtering on a texture with only level 0. The expected colour is the texel
    // itself, not black.
    device->SetSamplerState(0, GfxSamplerState::MinFilter, GFX_TEXF_LINEAR);
    device->SetSamplerState(0, GfxSamplerState::MipFilter, GFX_TEXF_LINEAR);
    Quad(10, 10, 12, 12, 0xFFFFFFFF);
    EXPECT_TRUE(Near(ReadBackBuffer().At(10, 10), 0xFFE08020));
}

// Linear filters on a texture laid one texel per pixel, centres on centres, sample it by
// point: the picture must match the plain linear path (drawn here with a white second stage,
// which keeps the first stage's filters as set) bit for bit, and every other placement must
// keep the linear filter, also right after a point-sampled draw with no state set between.
TEST_P(GlDraw, TexelForPixelDrawsSampleByPointWithTheLinearPicture)
{
    // A 1 by 1 white texture for stage 1 of the reference picture. Modulating by white leaves the
    // colour unchanged.
    auto white = MakeTexture(1, 1, {0xFFFFFFFF});
    struct Case
    {
        const char* name;
        // Scale multiplies the texture's size in pixels, and turn rotates about the quad's centre.
        float x, y, scale, turn; // turn in radians about the quad's centre
        bool mirror;
        bool point;
        bool afterWhole; // drawn straight after the first case's quad, nothing set between
    };
    // Only the two whole-position cases sit one texel per pixel with centres on centres, so only
    // they are marked point.
    const Case cases[] = {
        {"whole position", 7, 5, 1, 0, false, true, false},
        {"whole position, mirrored", 30, 2, 1, 0, true, true, false},
        {"half-pixel position", 7.5f, 5, 1, 0, false, false, false},
        {"quarter-pixel position", 7, 5.25f, 1, 0, false, false, false},
        {"scaled", 3, 4, 1.5f, 0, false, false, false},
        {"turned", 20, 10, 1, 0.5f, false, false, false},
        {"scaled, right after a whole-position draw", 3, 4, 1.5f, 0, false, false, true},
    };
    // Runs once with a square 16 by 16 texture and once with an odd 13 by 7 one.
    for (auto [tw, th] : {std::pair<uint32_t, uint32_t>{16, 16}, {13, 7}})
    {
        std::vector<uint32_t> texels(size_t(tw) * th);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint32_t(i * 2654435761u) | 0x30000000u;
        auto texture = MakeTexture(tw, th, texels);
        auto* gl = static_cast<GlTexture*>(texture.get());
        // Builds the quad's four corners, tw × scale by th × scale at (x, y), mirrored by swapping
        // u. It then rotates each corner by turn about the centre. For the 16 by 16 texture, the
        // first case spans (7, 5) to (23, 21).
        auto corners = [width = float(tw), height = float(th)](const Case& c)
        {
            const float w = width * c.scale, h = height * c.scale;
            const float cx = c.x + w / 2, cy = c.y + h / 2, cs = std::cos(c.turn),
                        sn = std::sin(c.turn);
            const float u0 = c.mirror ? 1.0f : 0.0f, u1 = 1.0f - u0;
            std::array<Vertex2d, 4> v = {{{c.x, c.y, 0.1f, 0xC0FFFFFF, u0, 0},
                                          {c.x + w, c.y, 0.1f, 0xC0FFFFFF, u1, 0},
                                          {c.x + w, c.y + h, 0.1f, 0xC0FFFFFF, u1, 1},
                                          {c.x, c.y + h, 0.1f, 0xC0FFFFFF, u0, 1}}};
            for (Vertex2d& p : v)
            {
                const float dx = p.x - cx, dy = p.y - cy;
                p.x = cx + dx * cs - dy * sn;
                p.y = cy + dx * sn + dy * cs;
            }
            return v;
        };
        // The first case's quad, drawn ahead of a case marked afterWhole.
        const std::array<Vertex2d, 4> whole = corners(cases[0]);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << tw << "x" << th << ", " << c.name);
            const std::array<Vertex2d, 4> v = corners(c);
            // pictures[0] is the device's own path with stage 1 disabled. pictures[1] is the
            // reference with the white stage 1, which keeps linear filtering.
            Pixels pictures[2];
            for (int reference = 0; reference < 2; ++reference)
            {
                Clear(0xFF203040);
                Blend(1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
                for (GfxSamplerState f : {GfxSamplerState::MinFilter, GfxSamplerState::MagFilter,
                                          GfxSamplerState::MipFilter})
                    device->SetSamplerState(0, f, GFX_TEXF_LINEAR);
                device->SetTexture(0, texture.get());
                device->SetTexture(1, reference ? white.get() : nullptr);
                device->SetTextureStageState(1, GfxTextureStageState::ColorOp,
                                             reference ? GFX_TOP_MODULATE : GFX_TOP_DISABLE);
                ASSERT_EQ(device->SetFVF(kFvf2d), GFX_OK);
                // Draws the point-sampled whole-position quad first, then the case's quad with no
                // state set between. The second draw must go back to linear filtering.
                if (c.afterWhole)
                {
                    ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2,
                                                      whole.data(), sizeof(Vertex2d)),
                              GFX_OK);
                }
                ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, v.data(),
                                                  sizeof(Vertex2d)),
                          GFX_OK);
                // applied.magFilter is the filter last set on the texture. It must be GL_NEAREST
                // only on the device's own pass of a point case.
                EXPECT_EQ(gl->applied.magFilter, !reference && c.point ? GL_NEAREST : GL_LINEAR);
                pictures[reference] = ReadBackBuffer();
            }
            // Stage 1 is cleared after every case so the next case's own pass starts without it.
            device->SetTexture(1, nullptr);
            device->SetTextureStageState(1, GfxTextureStageState::ColorOp, GFX_TOP_DISABLE);
            size_t differ = 0;
            // Counts pixels that differ at all. The two pictures must be identical bit for bit.
            for (size_t i = 0; i < pictures[0].data.size(); ++i)
                differ += pictures[0].data[i] != pictures[1].data[i];
            EXPECT_EQ(differ, 0u);
        }
    }
    Blend(0, GFX_BLEND_ONE, GFX_BLEND_ZERO);
}

TEST_P(GlDraw, AddressingModes)
{
    // A 2 by 1 texture, red then green.
    auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    device->SetTexture(0, texture.get());
    const uint32_t R = 0xFFFF0000, G = 0xFF00FF00;
    struct Case
    {
        uint32_t mode;
        uint32_t want[6];
    };
    // The quad maps u 0–3 over 6 pixels, so pixel x samples texel position x + 0.5. At pixel 2 (u
    // = 1.25), wrap gives 0.25, which is red. Mirror gives 0.75, green. Clamp holds at 1, green.
    const Case cases[] = {{GFX_TADDRESS_WRAP, {R, G, R, G, R, G}},
                          {GFX_TADDRESS_MIRROR, {R, G, G, R, R, G}},
                          {GFX_TADDRESS_CLAMP, {R, G, G, G, G, G}}};
    for (const Case& c : cases)
    {
        Clear(0xFF000000);
        device->SetSamplerState(0, GfxSamplerState::AddressU, c.mode);
        device->SetSamplerState(0, GfxSamplerState::AddressV, c.mode);
        // The quad covers the top row only, pixels 0 to 5.
        Quad(0, 0, 6, 1, 0xFFFFFFFF, 0, 0, 3, 1);
        Pixels p = ReadBackBuffer();
        for (uint32_t x = 0; x < 6; ++x)
            EXPECT_TRUE(Near(p.At(x, 0), c.want[x], 0)) << "mode " << c.mode << " x " << x;
    }
}

// Glyph spans are horizontal lines of pre-transformed vertices between pixel centres: they
// light the pixels from the first centre up to, not including, the last (the diamond rule).
// Other directions light as many pixels as the line is long; where they start is what the
// glyph rasteriser calibrates.
TEST_P(GlDraw, LineListsLightTheExpectedPixels)
{
    Clear(0xFF000000);
    device->SetTexture(0, nullptr);
    device->SetFVF(kFvfScreen);
    const uint32_t c = 0xFFFFFFFF;
    // Three segments: a horizontal one from x 10 to 20 on row 5, a vertical one from y 2 to 12 at
    // x 30, and a diagonal from (40, 2) to (46, 8).
    VertexScreen v[6] = {{10, 5, 0, 1, c, 0, 0}, {20, 5, 0, 1, c, 0, 0},  // across
                         {30, 2, 0, 1, c, 0, 0}, {30, 12, 0, 1, c, 0, 0}, // down
                         {40, 2, 0, 1, c, 0, 0}, {46, 8, 0, 1, c, 0, 0}}; // diagonal
    ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::LineList, 3, v, sizeof v[0]), GFX_OK);
    Pixels p = ReadBackBuffer();
    // Any non-zero colour counts as lit; alpha is ignored.
    auto lit = [&](uint32_t x, uint32_t y) { return (p.At(x, y) & 0xFFFFFF) != 0; };
    // Across x 8–22, only pixels 10–19 may be lit: the first endpoint is included and the last is
    // not.
    for (uint32_t x = 8; x < 23; ++x)
        EXPECT_EQ(lit(x, 5), x >= 10 && x < 20) << "across x " << x;
    // The rows just above and below must stay dark, so the line is one pixel thick.
    EXPECT_FALSE(lit(15, 4));
    EXPECT_FALSE(lit(15, 6));
    uint32_t down = 0, diagonal = 0;
    // The vertical line is 10 long, so 9 or 10 lit pixels are accepted wherever it starts.
    for (uint32_t y = 0; y < 15; ++y)
        down += lit(30, y) ? 1 : 0;
    for (uint32_t i = 0; i < 8; ++i)
        diagonal += lit(39 + i, 1 + i) ? 1 : 0;
    EXPECT_GE(down, 9u);
    EXPECT_LE(down, 10u);
    EXPECT_GE(diagonal, 5u);
    EXPECT_LE(diagonal, 6u);
    // Each line must light a pixel away from its ends, so a line is known to be drawn whatever its
    // end pixels are.
    EXPECT_TRUE(lit(30, 5) && lit(42, 4));
}

// A cube turned 45 degrees, lit by one directional light, depth-tested and culled: the face
// turned to the light is lit fully, the other by the ambient light only, the back faces never
// show (with depth testing off as well), the corners are background.
TEST_P(GlDraw, LitCubeAgainstReference)
{
    std::vector<VertexLit> tris;
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // For each face normal n, u is a unit axis across the face and v = u × n. For n = (1, 0, 0), u
    // = (0, 0, 1) and v = (0, 1, 0). The corners are n ± u ± v, which makes a cube from −1 to 1.
    for (const auto& n : axes)
    {
        // u x v = -n makes (-u+v, u+v, u-v) clockwise on screen seen from outside.
        float u[3] = {n[1] != 0 ? 1.0f : 0.0f, 0, n[1] != 0 ? 0.0f : 1.0f};
        if (n[2] != 0)
            u[0] = 1, u[2] = 0;
        const float v[3] = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2],
                            u[0] * n[1] - u[1] * n[0]};
        auto corner = [&](float su, float sv)
        {
            return VertexLit{n[0] + su * u[0] + sv * v[0],
                             n[1] + su * u[1] + sv * v[1],
                             n[2] + su * u[2] + sv * v[2],
                             n[0],
                             n[1],
                             n[2],
                             0,
                             0};
        };
        // Two triangles per face, six vertices each, 36 in all: the 12 triangles drawn below.
        for (auto [a, b] : {std::pair{-1.f, 1.f},
                            {1.f, 1.f},
                            {1.f, -1.f},
                            {-1.f, 1.f},
                            {1.f, -1.f},
                            {-1.f, -1.f}})
            tris.push_back(corner(a, b));
    }
    // A quarter turn of π/4, that is 45 degrees, about the y axis.
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    GfxMatrix world;
    // Rotation about y, with the cube moved 6 units along z so it sits between the near plane at 1
    // and the far plane at 20.
    world.m[0][0] = c, world.m[0][2] = -s, world.m[2][0] = s, world.m[2][2] = c;
    world.m[3][2] = 6;
    GfxMatrix proj; // left-handed perspective, 60 degrees high
    // 0.5236 is half of the 60 degrees, so yScale is about 1.732. The x scale is multiplied by
    // 64/96 for the back buffer's shape.
    const float yScale = 1 / std::tan(0.5236f), zn = 1, zf = 20;
    proj.m[0][0] = yScale * kH / kW, proj.m[1][1] = yScale;
    // m[2][3] = 1 copies view z into w, and z maps to 0 at zn and 1 at zf.
    proj.m[2][2] = zf / (zf - zn), proj.m[2][3] = 1, proj.m[3][2] = -zn * zf / (zf - zn);
    proj.m[3][3] = 0;
    device->SetTransform(GfxTransformState::World, world);
    device->SetTransform(GfxTransformState::View, GfxMatrix{});
    device->SetTransform(GfxTransformState::Projection, proj);
    GfxLight light;
    light.type = GFX_LIGHT_DIRECTIONAL;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {1, 0, 1};
    ASSERT_EQ(device->SetLight(0, light), GFX_OK);
    ASSERT_EQ(device->LightEnable(0, true), GFX_OK);
    GfxMaterial m;
    m.diffuse = {0.8f, 0.6f, 0.4f, 1};
    m.ambient = {1, 1, 1, 1};
    device->SetMaterial(m);
    // Ambient 0x20 per channel against the white material ambient gives 0x20. On the lit face,
    // diffuse adds the material colour: red 0.8 + 0.1255 gives 236 (0xEC), green gives 0xB9 and
    // blue gives 0x86.
    device->SetRenderState(GfxRenderState::Ambient, 0xFF202020);
    device->SetRenderState(GfxRenderState::Lighting, 1);
    // The faces are built clockwise when seen from outside, so culling counter-clockwise triangles
    // removes the back faces.
    device->SetRenderState(GfxRenderState::CullMode, GFX_CULL_CCW);
    device->SetTexture(0, nullptr);
    device->SetFVF(kFvfLit);
    // Drawn with depth testing on, then off. Culling alone must still hide the back faces, so the
    // expectations do not change.
    for (uint32_t zOn : {1u, 0u})
    {
        Clear(0xFF000040);
        device->SetRenderState(GfxRenderState::ZEnable, zOn);
        ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 12, tris.data(),
                                          sizeof(VertexLit)),
                  GFX_OK);
        Pixels p = ReadBackBuffer();
        // The face at the left looks at the light (N.L = 1), the right one is side-on.
        EXPECT_TRUE(Near(p.At(kW / 2 - 6, kH / 2), 0xFFECB986, 3)) << "z " << zOn;
        EXPECT_TRUE(Near(p.At(kW / 2 + 6, kH / 2), 0xFF202020, 3)) << "z " << zOn;
        EXPECT_TRUE(Near(p.At(2, 2), 0xFF000040, 0));
        EXPECT_TRUE(Near(p.At(kW - 3, kH - 3), 0xFF000040, 0));
    }
}

TEST_P(GlDraw, IndexedDrawsCheckTheirIndices)
{
    Clear(0xFF000000);
    device->SetTexture(0, nullptr);
    // The quad spans 0–8 on both axes at z 0, all yellow.
    Vertex2d v[4] = {{0, 0, 0, 0xFFFFFF00, 0, 0},
                     {8, 0, 0, 0xFFFFFF00, 0, 0},
                     {8, 8, 0, 0xFFFFFF00, 0, 0},
                     {0, 8, 0, 0xFFFFFF00, 0, 0}};
    const uint16_t good[6] = {0, 1, 2, 0, 2, 3};
    // Index 4 is past the four vertices (0 to 3).
    const uint16_t bad[6] = {0, 1, 2, 0, 2, 4};
    device->SetFVF(kFvf2d);
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(GfxPrimitiveType::TriangleList, 0, 4, 2, good,
                                             GfxIndexFormat::Index16, v, sizeof v[0]),
              GFX_OK);
    // The whole draw is refused, not drawn partly. The good draw above is what the check at (7, 7)
    // sees.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(GfxPrimitiveType::TriangleList, 0, 4, 2, bad,
                                             GfxIndexFormat::Index16, v, sizeof v[0]),
              GFX_ERR_INVALIDCALL);
    EXPECT_TRUE(Near(ReadBackBuffer().At(7, 7), 0xFFFFFF00, 0));
}

// The toon pair: the normal through the cube map, N.L picking the ramp's texel, times the
// colour texture, the material and the light colour.
TEST_P(GlDraw, ToonShaderPair)
{
    std::shared_ptr<GfxTexture> cube;
    // A cube map with 4-pixel faces and one level, one colour per face.
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, GfxFormat::X8R8G8B8, GfxPool::Managed, cube),
              GFX_OK);
    const int normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (uint32_t f = 0; f < 6; ++f)
    {
        // Maps −1, 0 and 1 to 0, 126 and 253. The +x face therefore holds 0xFFFD7E7E.
        auto code = [](int c) { return uint32_t(126.5f * float(c + 1)); };
        const uint32_t texel =
            0xFF000000 | code(normals[f][0]) << 16 | code(normals[f][1]) << 8 | code(normals[f][2]);
        GfxLockedRect locked;
        // Face f is filled from normals[f].
        ASSERT_EQ(cube->LockRect(GfxCubeFace(f), 0, locked, nullptr, 0), GFX_OK);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &texel,
                            4);
        cube->UnlockRect(GfxCubeFace(f), 0);
    }
    // The ramp is black at u = 0 and white at u = 1. Clamped addressing on stage 2 keeps the ends
    // from wrapping into each other.
    auto ramp = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
    auto colour = MakeTexture(1, 1, {0xFF8080FF});
    std::shared_ptr<GfxVertexShader> vs;
    std::shared_ptr<GfxPixelShader> ps;
    std::shared_ptr<GfxVertexDeclaration> decl;
    // The offsets 0, 12 and 24 are VertexLit's position, normal and texture coordinate.
    const GfxVertexElement elements[] = {{0, 0, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_POSITION, 0},
                                         {0, 12, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_NORMAL, 0},
                                         {0, 24, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_TEXCOORD, 0},
                                         GFX_DECL_END};
    ASSERT_EQ(device->CreateVertexShader(kGfxToonVertexShader, vs), GFX_OK);
    ASSERT_EQ(device->CreatePixelShader(kGfxToonPixelShader, ps), GFX_OK);
    ASSERT_EQ(device->CreateVertexDeclaration(elements, decl), GFX_OK);
    device->SetVertexShader(vs.get());
    device->SetPixelShader(ps.get());
    device->SetVertexDeclaration(decl.get());
    device->SetTexture(0, cube.get());
    // The shaders read stages 0, 2 and 3; stage 1 is left unbound.
    device->SetTexture(2, ramp.get());
    device->SetTexture(3, colour.get());
    device->SetSamplerState(2, GfxSamplerState::AddressU, GFX_TADDRESS_CLAMP);
    device->SetSamplerState(2, GfxSamplerState::AddressV, GFX_TADDRESS_CLAMP);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Constants 0–3 and 4–6 get identity rows. Constants 7 and 8 get the light vector in each case
    // below.
    device->SetVertexShaderConstantF(0, identity, 4);
    device->SetVertexShaderConstantF(4, identity, 3);
    const float material[4] = {1, 1, 1, 0.4f}, light[4] = {1, 0.5f, 1, 1};
    device->SetPixelShaderConstantF(2, material, 1);
    device->SetPixelShaderConstantF(3, light, 1);
    // The quad spans ±0.5 at z 0.5 under identity matrices, so it covers the back buffer's centre
    // and not its corners. Its normal is (0, 0, −1).
    const VertexLit quad[4] = {{-0.5f, 0.5f, 0.5f, 0, 0, -1, 0, 0},
                               {0.5f, 0.5f, 0.5f, 0, 0, -1, 1, 0},
                               {0.5f, -0.5f, 0.5f, 0, 0, -1, 1, 1},
                               {-0.5f, -0.5f, 0.5f, 0, 0, -1, 0, 1}};
    struct Case
    {
        float toLight[4];
        uint32_t want;
    };
    // Light along the normal picks the white texel, giving the colour texture 0x80, 0x80, 0xFF
    // times the light's 1, 0.5, 1, which is 0xFF8040FF. The opposite light picks black.
    const Case cases[] = {{{0, 0, -1, 1}, 0xFF8040FF}, {{0, 0, 1, 1}, 0xFF000000}};
    for (const Case& c : cases)
    {
        Clear(0xFF102030);
        device->SetVertexShaderConstantF(7, c.toLight, 1);
        device->SetVertexShaderConstantF(8, c.toLight, 1);
        ASSERT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleFan, 2, quad, sizeof quad[0]),
                  GFX_OK);
        Pixels p = ReadBackBuffer();
        EXPECT_TRUE(Near(p.At(kW / 2, kH / 2), c.want, 3));
        EXPECT_TRUE(Near(p.At(2, 2), 0xFF102030, 0));
    }
    // Back to fixed function: an ordinary draw takes its vertex colour again.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    for (uint32_t stage : {0u, 2u, 3u})
        device->SetTexture(stage, nullptr);
    Quad(0, 0, 4, 4, 0xFF00FF00);
    EXPECT_TRUE(Near(ReadBackBuffer().At(1, 1), 0xFF00FF00, 0));
}

// The window changing size moves the back buffer between the window's own framebuffer and a
// framebuffer object at the next present; the states set stay as they were.
TEST_P(GlDraw, WindowSizeChangeMovesTheBackBuffer)
{
    // AlphaRef 9 is a marker state that must survive the switch.
    auto* gl = static_cast<GlDevice*>(device.get());
    device->SetTexture(0, nullptr);
    device->SetRenderState(GfxRenderState::AlphaRef, 9);
    // The scene ends before the resize because Present comes next.
    ASSERT_EQ(device->EndScene(), GFX_OK);
    const bool before = gl->DrawsToWindow();
    // Resizes the window to the opposite kind: twice the back buffer when it was drawing to the
    // window, otherwise exactly kW by kH.
    ASSERT_TRUE(
        PlatSetClientSize(window, before ? int(kW) * 2 : int(kW), before ? int(kH) * 2 : int(kH)));
    int w = 0, h = 0;
    // Pumps SDL events and reads the drawable size again, for at most 500 rounds 10 ms apart,
    // while the width's match with kW agrees with before.
    for (int i = 0; i < 500 && (uint32_t(w) == kW) == before; ++i)
    {
        SDL_PumpEvents();
        SDL_GL_GetDrawableSize(PlatGetSdlWindow(window), &w, &h);
        SDL_Delay(10);
    }
    // The move between the window and the framebuffer object takes place at this present.
    ASSERT_EQ(device->Present(), GFX_OK);
    EXPECT_EQ(gl->DrawsToWindow(), !before);
    uint32_t ref = 0;
    device->GetRenderState(GfxRenderState::AlphaRef, ref);
    EXPECT_EQ(ref, 9u);
    // A new scene on the new path must draw in the right place: pixels 2–5 are cyan and (6, 6) is
    // the background.
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    Clear(0xFF000000);
    Quad(2, 2, 6, 6, 0xFF00FFFF);
    Pixels p = ReadBackBuffer();
    EXPECT_TRUE(Near(p.At(3, 3), 0xFF00FFFF, 0));
    EXPECT_TRUE(Near(p.At(6, 6), 0xFF000000, 0));
}

// The loader thread makes and fills a texture in its own context; the main thread draws it.
TEST_P(GlDraw, TextureMadeOnAnotherThreadDrawsOnTheMainThread)
{
    std::shared_ptr<GfxTexture> texture;
    // The texture is created, locked and filled entirely on the loader thread. An ASSERT there
    // leaves only the lambda.
    std::thread loader(
        [&]
        {
            ASSERT_EQ(
                device->CreateTexture(4, 4, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, texture),
                GFX_OK);
            GfxLockedRect locked;
            ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), GFX_OK);
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                y * locked.pitch)[x] = 0xFF10A0F0;
            ASSERT_EQ(texture->UnlockRect(0), GFX_OK);
        });
    // The main thread waits for the loader before touching the texture.
    loader.join();
    // Catches a failed creation on the loader thread, whose ASSERT could not stop this test.
    ASSERT_NE(texture, nullptr);
    Clear(0xFF000000);
    device->SetTexture(0, texture.get());
    Quad(4, 4, 8, 8, 0xFFFFFFFF);
    // The centre of the 4 by 4 quad must show the colour the loader wrote.
    EXPECT_TRUE(Near(ReadBackBuffer().At(6, 6), 0xFF10A0F0, 0));
    // Released on the loader thread, the texture is deleted by the main thread later.
    std::thread([t = std::move(texture)]() mutable { t.reset(); }).join();
    // Unbinding, ending the scene and presenting all run on the main thread after the loader
    // thread has dropped the texture.
    device->SetTexture(0, nullptr);
    ASSERT_EQ(device->EndScene(), GFX_OK);
    EXPECT_EQ(device->Present(), GFX_OK);
}

} // namespace
} // namespace TS50
