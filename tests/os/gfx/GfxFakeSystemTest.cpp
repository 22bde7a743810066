// The fake system answers enumeration and checks from the description a test writes, and
// its devices behave as the device layer expects of any device.
#include "os/gfx/fake/GfxFakeSystem.h"
#include "os/gfx/GfxRules.h"
#include "os/gfx/fake/GfxFakeDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace TS50
{
namespace
{

using testing::ElementsAre;

// Builds a one-adapter description with a 16-bit R5G6B5 desktop at 1024x768 and six modes, three
// in R5G6B5 and three in X8R8G8B8, so per-format counting and indexing can be checked.
GfxFakeDescription SixteenBitDesktop()
{
    GfxFakeDescription d = GfxFakeDescription::Standard();
    GfxFakeAdapter& a = d.adapters[0];
    a.desktop = {1024, 768, 75, GfxFormat::R5G6B5};
    // Within X8R8G8B8 the modes come in the order 1024x768@60, 1024x768@75, 512x384@60, so index 2
    // of that format is the 512x384 mode; the enumeration test relies on this list order being
    // kept.
    a.modes = {{320, 240, 60, GfxFormat::R5G6B5},    {640, 480, 60, GfxFormat::R5G6B5},
               {1024, 768, 75, GfxFormat::R5G6B5},   {1024, 768, 60, GfxFormat::X8R8G8B8},
               {1024, 768, 75, GfxFormat::X8R8G8B8}, {512, 384, 60, GfxFormat::X8R8G8B8}};
    // Adding R5G6B5 to the back-buffer formats lets a windowed device on this 16-bit desktop pass
    // CheckDeviceType with a matching back buffer.
    a.backBufferFormats.push_back(GfxFormat::R5G6B5);
    return d;
}

// Each test gets a fresh shared world; the system made from it keeps using it, and the caps test
// below relies on edits to world->description reaching an existing system.
struct FakeFixture : testing::Test
{
    std::shared_ptr<GfxFakeWorld> world = std::make_shared<GfxFakeWorld>();
    std::unique_ptr<GfxSystem> system;

    // Must run before any use of system: the description is copied into the world first, then the
    // system is created from that world.
    void Make(const GfxFakeDescription& d)
    {
        world->description = d;
        system = world->CreateSystem(world);
    }
    // Windowed parameters with an explicit size, X8R8G8B8 and one back buffer, so each refusal
    // case below differs from valid parameters only in the field it changes.
    GfxPresentParameters Windowed(uint32_t w = 800, uint32_t h = 600)
    {
        GfxPresentParameters p;
        p.backBufferWidth = w;
        p.backBufferHeight = h;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.backBufferCount = 1;
        p.windowed = true;
        return p;
    }
};

TEST_F(FakeFixture, EnumeratesModesByFormatIncludingSmallOnes)
{
    Make(SixteenBitDesktop());
    ASSERT_EQ(system->GetAdapterCount(), 1u);
    // Counting is per format, so the six modes split into 3 and 3; a format with no listed mode
    // counts 0, and an adapter that does not exist (7) answers 0 instead of an error.
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::R5G6B5), 3u);
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::X8R8G8B8), 3u);
    EXPECT_EQ(system->GetAdapterModeCount(0, GfxFormat::A2R10G10B10), 0u);
    EXPECT_EQ(system->GetAdapterModeCount(7, GfxFormat::X8R8G8B8), 0u);
    GfxDisplayMode m;
    ASSERT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, 2, m), GFX_OK);
    EXPECT_EQ(m, (GfxDisplayMode{512, 384, 60, GfxFormat::X8R8G8B8}))
        << "the system lists small modes; the device layer drops them";
    // Index 3 equals the X8R8G8B8 count, one past the last mode, so it is refused.
    EXPECT_EQ(system->EnumAdapterModes(0, GfxFormat::X8R8G8B8, 3, m), GFX_ERR_INVALIDCALL);
    ASSERT_EQ(system->GetAdapterDisplayMode(0, m), GFX_OK);
    // The display mode is the description's desktop, 16-bit here, not the first listed mode.
    EXPECT_EQ(m.format, GfxFormat::R5G6B5);
    EXPECT_EQ(system->GetAdapterDisplayMode(1, m), GFX_ERR_INVALIDCALL);
}

TEST_F(FakeFixture, TwoIdenticalAdaptersOnTwoMonitors)
{
    GfxFakeDescription d = GfxFakeDescription::Standard();
    // The copy shares the first adapter's identifier, so the two differ only in monitor; the Ref
    // caps are added after the copy, so only adapter 0 has them.
    d.adapters.push_back(d.adapters[0]);
    d.adapters[1].monitor = 1;
    d.adapters[0].caps[GfxDeviceType::Ref] = GfxFakeDescription::StandardCaps();
    Make(d);
    ASSERT_EQ(system->GetAdapterCount(), 2u);
    GfxAdapterIdentifier a, b;
    ASSERT_EQ(system->GetAdapterIdentifier(0, a), GFX_OK);
    ASSERT_EQ(system->GetAdapterIdentifier(1, b), GFX_OK);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(system->GetAdapterMonitor(0), 0);
    EXPECT_EQ(system->GetAdapterMonitor(1), 1);
    // An adapter index past the end answers -1 rather than a result code.
    EXPECT_EQ(system->GetAdapterMonitor(2), -1);

    GfxCaps caps;
    ASSERT_EQ(system->GetDeviceCaps(1, GfxDeviceType::Hal, caps), GFX_OK);
    // Caps report the adapter ordinal and device type that were asked for, even though adapter 1's
    // caps are a copy of adapter 0's.
    EXPECT_EQ(caps.adapterOrdinal, 1u);
    EXPECT_EQ(caps.deviceType, GfxDeviceType::Hal);
    ASSERT_EQ(system->GetDeviceCaps(0, GfxDeviceType::Ref, caps), GFX_OK);
    EXPECT_EQ(caps.deviceType, GfxDeviceType::Ref);
    // Adapter 1 was copied before the Ref caps were added, and neither adapter has Sw caps, so
    // both queries are unavailable.
    EXPECT_EQ(system->GetDeviceCaps(1, GfxDeviceType::Ref, caps), GFX_ERR_NOTAVAILABLE);
    EXPECT_EQ(system->GetDeviceCaps(0, GfxDeviceType::Sw, caps), GFX_ERR_NOTAVAILABLE);

    // A reference type with caps but not creatable fails the 1x1 test device.
    GfxPresentParameters p = Windowed(1, 1);
    p.swapEffect = GfxSwapEffect::Copy;
    std::unique_ptr<GfxDevice> device;
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Ref, nullptr, 0x42, p, device),
              GFX_ERR_NOTAVAILABLE);
    // The same parameters succeed on Hal, so the refusal above comes from the device type alone.
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device), GFX_OK);
}

TEST_F(FakeFixture, FormatChecks)
{
    Make(SixteenBitDesktop());
    // Pairs a label with a result computed when the table is built and the result the fake should
    // give.
    struct Case
    {
        const char* what;
        GfxResult got;
        GfxResult expected;
    };
    using F = GfxFormat;
    const auto T = GfxDeviceType::Hal;
    const auto Tex = GfxResourceType::Texture;
    const auto Surf = GfxResourceType::Surface;
    // Every check runs while the array is initialised; the loop only compares and prints the label
    // on a mismatch. Windowed needs the adapter format to equal the desktop's R5G6B5, full screen
    // needs an adapter format with listed modes (X1R5G5B5 has none), and a missing adapter is an
    // invalid call rather than unavailable.
    const Case cases[] = {
        {"windowed on the desktop format",
         system->CheckDeviceType(0, T, F::R5G6B5, F::R5G6B5, true), GFX_OK},
        {"windowed on another format",
         system->CheckDeviceType(0, T, F::X8R8G8B8, F::X8R8G8B8, true), GFX_ERR_NOTAVAILABLE},
        {"full screen on a mode format",
         system->CheckDeviceType(0, T, F::X8R8G8B8, F::A8R8G8B8, false), GFX_OK},
        {"adapter format without modes",
         system->CheckDeviceType(0, T, F::X1R5G5B5, F::X8R8G8B8, false), GFX_ERR_NOTAVAILABLE},
        {"unknown back-buffer format",
         system->CheckDeviceType(0, T, F::X8R8G8B8, F::A2R10G10B10, false), GFX_ERR_NOTAVAILABLE},
        {"device type without caps",
         system->CheckDeviceType(0, GfxDeviceType::Sw, F::X8R8G8B8, F::X8R8G8B8, false),
         GFX_ERR_NOTAVAILABLE},
        {"no such adapter", system->CheckDeviceType(3, T, F::X8R8G8B8, F::X8R8G8B8, false),
         GFX_ERR_INVALIDCALL},
        {"blending",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING, Tex,
                                   F::A8R8G8B8),
         GFX_OK},
        {"no blending on 4444",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING, Tex,
                                   F::A4R4G4B4),
         GFX_ERR_NOTAVAILABLE},
        {"wrap and mip",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_QUERY_WRAPANDMIP, Tex, F::A4R4G4B4),
         GFX_OK},
        {"render-target texture",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_RENDERTARGET, Tex, F::A8R8G8B8),
         GFX_OK},
        {"no 565 render target",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_RENDERTARGET, Tex, F::R5G6B5),
         GFX_ERR_NOTAVAILABLE},
        {"depth surface",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_DEPTHSTENCIL, Surf, F::D24S8),
         GFX_OK},
        {"no D32",
         system->CheckDeviceFormat(0, T, F::X8R8G8B8, GFX_USAGE_DEPTHSTENCIL, Surf, F::D32),
         GFX_ERR_NOTAVAILABLE},
        {"depth match", system->CheckDepthStencilMatch(0, T, F::X8R8G8B8, F::X8R8G8B8, F::D16),
         GFX_OK},
        {"depth mismatch", system->CheckDepthStencilMatch(0, T, F::X8R8G8B8, F::X8R8G8B8, F::D15S1),
         GFX_ERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(FakeFixture, MultisampleTypesQualitiesAndConflicts)
{
    GfxFakeDescription d = GfxFakeDescription::Standard();
    // Each pair gives a sample count and its quality-level count, as the table below expects: 2
    // samples report 4 levels and 4 samples report 1.
    d.adapters[0].multiSamples = {{2, 4}, {4, 1}};
    // Marks D16 as unusable with 4 samples; D24S8 at the same count is unaffected.
    d.adapters[0].depthMultiSampleConflicts = {{GfxFormat::D16, 4}};
    Make(d);
    struct Case
    {
        GfxFormat format;
        GfxMultiSampleType type;
        GfxResult expected;
        uint32_t levels;
    };
    // Type 0, no multisampling, is accepted with 1 level; a count not listed (6) is refused and
    // reports 0 levels.
    const Case cases[] = {
        {GfxFormat::X8R8G8B8, 0, GFX_OK, 1},
        {GfxFormat::X8R8G8B8, 2, GFX_OK, 4},
        {GfxFormat::X8R8G8B8, 4, GFX_OK, 1},
        {GfxFormat::X8R8G8B8, 6, GFX_ERR_NOTAVAILABLE, 0},
        {GfxFormat::D16, 4, GFX_ERR_NOTAVAILABLE, 0},
        {GfxFormat::D24S8, 4, GFX_OK, 1},
    };
    for (const Case& c : cases)
    {
        // Starting at 99 shows that levels is written on every path, refusals included, where it
        // must become 0.
        uint32_t levels = 99;
        EXPECT_EQ(system->CheckDeviceMultiSampleType(0, GfxDeviceType::Hal, c.format, true, c.type,
                                                     &levels),
                  c.expected)
            << GfxFormatName(c.format) << " x" << c.type;
        EXPECT_EQ(levels, c.levels) << GfxFormatName(c.format) << " x" << c.type;
    }
}

TEST_F(FakeFixture, CreationCompletesParametersAndRefusesBadOnes)
{
    Make(GfxFakeDescription::Standard());
    GfxPresentParameters p;
    p.windowed = true;
    std::unique_ptr<GfxDevice> device;
    // A successful CreateDevice writes the completed values back into the caller's parameters, and
    // the device's back buffer is built from them.
    ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                   GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device),
              GFX_OK);
    EXPECT_EQ(p.backBufferWidth, 640u) << "zero sizes take the client size";
    EXPECT_EQ(p.backBufferHeight, 480u);
    EXPECT_EQ(p.backBufferFormat, GfxFormat::X8R8G8B8) << "unknown format takes the desktop's";
    EXPECT_EQ(p.backBufferCount, 1u);
    GfxSurfaceDesc desc;
    ASSERT_EQ(device->GetBackBufferDesc(desc), GFX_OK);
    EXPECT_EQ(desc.width, 640u);
    EXPECT_EQ(desc.format, GfxFormat::X8R8G8B8);
    // Dropped before the refusal cases so each can check that a refused CreateDevice leaves device
    // null.
    device.reset();

    struct Case
    {
        const char* what;
        // A plain function pointer works because every lambda captures nothing; the second
        // argument is the creation flags, so a case can alter either the parameters or the flags.
        void (*change)(GfxPresentParameters&, uint32_t&);
        GfxResult expected;
    };
    const Case cases[] = {
        {"multisampling with swap effect copy",
         [](GfxPresentParameters& q, uint32_t&)
         {
             q.multiSampleType = 2;
             q.swapEffect = GfxSwapEffect::Copy;
         },
         GFX_ERR_INVALIDCALL},
        {"multisampled lockable back buffer",
         [](GfxPresentParameters& q, uint32_t&)
         {
             q.multiSampleType = 2;
             q.flags = GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER;
         },
         GFX_ERR_INVALIDCALL},
        {"six samples where only 2 and 4 exist",
         [](GfxPresentParameters& q, uint32_t&) { q.multiSampleType = 6; }, GFX_ERR_INVALIDCALL},
        {"quality beyond the levels",
         [](GfxPresentParameters& q, uint32_t&)
         {
             q.multiSampleType = 2;
             // Quality must stay below the level count for the sample type; the test expects
             // quality 1 to exceed what Standard offers at 2 samples.
             q.multiSampleQuality = 1;
         },
         GFX_ERR_INVALIDCALL},
        {"four back buffers", [](GfxPresentParameters& q, uint32_t&) { q.backBufferCount = 4; },
         GFX_ERR_INVALIDCALL},
        {"refresh rate in windowed mode",
         [](GfxPresentParameters& q, uint32_t&) { q.fullScreenRefreshRate = 60; },
         GFX_ERR_INVALIDCALL},
        {"depth format the adapter lacks",
         [](GfxPresentParameters& q, uint32_t&)
         {
             q.enableAutoDepthStencil = true;
             q.autoDepthStencilFormat = GfxFormat::D32;
         },
         GFX_ERR_NOTAVAILABLE},
        {"interval two", [](GfxPresentParameters& q, uint32_t&) { q.presentationInterval = 2; },
         GFX_ERR_INVALIDCALL},
        {"no vertex processing flag", [](GfxPresentParameters&, uint32_t& f) { f = 0; },
         GFX_ERR_INVALIDCALL},
        {"two vertex processing flags",
         [](GfxPresentParameters&, uint32_t& f) { f |= GFX_CREATE_SOFTWARE_VERTEXPROCESSING; },
         GFX_ERR_INVALIDCALL},
        {"full screen 16-bit back buffer",
         [](GfxPresentParameters& q, uint32_t&)
         {
             // This case expects unavailable rather than an invalid call, unlike the
             // malformed-parameter cases around it.
             q.windowed = false;
             q.backBufferFormat = GfxFormat::R5G6B5;
         },
         GFX_ERR_NOTAVAILABLE},
    };
    // Each case starts from the same windowed parameters with hardware vertex processing, applies
    // one change, and snapshots the result so the refusal can be shown to leave q as it was.
    for (const Case& c : cases)
    {
        GfxPresentParameters q = Windowed();
        uint32_t flags = GFX_CREATE_HARDWARE_VERTEXPROCESSING;
        c.change(q, flags);
        const GfxPresentParameters before = q;
        EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, flags, q, device),
                  c.expected)
            << c.what;
        EXPECT_EQ(device, nullptr) << c.what;
        EXPECT_EQ(q, before) << c.what << ": a refusal leaves the parameters alone";
    }

    // Hardware vertex processing needs hardware transform and lighting.
    world->description.adapters[0].caps[GfxDeviceType::Hal].devCaps = 0;
    // The devCaps edit above happened after the system was made, and the next CreateDevice already
    // sees it; software vertex processing succeeds with the same parameters.
    GfxPresentParameters q = Windowed();
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                   GFX_CREATE_HARDWARE_VERTEXPROCESSING, q, device),
              GFX_ERR_INVALIDCALL);
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                   GFX_CREATE_SOFTWARE_VERTEXPROCESSING, q, device),
              GFX_OK);
}

TEST_F(FakeFixture, ClearStaysInsideTheViewport)
{
    Make(GfxFakeDescription::Standard());
    GfxPresentParameters p = Windowed(8, 6);
    std::unique_ptr<GfxDevice> device;
    ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device), GFX_OK);
    // LiveDevice returns the fake behind the interface so the test can read back-buffer pixels; it
    // must be the very object the system handed out.
    GfxFakeDevice* fake = world->LiveDevice();
    ASSERT_EQ(fake, device.get());

    GfxViewport v;
    ASSERT_EQ(device->GetViewport(v), GFX_OK);
    // A new device's viewport covers the whole 8x6 back buffer with depth 0 to 1.
    EXPECT_EQ(v, (GfxViewport{0, 0, 8, 6, 0.0f, 1.0f}));
    // x 4 plus width 5 reaches 9, past the 8-pixel width.
    EXPECT_EQ(device->SetViewport({4, 2, 5, 2, 0.0f, 1.0f}), GFX_ERR_INVALIDCALL)
        << "a viewport outside the target is refused";
    // This viewport covers columns 2..5 and rows 1..3, so (2,1) and (5,3) are its corners and
    // (1,1), (6,3), (2,4) lie just outside.
    EXPECT_EQ(device->SetViewport({2, 1, 4, 3, 0.0f, 1.0f}), GFX_OK);
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), GFX_OK);
    EXPECT_EQ(fake->BackBufferPixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(fake->BackBufferPixel(5, 3), 0xFF00FF00u);
    EXPECT_EQ(fake->BackBufferPixel(1, 1), 0u);
    EXPECT_EQ(fake->BackBufferPixel(6, 3), 0u);
    EXPECT_EQ(fake->BackBufferPixel(2, 4), 0u);

    const GfxRect rect{0, 0, 3, 2};
    // The rectangle spans columns 0..2 and rows 0..1, right and bottom exclusive; cut to the
    // viewport only (2,1) remains, so (3,1) keeps its green and (0,0) stays 0.
    ASSERT_EQ(device->Clear(1, &rect, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), GFX_OK);
    EXPECT_EQ(fake->BackBufferPixel(2, 1), 0xFFFF0000u) << "rectangles are cut to the viewport";
    EXPECT_EQ(fake->BackBufferPixel(3, 1), 0xFF00FF00u);
    EXPECT_EQ(fake->BackBufferPixel(0, 0), 0u);

    // Windowed does not enable an automatic depth buffer, so a depth clear has nothing to clear.
    EXPECT_EQ(device->Clear(0, nullptr, GFX_CLEAR_ZBUFFER, 0, 1.0f, 0), GFX_ERR_INVALIDCALL)
        << "no depth buffer";

    // Reset resizes the back buffer and the viewport with it.
    GfxPresentParameters r = Windowed(4, 4);
    ASSERT_EQ(device->Reset(r), GFX_OK);
    ASSERT_EQ(device->GetViewport(v), GFX_OK);
    EXPECT_EQ(v, (GfxViewport{0, 0, 4, 4, 0.0f, 1.0f}));
}

TEST_F(FakeFixture, DeviceRecordsCallsAndCursorState)
{
    Make(GfxFakeDescription::Standard());
    GfxPresentParameters p = Windowed();
    std::unique_ptr<GfxDevice> device;
    ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device), GFX_OK);
    GfxFakeDevice* fake = world->LiveDevice();
    const uint32_t pixels[4] = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
    // A 2x2 image with a row pitch of 8 bytes, four bytes per pixel.
    GfxImageView image{2, 2, 8, reinterpret_cast<const uint8_t*>(pixels)};
    EXPECT_EQ(device->SetCursorProperties(1, 1, image), GFX_OK);
    // A hot spot x of 2 equals the image width, so it falls outside the image.
    EXPECT_EQ(device->SetCursorProperties(2, 0, image), GFX_ERR_INVALIDCALL) << "hot spot outside";
    // ShowCursor returns the previous visibility: hidden at first, shown after the first call.
    EXPECT_FALSE(device->ShowCursor(true));
    EXPECT_TRUE(device->ShowCursor(true));
    device->SetCursorPosition(10, 20, 0);
    EXPECT_EQ(device->SetDialogBoxMode(true), GFX_OK);
    // The refused second call did not replace the hot spot set by the first.
    EXPECT_EQ(fake->CursorHotX(), 1u);
    EXPECT_EQ(fake->CursorX(), 10);
    EXPECT_TRUE(fake->DialogBoxMode());
    EXPECT_EQ(device->Present(), GFX_OK);
    device.reset();
    EXPECT_EQ(world->LiveDevice(), nullptr);
    // Every call is logged, the refused one included, and destroying the device logs Release and
    // clears LiveDevice.
    EXPECT_THAT(world->Calls(),
                ElementsAre("CreateSystem", "CreateDevice", "SetCursorProperties",
                            "SetCursorProperties", "ShowCursor 1", "ShowCursor 1",
                            "SetCursorPosition", "SetDialogBoxMode 1", "Present", "Release"));
}

TEST_F(FakeFixture, InjectedFaultsOnTheFakeDevice)
{
    Make(GfxFakeDescription::Standard());
    GfxPresentParameters p = Windowed();
    std::unique_ptr<GfxDevice> device;

    // A create failure can be queued on the world or through the system's Faults(); each is used
    // by one create only, so the third create succeeds.
    world->createFaults.FailNextCreate(GFX_ERR_DEVICELOST);
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device),
              GFX_ERR_DEVICELOST);
    EXPECT_EQ(device, nullptr);
    system->Faults().FailNextCreate(GFX_ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device),
              GFX_ERR_OUTOFVIDEOMEMORY);
    ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr, 0x42, p, device), GFX_OK);

    // One lost pass: TestCooperativeLevel answers lost once, then not-reset until a Reset
    // succeeds.
    device->Faults().LoseOnNextPresent(1);
    EXPECT_EQ(device->Present(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), GFX_OK)
        << "drawing on a lost device is accepted";
    EXPECT_EQ(world->LiveDevice()->BackBufferPixel(0, 0), 0u) << "and does nothing";
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    device->Faults().FailNextReset(GFX_ERR_DRIVERINTERNALERROR);
    GfxPresentParameters r = Windowed(1024, 768);
    // The injected reset failure is used once; the device stays not-reset and the next Reset with
    // the same parameters succeeds and resizes the back buffer to 1024 wide.
    EXPECT_EQ(device->Reset(r), GFX_ERR_DRIVERINTERNALERROR);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_ERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(r), GFX_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), GFX_OK);
    GfxSurfaceDesc desc;
    device->GetBackBufferDesc(desc);
    EXPECT_EQ(desc.width, 1024u);

    // A refused reset leaves the device as it was.
    GfxPresentParameters bad = Windowed(640, 480);
    bad.backBufferCount = 9;
    EXPECT_EQ(device->Reset(bad), GFX_ERR_INVALIDCALL);
    device->GetBackBufferDesc(desc);
    EXPECT_EQ(desc.width, 1024u);
}

TEST(GfxFakeWorldTest, InstalledWorldMakesTheSystems)
{
    auto world = std::make_shared<GfxFakeWorld>();
    world->description = GfxFakeDescription::Standard();
    // After Install, GfxCreateSystem builds its systems from this world.
    GfxFakeWorld::Install(world);
    // The flag fails one creation only; the next call succeeds, and SystemsCreated reads 1 after
    // one failure and one success.
    world->failSystemCreate = true;
    EXPECT_EQ(GfxCreateSystem(), nullptr) << "a system that cannot be made";
    auto system = GfxCreateSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetAdapterCount(), 1u);
    EXPECT_EQ(world->SystemsCreated(), 1);
    // An empty factory undoes Install so later tests do not build systems from this world.
    GfxSetSystemFactory({});
}

} // namespace
} // namespace TS50
