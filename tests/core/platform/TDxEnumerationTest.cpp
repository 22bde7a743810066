// Enumeration and settings matching against the fake graphics system.
#include "core/platform/device/TDxEnumeration.h"
#include "os/gfx/fake/GfxFakeSystem.h"

#include <gtest/gtest.h>

#include <functional>

using namespace TS50;

namespace
{

// What the acceptable-callback answers; every call is counted.
std::function<bool(GfxFormat, GfxFormat, bool)> gAccept;
// How many times enumeration asked whether a format combination is acceptable; SetUp resets it.
int gAcceptCalls = 0;

// The callback handed to Enumerate: with no gAccept set every combination is accepted, otherwise
// gAccept decides from the adapter format, back-buffer format and windowed flag; caps and the user
// pointer are ignored.
bool Acceptable(const GfxCaps*, GfxFormat adapterFormat, GfxFormat backBufferFormat, bool windowed,
                void*)
{
    ++gAcceptCalls;
    return !gAccept || gAccept(adapterFormat, backBufferFormat, windowed);
}

class DxEnumerationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_shared<GfxFakeWorld>();
        // Standard gives one adapter whose modes, formats and caps each test then edits before
        // enumerating.
        world->description = GfxFakeDescription::Standard();
        gAccept = nullptr;
        gAcceptCalls = 0;
    }

    // Returns a reference into the description, so edits go straight into what the next
    // enumeration reads.
    GfxFakeAdapter& Adapter(size_t i = 0) { return world->description.adapters[i]; }

    // A 16-bit desktop that also offers 32-bit full-screen modes.
    void SixteenBitDesktop()
    {
        GfxFakeAdapter& a = Adapter();
        // R5G6B5 is added to the desktop, the modes and both format lists, so combos on it can
        // form beside the standard 32-bit ones.
        a.desktop = {1024, 768, 60, GfxFormat::R5G6B5};
        a.modes.push_back({1024, 768, 60, GfxFormat::R5G6B5});
        a.backBufferFormats.push_back(GfxFormat::R5G6B5);
        a.blendingFormats.push_back(GfxFormat::R5G6B5);
    }

    GfxResult Enumerate()
    {
        // Each call creates a fresh system from the description as it is now and rebuilds the
        // enumeration on it.
        system = world->CreateSystem(world);
        return enumeration.Enumerate(*system, nullptr, Acceptable, nullptr);
    }

    GfxResult Find(const TDxDeviceSettings& in, const TDxMatchOptions* options)
    {
        // Enumerates only on a test's first search, so later searches in the same test share one
        // enumeration and adapter edits must come before the first Find.
        if (system == nullptr)
        {
            EXPECT_EQ(Enumerate(), GFX_OK);
        }
        // Results land in the fixture's out, which the tests then inspect; a null options pointer
        // is passed through as it is.
        return DxFindValidDeviceSettingsIn(*system, enumeration, &out, &in, options, windows);
    }

    std::shared_ptr<GfxFakeWorld> world;
    std::unique_ptr<GfxSystem> system;
    TDxEnumeration enumeration;
    TDxDeviceSettings out;
    // Two distinct handles, so a result shows whether the full-screen or the windowed window was
    // chosen.
    TDxDeviceWindows windows{reinterpret_cast<GfxWindow>(0x10), reinterpret_cast<GfxWindow>(0x20)};
};

// Builds a 32-bit HAL wish; fields it does not set keep their defaults, and the match options
// decide which wished fields are kept, approached or ignored.
TDxDeviceSettings Wish(bool windowed, uint32_t width, uint32_t height)
{
    TDxDeviceSettings s;
    s.adapterFormat = GfxFormat::X8R8G8B8;
    s.deviceType = GfxDeviceType::Hal;
    s.behaviorFlags = GFX_CREATE_HARDWARE_VERTEXPROCESSING;
    s.pp.windowed = windowed;
    s.pp.backBufferWidth = width;
    s.pp.backBufferHeight = height;
    s.pp.backBufferFormat = GfxFormat::X8R8G8B8;
    s.pp.backBufferCount = 1;
    s.pp.swapEffect = GfxSwapEffect::Discard;
    return s;
}

} // namespace

TEST_F(DxEnumerationTest, ListsModesCombosAndTheirChecks)
{
    GfxFakeAdapter& a = Adapter();
    // 320x240 and 640x400 fall below 640x480 and must not be listed; the 800x600 at 75 Hz joins
    // the standard modes.
    a.modes.push_back({320, 240, 60, GfxFormat::X8R8G8B8});
    a.modes.push_back({640, 400, 70, GfxFormat::X8R8G8B8});
    a.modes.push_back({800, 600, 75, GfxFormat::X8R8G8B8});
    // D24S8 cannot be used with 4 samples, which must show up as the combo's one conflict.
    a.depthMultiSampleConflicts = {{GfxFormat::D24S8, 4}};
    // Caps for the reference type alone, without making it creatable.
    a.caps[GfxDeviceType::Ref] = GfxFakeDescription::StandardCaps();
    ASSERT_EQ(Enumerate(), GFX_OK);

    ASSERT_EQ(enumeration.Adapters().size(), 1u);
    const TDxAdapterInfo& info = *enumeration.Adapters()[0];
    // Below 640x480 never appears; sorted by width, height, format, refresh.
    std::vector<GfxDisplayMode> expected = {{640, 480, 60, GfxFormat::X8R8G8B8},
                                            {800, 600, 60, GfxFormat::X8R8G8B8},
                                            {800, 600, 75, GfxFormat::X8R8G8B8},
                                            {1024, 768, 60, GfxFormat::X8R8G8B8},
                                            {1920, 1080, 60, GfxFormat::X8R8G8B8}};
    EXPECT_EQ(info.displayModes, expected);
    EXPECT_EQ(info.uniqueDescription, u"Fake display adapter");

    // The reference type has caps but no device comes up on it: dropped.
    ASSERT_EQ(info.deviceInfos.size(), 1u);
    const TDxDeviceInfo& hal = *info.deviceInfos[0];
    EXPECT_EQ(hal.deviceType, GfxDeviceType::Hal);
    // Two back-buffer formats, full screen then windowed.
    ASSERT_EQ(hal.combos.size(), 4u);
    EXPECT_EQ(gAcceptCalls, 4);
    // Combos come full screen first, with A8R8G8B8 leading.
    const TDxDeviceCombo& fullA8 = *hal.combos[0];
    EXPECT_EQ(fullA8.backBufferFormat, GfxFormat::A8R8G8B8);
    EXPECT_FALSE(fullA8.windowed);
    EXPECT_TRUE(hal.combos[1]->windowed);
    EXPECT_EQ(fullA8.depthStencilFormats,
              (std::vector<GfxFormat>{GfxFormat::D16, GfxFormat::D24X8, GfxFormat::D24S8}));
    ASSERT_EQ(fullA8.multiSamples.size(), 3u);
    // The multisample list runs from type 0, no multisampling, up to type 4.
    EXPECT_EQ(fullA8.multiSamples[0].type, 0u);
    EXPECT_EQ(fullA8.multiSamples[2].type, 4u);
    ASSERT_EQ(fullA8.conflicts.size(), 1u);
    EXPECT_EQ(fullA8.conflicts[0].depthStencilFormat, GfxFormat::D24S8);
    EXPECT_EQ(fullA8.presentIntervals,
              (std::vector<uint32_t>{GFX_PRESENT_INTERVAL_IMMEDIATE, GFX_PRESENT_INTERVAL_DEFAULT,
                                     GFX_PRESENT_INTERVAL_ONE}));
}

TEST_F(DxEnumerationTest, SoftwareTypesNeedATestDevice)
{
    // With Ref also creatable, its test device comes up, so the reference type is kept as a second
    // device info.
    Adapter().caps[GfxDeviceType::Ref] = GfxFakeDescription::StandardCaps();
    Adapter().creatableTypes = {GfxDeviceType::Hal, GfxDeviceType::Ref};
    ASSERT_EQ(Enumerate(), GFX_OK);
    const TDxAdapterInfo& info = *enumeration.Adapters()[0];
    ASSERT_EQ(info.deviceInfos.size(), 2u);
    EXPECT_EQ(info.deviceInfos[1]->deviceType, GfxDeviceType::Ref);
    EXPECT_EQ(world->LiveDevice(), nullptr); // the test device is released at once
}

TEST_F(DxEnumerationTest, IdenticalAdaptersGetNumberedDescriptions)
{
    // The copied adapter differs only in the letter case of its description; both still get a
    // suffix with their ordinal, each keeping its own text.
    world->description.adapters.push_back(Adapter());
    Adapter(1).identifier.description = "FAKE Display Adapter";
    ASSERT_EQ(Enumerate(), GFX_OK);
    ASSERT_EQ(enumeration.Adapters().size(), 2u);
    EXPECT_EQ(enumeration.Adapters()[0]->uniqueDescription, u"Fake display adapter (#0)");
    EXPECT_EQ(enumeration.Adapters()[1]->uniqueDescription, u"FAKE Display Adapter (#1)");
}

TEST_F(DxEnumerationTest, RefusingEveryComboFindsNothing)
{
    // Refusing every combination leaves no adapter at all, so the search reports no compatible
    // devices.
    gAccept = [](GfxFormat, GfxFormat, bool) { return false; };
    EXPECT_EQ(Find(Wish(true, 800, 600), nullptr), kDxErrNoCompatibleDevices);
    EXPECT_TRUE(enumeration.Adapters().empty());
    // Null output and input are rejected as invalid arguments; the system exists from the Find
    // above.
    EXPECT_EQ(DxFindValidDeviceSettingsIn(*system, enumeration, nullptr, nullptr, nullptr, windows),
              GFX_E_INVALIDARG);
}

TEST_F(DxEnumerationTest, SixteenBitDesktop)
{
    SixteenBitDesktop();
    // Full screen with the formats left to the search: 32-bit ranks above the desktop's.
    TDxMatchOptions options;
    // Preserving windowed keeps full screen; the zero size and the formats are left to the search,
    // which takes the desktop size.
    options.windowed = kDxMatchPreserve;
    ASSERT_EQ(Find(Wish(false, 0, 0), &options), GFX_OK);
    EXPECT_FALSE(out.pp.windowed);
    EXPECT_EQ(out.adapterFormat, GfxFormat::X8R8G8B8);
    EXPECT_EQ(out.pp.backBufferWidth, 1024u); // the desktop size
    EXPECT_EQ(out.pp.backBufferHeight, 768u);

    // Windowed never leaves the desktop's format, even when 32 bits are wished.
    TDxMatchOptions closest = TDxMatchOptions::All(kDxMatchClosest);
    ASSERT_EQ(Find(Wish(true, 800, 600), &closest), GFX_OK);
    EXPECT_TRUE(out.pp.windowed);
    EXPECT_EQ(out.adapterFormat, GfxFormat::R5G6B5);
}

TEST_F(DxEnumerationTest, ClosestFullScreenModeAndRefresh)
{
    GfxFakeAdapter& a = Adapter();
    // The wished 1000x760 at 70 Hz is nearest to 1024x768, and among its rates 75 is 5 away while
    // 60 is 10 away.
    a.modes = {{1024, 768, 60, GfxFormat::X8R8G8B8},
               {1024, 768, 75, GfxFormat::X8R8G8B8},
               {1280, 1024, 60, GfxFormat::X8R8G8B8},
               {800, 600, 60, GfxFormat::X8R8G8B8}};
    TDxMatchOptions closest = TDxMatchOptions::All(kDxMatchClosest);
    TDxDeviceSettings wish = Wish(false, 1000, 760);
    wish.pp.fullScreenRefreshRate = 70;
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.pp.backBufferWidth, 1024u);
    EXPECT_EQ(out.pp.backBufferHeight, 768u);
    EXPECT_EQ(out.pp.fullScreenRefreshRate, 75u);
    // Full screen uses the full-screen handle; windowed, below, uses the other.
    EXPECT_EQ(out.pp.deviceWindow, windows.fullScreen);

    // Windowed keeps the wished size and has no refresh rate.
    wish.pp.windowed = true;
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.pp.backBufferWidth, 1000u);
    EXPECT_EQ(out.pp.fullScreenRefreshRate, 0u);
    EXPECT_EQ(out.pp.deviceWindow, windows.windowed);
}

TEST_F(DxEnumerationTest, MultisampleNeedsSwapEffectDiscard)
{
    // Besides the standard types 0, 2 and 4, type 8 is offered with one quality level.
    Adapter().multiSamples.push_back({8, 1});
    TDxMatchOptions closest = TDxMatchOptions::All(kDxMatchClosest);
    TDxDeviceSettings wish = Wish(true, 800, 600);
    wish.pp.multiSampleType = 4;
    wish.pp.multiSampleQuality = 3;
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.pp.multiSampleType, 4u);
    EXPECT_EQ(out.pp.multiSampleQuality, 0u); // one quality level only

    wish.pp.multiSampleType = 6; // 4 and 8 are as near: the first wins
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.pp.multiSampleType, 4u);

    // With Copy the search keeps the swap effect and gives up multisampling rather than the other
    // way round.
    wish.pp.swapEffect = GfxSwapEffect::Copy;
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.pp.multiSampleType, 0u);
    EXPECT_EQ(out.pp.swapEffect, GfxSwapEffect::Copy);
}

// Each row: the options, the wish, and whether the search succeeds; a check on the result.
TEST_F(DxEnumerationTest, MatchOptions)
{
    // Interval two is added to the HAL caps so one row can preserve it; that row shows it comes
    // only with full screen.
    Adapter().caps[GfxDeviceType::Hal].presentationIntervals |= GFX_PRESENT_INTERVAL_TWO;
    struct Case
    {
        const char* name;
        std::function<void(TDxMatchOptions&, TDxDeviceSettings&)> setup;
        GfxResult result;
        std::function<void(const TDxDeviceSettings&)> check;
    };
    const Case cases[] = {
        {"ignore all gives the defaults",
         [](TDxMatchOptions& o, TDxDeviceSettings&) { o = TDxMatchOptions{}; }, GFX_OK,
         [](const TDxDeviceSettings& s)
         {
             // Ignoring every field still yields a complete setting; the asserts give the fallback
             // chosen for each field.
             EXPECT_TRUE(s.pp.windowed);
             EXPECT_EQ(s.pp.backBufferWidth, 640u);
             EXPECT_EQ(s.pp.backBufferHeight, 480u);
             EXPECT_EQ(s.pp.backBufferCount, 1u);
             EXPECT_EQ(s.behaviorFlags, GFX_CREATE_HARDWARE_VERTEXPROCESSING);
             // Depth nearest 4 x 8 colour bits, then fewest stencil bits.
             EXPECT_EQ(s.pp.autoDepthStencilFormat, GfxFormat::D24X8);
             EXPECT_TRUE(s.pp.enableAutoDepthStencil);
             EXPECT_EQ(s.pp.flags, GFX_PRESENTFLAG_DISCARD_DEPTHSTENCIL);
             EXPECT_EQ(s.pp.presentationInterval, GFX_PRESENT_INTERVAL_DEFAULT);
         }},
        {"closest depth and stencil",
         [](TDxMatchOptions&, TDxDeviceSettings& w)
         {
             // Of the offered D16, D24X8 and D24S8, D16 has the depth nearest to the 15 bits of
             // D15S1.
             w.pp.autoDepthStencilFormat = GfxFormat::D15S1;
             w.pp.flags = GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER;
         },
         GFX_OK,
         [](const TDxDeviceSettings& s)
         {
             EXPECT_EQ(s.pp.autoDepthStencilFormat, GfxFormat::D16);
             // The wished lockable flag is kept and the discard-depth flag is added beside it.
             EXPECT_EQ(s.pp.flags,
                       GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER | GFX_PRESENTFLAG_DISCARD_DEPTHSTENCIL);
         }},
        {"preserved stencil bits",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.stencilFormat = kDxMatchPreserve;
             // D24S8 is offered, so its 8 stencil bits can be kept.
             w.pp.autoDepthStencilFormat = GfxFormat::D24S8;
         },
         GFX_OK,
         [](const TDxDeviceSettings& s)
         { EXPECT_EQ(s.pp.autoDepthStencilFormat, GfxFormat::D24S8); }},
        {"preserved depth bits nobody has",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.depthFormat = kDxMatchPreserve;
             // No offered format has 32 depth bits.
             w.pp.autoDepthStencilFormat = GfxFormat::D32;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved adapter that does not exist",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.adapterOrdinal = kDxMatchPreserve;
             // The standard description has one adapter, ordinal 0.
             w.adapterOrdinal = 3;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved device type without devices",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.deviceType = kDxMatchPreserve;
             // Ref has no caps in this test, so no device of that type is enumerated.
             w.deviceType = GfxDeviceType::Ref;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved back-buffer format not offered",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.backBufferFormat = kDxMatchPreserve;
             // R5G6B5 is not among the standard back-buffer formats.
             w.pp.backBufferFormat = GfxFormat::R5G6B5;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved resolution needs a display mode",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.resolution = kDxMatchPreserve;
             // 1000x600 matches no display mode, and a preserved resolution needs an exact one
             // even for this windowed wish.
             w.pp.backBufferWidth = 1000;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved multisample that is offered",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.multiSample = kDxMatchPreserve;
             // Type 2 is one the standard adapter offers.
             w.pp.multiSampleType = 2;
         },
         GFX_OK, [](const TDxDeviceSettings& s) { EXPECT_EQ(s.pp.multiSampleType, 2u); }},
        {"preserved multisample that is not",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.multiSample = kDxMatchPreserve;
             // Type 8 is not offered here; only another test adds it.
             w.pp.multiSampleType = 8;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"preserved interval two is full screen only",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.presentInterval = kDxMatchPreserve;
             // The windowed wish is given up to keep interval two, since only full-screen combos
             // offer it.
             w.pp.presentationInterval = GFX_PRESENT_INTERVAL_TWO;
         },
         GFX_OK, [](const TDxDeviceSettings& s) { EXPECT_FALSE(s.pp.windowed); }},
        {"closest interval falls back to default",
         [](TDxMatchOptions&, TDxDeviceSettings& w)
         { w.pp.presentationInterval = GFX_PRESENT_INTERVAL_FOUR; },
         GFX_OK,
         [](const TDxDeviceSettings& s)
         { EXPECT_EQ(s.pp.presentationInterval, GFX_PRESENT_INTERVAL_DEFAULT); }},
        {"preserved refresh rate no mode has",
         [](TDxMatchOptions& o, TDxDeviceSettings& w)
         {
             o.refreshRate = kDxMatchPreserve;
             // Every standard mode runs at 60 Hz.
             w.pp.fullScreenRefreshRate = 85;
         },
         kDxErrNoCompatibleDevices, nullptr},
        {"closest back-buffer count is 1 to 3",
         [](TDxMatchOptions&, TDxDeviceSettings& w) { w.pp.backBufferCount = 7; }, GFX_OK,
         [](const TDxDeviceSettings& s) { EXPECT_EQ(s.pp.backBufferCount, 3u); }},
        {"closest swap effect out of range is discard",
         [](TDxMatchOptions&, TDxDeviceSettings& w) { w.pp.swapEffect = GfxSwapEffect{9}; }, GFX_OK,
         [](const TDxDeviceSettings& s) { EXPECT_EQ(s.pp.swapEffect, GfxSwapEffect::Discard); }},
        {"closest vertex processing adds the device's own",
         [](TDxMatchOptions&, TDxDeviceSettings& w) { w.behaviorFlags = GFX_CREATE_MULTITHREADED; },
         GFX_OK,
         [](const TDxDeviceSettings& s) {
             // Flags outside vertex processing pass through untouched.
             EXPECT_EQ(s.behaviorFlags,
                       GFX_CREATE_MULTITHREADED | GFX_CREATE_HARDWARE_VERTEXPROCESSING);
         }},
    };
    // Each row starts from closest matching on every field and a windowed 800x600 wish, then
    // changes only what its name says.
    for (const Case& c : cases)
    {
        // The trace names the row in any failure; ASSERT_EQ stops the whole test at the first row
        // whose result differs.
        SCOPED_TRACE(c.name);
        TDxMatchOptions options = TDxMatchOptions::All(kDxMatchClosest);
        TDxDeviceSettings wish = Wish(true, 800, 600);
        c.setup(options, wish);
        ASSERT_EQ(Find(wish, &options), c.result);
        if (c.check)
        {
            c.check(out);
        }
    }
}

TEST_F(DxEnumerationTest, SoftwareVertexProcessingWithoutHardwareTransform)
{
    // Clearing devCaps removes hardware transform, so mixed vertex processing cannot be kept and
    // becomes software, while FPU preserve passes through.
    Adapter().caps[GfxDeviceType::Hal].devCaps = 0;
    TDxMatchOptions closest = TDxMatchOptions::All(kDxMatchClosest);
    TDxDeviceSettings wish = Wish(true, 800, 600);
    wish.behaviorFlags = GFX_CREATE_MIXED_VERTEXPROCESSING | GFX_CREATE_FPU_PRESERVE;
    ASSERT_EQ(Find(wish, &closest), GFX_OK);
    EXPECT_EQ(out.behaviorFlags, GFX_CREATE_SOFTWARE_VERTEXPROCESSING | GFX_CREATE_FPU_PRESERVE);

    // Preserving hardware vertex processing then finds nothing.
    closest.vertexProcessing = kDxMatchPreserve;
    wish.behaviorFlags = GFX_CREATE_HARDWARE_VERTEXPROCESSING;
    EXPECT_EQ(Find(wish, &closest), kDxErrNoCompatibleDevices);
}

TEST_F(DxEnumerationTest, FormatBits)
{
    struct Row
    {
        GfxFormat format;
        uint32_t color, depth, stencil;
    };
    // The rows show colour bits as the narrowest of red, green and blue: R5G6B5 gives 5, A8R3G3B2
    // gives 2, and the 2-bit alpha of A2R10G10B10 is not counted; an unknown format has no bits of
    // any kind.
    const Row rows[] = {
        {GfxFormat::A8R8G8B8, 8, 0, 0},      {GfxFormat::R5G6B5, 5, 0, 0},
        {GfxFormat::A4R4G4B4, 4, 0, 0},      {GfxFormat::A8R3G3B2, 2, 0, 0},
        {GfxFormat::A2R10G10B10, 10, 0, 0},  {GfxFormat::A16B16G16R16, 16, 0, 0},
        {GfxFormat::D16Lockable, 0, 16, 0},  {GfxFormat::D15S1, 0, 15, 1},
        {GfxFormat::D24X4S4, 0, 24, 4},      {GfxFormat::D24FS8, 0, 24, 8},
        {GfxFormat::D32FLockable, 0, 32, 0}, {GfxFormat::Unknown, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        // The format name labels a failing row.
        EXPECT_EQ(DxColorChannelBits(r.format), r.color) << GfxFormatName(r.format);
        EXPECT_EQ(DxDepthBits(r.format), r.depth) << GfxFormatName(r.format);
        EXPECT_EQ(DxStencilBits(r.format), r.stencil) << GfxFormatName(r.format);
    }
}
