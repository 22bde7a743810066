// The OpenGL system and device on a real window (Xvfb and Mesa's software rasteriser in the
// test run): enumeration, the scaled virtual back buffer, reset, loss and full screen.
#include "os/gfx/gl/GlDevice.h"
#include "os/gfx/GfxRules.h"
#include "os/gfx/gl/GlSystem.h"
#include "os/window/PlatWindow.h"
#include "os/window/PlatWindowSdl.h"

#include "tests/support/TestWait.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace TS50
{
namespace
{

// Opaque colours as 0xAARRGGBB, the form Picture::At returns.
constexpr uint32_t kBlue = 0xFF2050E0;
constexpr uint32_t kRed = 0xFFE03020;

// Each test gets a new GL system and a shown 640x480 window; Create stores the device in the
// fixture's member.
struct GlFixture : testing::Test
{
    std::unique_ptr<GfxSystem> system;
    PlatWindow window = nullptr;
    std::unique_ptr<GfxDevice> device;

    void SetUp() override
    {
        // Without a DISPLAY the test is skipped before any system or window is made.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display";
        system = GlCreateSystem();
        ASSERT_NE(system, nullptr);
        PlatWindowDesc desc;
        desc.className = "gfx test window";
        desc.clientWidth = 640;
        desc.clientHeight = 480;
        window = PlatCreateWindow(desc);
        ASSERT_NE(window, nullptr);
        PlatShowWindow(window, SW_SHOW);
    }
    void TearDown() override
    {
        // The device is destroyed before the window it draws into; window is null when a test has
        // already destroyed it.
        device.reset();
        if (window)
            PlatDestroyWindow(window);
    }

    // Windowed X8R8G8B8 with a D24S8 depth buffer, so the depth clear in ClearAndPresent is valid.
    static GfxPresentParameters Params(uint32_t w, uint32_t h, bool windowed = true)
    {
        GfxPresentParameters p;
        p.backBufferWidth = w;
        p.backBufferHeight = h;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.backBufferCount = 1;
        p.windowed = windowed;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = GfxFormat::D24S8;
        p.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
        return p;
    }
    // Always adapter 0, Hal, the fixture's window and hardware vertex processing; the result lands
    // in device.
    GfxResult Create(GfxPresentParameters& p)
    {
        return system->CreateDevice(0, GfxDeviceType::Hal, window,
                                    GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device);
    }

    // The window's picture after a present, as 0xAARRGGBB. Mesa's software path copies the
    // back buffer to the window on swap and keeps it, so the window's back buffer holds what
    // was shown (its front buffer is not readable there).
    struct Picture
    {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
        uint32_t At(int x, int y) const
        {
            // glReadPixels returns rows bottom-up, so row y from the top is stored at height-1-y;
            // alpha is forced to 0xFF so pixels compare with the opaque constants whatever alpha
            // the window holds.
            return pixels[size_t(height - 1 - y) * width + x] | 0xFF000000;
        }
    };
    Picture ReadWindow()
    {
        // glBindFramebuffer is fetched through SDL_GL_GetProcAddress and called through that
        // pointer.
        auto bind =
            reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        Picture pic;
        SDL_GL_GetDrawableSize(PlatGetSdlWindow(window), &pic.width, &pic.height);
        pic.pixels.resize(size_t(pic.width) * pic.height);
        GLint oldRead = 0;
        // The current read framebuffer is saved and restored so the device's own binding is left
        // as found; binding 0 reads the window's framebuffer.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
        bind(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        // With four-byte pixels the pack alignment of 4 never pads rows; on a little-endian
        // machine BGRA bytes read as one uint32 give 0xAARRGGBB.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, pic.width, pic.height, GL_BGRA, GL_UNSIGNED_BYTE, pic.pixels.data());
        bind(GL_READ_FRAMEBUFFER, GLuint(oldRead));
        return pic;
    }
    // The desktop changes the window's size after a full-screen switch in its own time.
    bool WaitForClientSize(int w, int h)
    {
        int cw = 0, ch = 0;
        // Polls the drawable size, pumping SDL events between tries so resize events are
        // processed; the result is false if WaitUntil gives up.
        return test::WaitUntil(
            [&]
            {
                SDL_GL_GetDrawableSize(PlatGetSdlWindow(window), &cw, &ch);
                return cw == w && ch == h;
            },
            [] { SDL_PumpEvents(); });
    }
    void ClearAndPresent(uint32_t color)
    {
        ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, color, 1.0f, 0),
                  GFX_OK);
        ASSERT_EQ(device->Present(), GFX_OK);
    }
};

TEST_F(GlFixture, ProbeAndEnumeration)
{
    auto* gl = static_cast<GlSystem*>(system.get());
    EXPECT_FALSE(gl->Probe().renderer.empty());
    EXPECT_GE(gl->Probe().maxTextureSize, 2048u);
    ASSERT_GE(system->GetAdapterCount(), 1u);
    GfxAdapterIdentifier id;
    ASSERT_EQ(system->GetAdapterIdentifier(0, id), GFX_OK);
    // The adapter description contains the renderer string the probe found.
    EXPECT_NE(id.description.find(gl->Probe().renderer), std::string::npos) << id.description;
    EXPECT_EQ(system->GetAdapterMonitor(0), 0);

    GfxDisplayMode desktop;
    ASSERT_EQ(system->GetAdapterDisplayMode(0, desktop), GFX_OK);
    EXPECT_EQ(desktop.format, GfxFormat::X8R8G8B8);
    const uint32_t modes = system->GetAdapterModeCount(0, GfxFormat::X8R8G8B8);
    ASSERT_GE(modes, 1u);
    GfxDisplayMode m;
    ASSERT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, 0, m), GFX_OK);
    EXPECT_GT(m.width, 0u);
    // An index equal to the count is one past the last mode.
    EXPECT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, modes, m), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::R5G6B5), 0u) << "32-bit desktop";

    GfxCaps caps;
    ASSERT_EQ(system->GetDeviceCaps(0, GfxDeviceType::Hal, caps), GFX_OK);
    EXPECT_EQ(caps.maxTextureWidth, gl->Probe().maxTextureSize);
    EXPECT_TRUE(caps.caps2 & GFX_CAPS2_DYNAMICTEXTURES);
    EXPECT_TRUE(caps.alphaCmpCaps & GFX_PCMPCAPS_GREATEREQUAL);
    EXPECT_EQ(system->GetDeviceCaps(0, GfxDeviceType::Ref, caps), GFX_ERR_NOTAVAILABLE);

    using F = GfxFormat;
    const auto T = GfxDeviceType::Hal;
    EXPECT_EQ(system->CheckDeviceType(0, T, F::X8R8G8B8, F::A8R8G8B8, true), GFX_OK);
    EXPECT_EQ(system->CheckDeviceType(0, T, F::X8R8G8B8, F::R5G6B5, false), GFX_ERR_NOTAVAILABLE);
    EXPECT_EQ(system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_RENDERTARGET,
                                        GfxResourceType::Texture, F::A8R8G8B8),
              GFX_OK);
    EXPECT_EQ(system->CheckDepthStencilMatch(0, T, F::X8R8G8B8, F::X8R8G8B8, F::D24S8), GFX_OK);
    EXPECT_EQ(system->CheckDepthStencilMatch(0, T, F::X8R8G8B8, F::X8R8G8B8, F::D32),
              GFX_ERR_NOTAVAILABLE);
    uint32_t levels = 0;
    // Type 0, no multisampling, reports one level; 3 samples are refused, and every count the
    // probe found exact is accepted.
    EXPECT_EQ(system->CheckDeviceMultiSampleType(0, T, F::X8R8G8B8, true, 0, &levels), GFX_OK);
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(system->CheckDeviceMultiSampleType(0, T, F::X8R8G8B8, true, 3, &levels),
              GFX_ERR_NOTAVAILABLE);
    for (uint32_t n : gl->Probe().exactSampleCounts)
        EXPECT_EQ(system->CheckDeviceMultiSampleType(0, T, F::X8R8G8B8, true, n, &levels), GFX_OK)
            << n;
}

TEST_F(GlFixture, BackBufferIsScaledWithKeptAspect)
{
    // 1024x768 has the window's 4:3 aspect, so it fills all 640x480 client pixels and both corners
    // are blue.
    GfxPresentParameters p = Params(1024, 768);
    ASSERT_EQ(Create(p), GFX_OK);
    GfxSurfaceDesc desc;
    ASSERT_EQ(device->GetBackBufferDesc(desc), GFX_OK);
    EXPECT_EQ(desc.width, 1024u);
    EXPECT_EQ(desc.height, 768u);
    ClearAndPresent(kBlue);
    Picture pic = ReadWindow();
    ASSERT_EQ(pic.width, 640);
    EXPECT_EQ(pic.At(0, 0), kBlue);
    EXPECT_EQ(pic.At(639, 479), kBlue);

    // A 16:9 back buffer in the 4:3 window: 640x360 in the middle, bars above and below.
    GfxPresentParameters r = Params(1280, 720);
    // 1280x720 scaled by 0.5 is 640x360 at rows 60..419, so rows 61 and 418 are picture while 58
    // and 421 are black bar.
    ASSERT_EQ(device->Reset(r), GFX_OK);
    GfxViewport v;
    ASSERT_EQ(device->GetViewport(v), GFX_OK);
    // Reset gives the new back buffer a full-size viewport.
    EXPECT_EQ(v, (GfxViewport{0, 0, 1280, 720, 0.0f, 1.0f}));
    ClearAndPresent(kRed);
    pic = ReadWindow();
    EXPECT_EQ(pic.At(320, 240), kRed);
    EXPECT_EQ(pic.At(0, 61), kRed);
    EXPECT_EQ(pic.At(639, 418), kRed);
    EXPECT_EQ(pic.At(320, 58), 0xFF000000u);
    EXPECT_EQ(pic.At(320, 421), 0xFF000000u);

    // The clear stays inside the viewport: its top-left quarter.
    ASSERT_EQ(device->SetViewport({0, 0, 640, 360, 0.0f, 1.0f}), GFX_OK);
    // A 640x360 viewport is the top-left quarter of the 1280x720 back buffer, client columns
    // 0..319 and rows 60..239; (100,100) is inside, while (500,100) and (100,300) keep the red.
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlue, 1.0f, 0), GFX_OK);
    ASSERT_EQ(device->Present(), GFX_OK);
    pic = ReadWindow();
    EXPECT_EQ(pic.At(100, 100), kBlue);
    EXPECT_EQ(pic.At(500, 100), kRed);
    EXPECT_EQ(pic.At(100, 300), kRed);

    // Mouse positions map back to back-buffer pixels; the bars lie outside the picture.
    auto* gl = static_cast<GlDevice*>(device.get());
    int32_t x = 0, y = 0;
    // Client (320,60) is the picture's top edge at mid-width: (320-0)*2 = 640 and (60-60)*2 = 0;
    // row 30 lies in the bar, so the second call returns false.
    EXPECT_TRUE(gl->ClientToBackBuffer(320, 60, x, y));
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(gl->ClientToBackBuffer(320, 30, x, y));
}

TEST_F(GlFixture, MultisampledBackBufferIsResolved)
{
    auto* gl = static_cast<GlSystem*>(system.get());
    if (gl->Probe().exactSampleCounts.empty())
        GTEST_SKIP() << "the driver offers no multisampling";
    GfxPresentParameters p = Params(320, 240);
    // Uses the first sample count the probe reports as exact.
    p.multiSampleType = gl->Probe().exactSampleCounts.front();
    ASSERT_EQ(Create(p), GFX_OK);
    ClearAndPresent(kRed);
    // The 320x240 back buffer is scaled 2x into the window, so client (320,240) is its centre.
    EXPECT_EQ(ReadWindow().At(320, 240), kRed);
    // Reset drops the samples.
    GfxPresentParameters r = Params(320, 240);
    ASSERT_EQ(device->Reset(r), GFX_OK);
    GfxSurfaceDesc desc;
    device->GetBackBufferDesc(desc);
    // Parameters without a sample type give a back buffer with 0 samples.
    EXPECT_EQ(desc.multiSampleType, 0u);
    ClearAndPresent(kBlue);
    EXPECT_EQ(ReadWindow().At(320, 240), kBlue);
}

TEST_F(GlFixture, SimulatedLossIsAnsweredAndRecovered)
{
    GfxPresentParameters p = Params(640, 480);
    ASSERT_EQ(Create(p), GFX_OK);
    // One lost pass, then not-reset; a Reset at a different size, 800x600, recovers the device.
    device->Faults().LoseOnNextPresent(1);
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET, kBlue, 1.0f, 0), GFX_OK);
    EXPECT_EQ(device->Present(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    GfxPresentParameters r = Params(800, 600);
    ASSERT_EQ(device->Reset(r), GFX_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_OK);
    ClearAndPresent(kRed);
    EXPECT_EQ(ReadWindow().At(320, 240), kRed);

    // A lost context cannot be reset; a new device takes over the window.
    device->Faults().LoseContext();
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICELOST);
    // A lost context fails every Reset, so the device is dropped and a new one made; the first
    // create is failed on purpose through the system's faults.
    EXPECT_EQ(device->Reset(r), GFX_E_FAIL);
    device.reset();
    system->Faults().FailNextCreate(GFX_ERR_DEVICELOST);
    EXPECT_EQ(Create(p), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(Create(p), GFX_OK);
    ClearAndPresent(kBlue);
    EXPECT_EQ(ReadWindow().At(320, 240), kBlue);
}

TEST_F(GlFixture, DesktopFullScreenAndBack)
{
    GfxPresentParameters p = Params(640, 480);
    ASSERT_EQ(Create(p), GFX_OK);
    GfxDisplayMode desktop;
    ASSERT_EQ(system->GetAdapterDisplayMode(0, desktop), GFX_OK);
    PlatWindowPlacement saved;
    // The placement is saved before going full screen because the test restores it itself after
    // going back to windowed.
    ASSERT_TRUE(PlatGetWindowPlacement(window, &saved));

    // Full screen keeps the desktop's mode: the window covers the display and the 4:3 back
    // buffer is scaled into it. (Without a window manager the X server keeps the window's
    // own size, so the picture is checked in windowed mode only.)
    GfxPresentParameters full = Params(1024, 768, false);
    ASSERT_EQ(device->Reset(full), GFX_OK);
    EXPECT_TRUE(PlatIsDesktopFullscreen(window));
    // A busy X server without a window manager may leave the window at its size; the
    // mapping is checked against whatever size the window has.
    WaitForClientSize(int(desktop.width), int(desktop.height));
    int cw = 0, ch = 0;
    SDL_GetWindowSize(PlatGetSdlWindow(window), &cw, &ch);
    GfxSurfaceDesc desc;
    device->GetBackBufferDesc(desc);
    EXPECT_EQ(desc.width, 1024u);
    EXPECT_EQ(desc.height, 768u);
    ClearAndPresent(kBlue);
    auto* gl = static_cast<GlDevice*>(device.get());
    // Expected positions come from fitting 1024x768 into the window's real size: the fit's
    // top-left maps to (0,0) and its centre to (512,384).
    GfxRect fit = GfxFitKeepAspect(1024, 768, uint32_t(cw), uint32_t(ch));
    int32_t x = 0, y = 0;
    EXPECT_TRUE(gl->ClientToBackBuffer(fit.left, fit.top, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(gl->ClientToBackBuffer(fit.left + (fit.right - fit.left) / 2,
                                       fit.top + (fit.bottom - fit.top) / 2, x, y));
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);

    // Back to windowed: the device leaves full screen, the device layer restores the window.
    GfxPresentParameters back = Params(640, 480);
    ASSERT_EQ(device->Reset(back), GFX_OK);
    EXPECT_FALSE(PlatIsDesktopFullscreen(window));
    ASSERT_TRUE(PlatSetWindowPlacement(window, saved));
    // Waits for the restored size to reach the drawable before reading, since ReadWindow sizes its
    // buffer from it.
    ASSERT_TRUE(WaitForClientSize(640, 480));
    ClearAndPresent(kRed);
    Picture pic = ReadWindow();
    EXPECT_EQ(pic.width, 640);
    EXPECT_EQ(pic.At(320, 240), kRed);
    EXPECT_EQ(pic.At(0, 0), kRed);
}

TEST_F(GlFixture, RefusalsAndAWindowThatGoesFirst)
{
    GfxPresentParameters p = Params(640, 480);
    std::unique_ptr<GfxDevice> none;
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                   GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, none),
              GFX_ERR_INVALIDCALL)
        << "no window";
    // This system has no Ref caps, so creation is unavailable rather than invalid.
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Ref, window,
                                   GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, none),
              GFX_ERR_NOTAVAILABLE);
    GfxPresentParameters huge = Params(20000, 480);
    EXPECT_EQ(Create(huge), GFX_ERR_INVALIDCALL);

    ASSERT_EQ(Create(p), GFX_OK);
    // The window goes while the device still lives; window is set null so TearDown does not
    // destroy it a second time.
    PlatDestroyWindow(window);
    window = nullptr;
    // Present on a device whose window is gone answers device lost.
    EXPECT_EQ(device->Present(), GFX_ERR_DEVICELOST);
    device.reset(); // must not touch the destroyed window
}

} // namespace
} // namespace TS50
