// Device creation, reset, re-creation, mode switches, error reports and exit codes on the
// fake graphics system with a real window.
#include "tests/core/platform/DxTestFixture.h"
#include "tests/support/TestWait.h"

#include "core/platform/Settings.h"
#include "os/window/PlatWindow.h"

#include <thread>

using namespace TS50;
using namespace TS50::dxtest;

namespace
{
using DxDeviceTest = DxLayerTest;

// Reads the current window's client rectangle, so the tests can compare the window's size with the
// back buffer size they asked for.
PlatRect Client()
{
    PlatRect r;
    PlatGetClientRect(DxGetHwnd(), &r);
    return r;
}
} // namespace

TEST_F(DxDeviceTest, BeforeAnyDevice)
{
    ASSERT_EQ(DxCreateWindow("Test"), GFX_OK);
    EXPECT_NE(DxGetHwnd(), nullptr);
    EXPECT_EQ(DxGetHwnd(), DxGetWindowedHwnd());
    EXPECT_TRUE(DxIsWindowed());
    // With only a window and no device, every settings field is still zero, and the present
    // parameters equal DxZeroPresentParameters().
    TDxDeviceSettings zero = DxGetDeviceSettings();
    EXPECT_EQ(zero.adapterOrdinal, 0u);
    EXPECT_EQ(static_cast<uint32_t>(zero.deviceType), 0u);
    EXPECT_EQ(zero.behaviorFlags, 0u);
    EXPECT_EQ(zero.pp, DxZeroPresentParameters());
    EXPECT_EQ(DxGetPresentParameters(), DxZeroPresentParameters());
    EXPECT_FALSE(PlatIsWindowVisible(DxGetHwnd())); // the first device change shows it
    // Nothing is created twice.
    PlatWindow first = DxGetHwnd();
    // A second DxCreateWindow still returns GFX_OK but keeps the first handle.
    EXPECT_EQ(DxCreateWindow("Again"), GFX_OK);
    EXPECT_EQ(DxGetHwnd(), first);
}

TEST_F(DxDeviceTest, FirstDeviceCallsModifyCreatedReset)
{
    // No lock is held across a callback: the getters answer inside it, also on another thread.
    GfxDevice* seenHere = nullptr;
    GfxDevice* seenThere = nullptr;
    // The second thread is joined inside the callback, so the test would hang rather than fail if
    // DxGetDevice had to wait for the callback to return.
    rec.onCreated = [&]
    {
        seenHere = DxGetDevice();
        std::thread other([&] { seenThere = DxGetDevice(); });
        other.join();
    };
    TDxDeviceSettings s = Windowed(800, 600);
    ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK);
    // The first creation runs the modify, created and reset callbacks in exactly this order and no
    // others.
    EXPECT_EQ(rec.calls, (Calls{"modify", "created", "reset"}));
    EXPECT_GT(rec.acceptableCalls, 0);
    EXPECT_NE(seenHere, nullptr);
    EXPECT_EQ(seenThere, seenHere);
    EXPECT_TRUE(PlatIsWindowVisible(DxGetHwnd()));
    EXPECT_EQ(Client().Width(), 800);
    EXPECT_EQ(Client().Height(), 600);
    // The record carries what was found and made.
    EXPECT_EQ(s.pp.backBufferWidth, 800u);
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 800u);
    EXPECT_EQ(DxGetPresentParameters().presentationInterval, GFX_PRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(DxGetBackBufferDesc().width, 800u);
    // The caps come from the device that was made, checked through the fake device's maximum
    // texture width.
    EXPECT_EQ(DxGetDeviceCaps()->maxTextureWidth, 8192u);
    EXPECT_EQ(DxGetExitCode(), 0);
    // The window keeps the back buffer's size.
    EXPECT_EQ(DxGetWindowWidth(), 800);
}

TEST_F(DxDeviceTest, ModeSwitchResetsAndFlagChangeRecreates)
{
    MakeDevice();
    GfxDevice* first = DxGetDevice();

    TDxDeviceSettings full = DxGetDeviceSettings();
    full.pp.windowed = false;
    full.pp.backBufferWidth = 1024;
    full.pp.backBufferHeight = 768;
    // Going full screen with the same behavior flags is done by resetting the existing device, so
    // only lost and reset follow modify and the device pointer stays the same.
    ASSERT_EQ(DxChangeDevice(&full, false, false), GFX_OK);
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "reset"}));
    EXPECT_EQ(DxGetDevice(), first);
    EXPECT_FALSE(DxIsWindowed());
    EXPECT_TRUE(PlatIsDesktopFullscreen(DxGetHwnd()));

    rec.calls.clear();
    TDxDeviceSettings other = DxGetDeviceSettings();
    // A change of behaviorFlags is not done by a reset: the device is destroyed and created again
    // between its lost and reset calls.
    other.behaviorFlags = GFX_CREATE_SOFTWARE_VERTEXPROCESSING;
    ASSERT_EQ(DxChangeDevice(&other, false, false), GFX_OK);
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "destroyed", "created", "reset"}));
    EXPECT_EQ(Device()->BehaviorFlags(), GFX_CREATE_SOFTWARE_VERTEXPROCESSING);
}

TEST_F(DxDeviceTest, ToggleFullScreenAndBackRestoresTheWindow)
{
    MakeDevice(800, 600);
    // Away from where it was made, so that the placement saved below is this one.
    PlatWindow window = DxGetHwnd();
    ASSERT_TRUE(PlatSetWindowPosition(window, 123, 77));
    PlatWindowPlacement before;
    // A window move reaches the placement only after its messages are processed, so the test polls
    // and drains until the placement shows 123, 77.
    ASSERT_TRUE(test::WaitUntil(
        [&]
        {
            PlatGetWindowPlacement(window, &before);
            return before.normal.left == 123 && before.normal.top == 77;
        },
        Drain));

    ASSERT_EQ(DxToggleFullScreen(), GFX_OK);
    EXPECT_FALSE(DxIsWindowed());
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "reset"}));
    // The back buffer keeps its size where the full-screen modes allow it.
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 800u);
    // The windowed placement was saved on the way in. It, not the desktop's own memory, is
    // where the window comes back: on a desktop of several displays the window went full
    // screen on another one. Shift it, so only the saved placement brings the window there.
    PlatWindowPlacement saved = DxGet(&TDxState::windowedPlacement);
    EXPECT_EQ(saved.normal.left, 123);
    EXPECT_EQ(saved.normal.top, 77);
    // Shifting by 40 and 30 means a restored left of 163 and top of 107 can only come from this
    // saved record.
    saved.normal = PlatRect{saved.normal.left + 40, saved.normal.top + 30, saved.normal.right + 40,
                            saved.normal.bottom + 30};
    DxSet(&TDxState::windowedPlacement, saved);

    rec.calls.clear();
    ASSERT_EQ(DxToggleFullScreen(), GFX_OK);
    EXPECT_TRUE(DxIsWindowed());
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "reset"}));
    EXPECT_FALSE(PlatIsDesktopFullscreen(DxGetHwnd()));
    EXPECT_EQ(Client().Width(), 800);
    EXPECT_EQ(Client().Height(), 600);
    PlatWindowPlacement after;
    // The wait's result is not asserted; if it times out, the checks below report the placement
    // that was found.
    test::WaitUntil(
        [&]
        {
            PlatGetWindowPlacement(window, &after);
            return after.normal.left == saved.normal.left && after.normal.top == saved.normal.top;
        },
        Drain);
    EXPECT_EQ(after.normal.left, 163);
    EXPECT_EQ(after.normal.top, 107);
    // The show state and the topmost flag must come back as they were before the first toggle.
    EXPECT_EQ(after.showCommand, before.showCommand);
    EXPECT_EQ(after.topmost, before.topmost);
}

TEST_F(DxDeviceTest, FailedResetRecreatesTheDevice)
{
    MakeDevice();
    // The fake device's next Reset fails with GFX_E_FAIL, which forces the path through
    // re-creation.
    Device()->Faults().FailNextReset(GFX_E_FAIL);
    TDxDeviceSettings bigger = DxGetDeviceSettings();
    bigger.pp.backBufferWidth = 1024;
    bigger.pp.backBufferHeight = 768;
    ASSERT_EQ(DxChangeDevice(&bigger, false, false), GFX_OK);
    // The reset is tried, then the device made again with the new settings.
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "modify", "destroyed", "created", "reset"}));
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 1024u);
    EXPECT_EQ(Client().Width(), 1024);
    // A failed reset that is recovered by re-creating the device shows no error box.
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(DxDeviceTest, ResetCallbackFailureShutsDown)
{
    MakeDevice();
    // Here the engine's reset callback fails, not the device's own reset.
    rec.resetResult = GFX_E_FAIL;
    TDxDeviceSettings bigger = DxGetDeviceSettings();
    bigger.pp.backBufferWidth = 1024;
    EXPECT_EQ(DxChangeDevice(&bigger, false, false), kDxErrResettingDeviceObjects);
    // The failed reset is undone with a lost call; the shutdown then destroys.
    EXPECT_EQ(rec.calls, (Calls{"modify", "lost", "reset", "lost", "destroyed"}));
    EXPECT_EQ(rec.boxes, (std::vector<std::string>{
                             "An error occurred in the device reset callback function."}));
    EXPECT_EQ(DxGetExitCode(), 9); // the shutdown that follows keeps the report's code
    EXPECT_EQ(DxGetDevice(), nullptr);
    EXPECT_EQ(DxGetD3D(), nullptr);
    // The shutdown marks itself by writing "1" to the "shutdown" setting.
    EXPECT_EQ(GetSetting("shutdown", ""), "1");
}

TEST_F(DxDeviceTest, CreationFailuresAndTheirExitCodes)
{
    struct Case
    {
        const char* name;
        std::function<void(Recorder&, GfxFakeWorld&)> setup;
        GfxResult result;
        const char* box;
        int exitCode;
        Calls calls;
    };
    // Each case sets up one failure, then checks the returned code, the callbacks that ran, the
    // one error box text or none, and the exit code.
    const Case cases[] = {
        {"media not found in created",
         [](Recorder& r, GfxFakeWorld&) { r.createdResult = kDxErrMediaNotFound; },
         kDxErrMediaNotFound,
         "Could not find required media.",
         4,
         {"modify", "created"}},
        {"other created failure",
         [](Recorder& r, GfxFakeWorld&) { r.createdResult = GFX_E_FAIL; },
         kDxErrCreatingDeviceObjects,
         "An error occurred in the device create callback function.",
         8,
         {"modify", "created"}},
        {"reset callback after creation",
         [](Recorder& r, GfxFakeWorld&) { r.resetResult = GFX_E_OUTOFMEMORY; },
         kDxErrResettingDeviceObjects,
         "An error occurred in the device reset callback function.",
         9,
         {"modify", "created", "reset", "destroyed"}},
        {"creating the device",
         [](Recorder&, GfxFakeWorld& w) { w.createFaults.FailNextCreate(GFX_ERR_NOTAVAILABLE); },
         kDxErrCreatingDevice,
         "Failed creating the Direct3D device.",
         6,
         {"modify"}},
        {"created callback shuts the layer down",
         [](Recorder& r, GfxFakeWorld&) { r.onCreated = [] { DxShutdown(0); }; },
         GFX_E_FAIL,
         nullptr,
         1,
         {"modify", "created"}},
    };
    // Each case gets a fresh fixture (TearDown, a new Recorder, then SetUp), so no device,
    // callback setting or exit code carries over from the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        rec = Recorder{};
        SetUp();
        // setup runs after SetUp, so its fault or callback settings apply to the fresh recorder
        // and fake world.
        c.setup(rec, *world);
        TDxDeviceSettings s = Windowed(800, 600);
        EXPECT_EQ(DxCreateDeviceFromSettings(&s, false, false), c.result);
        EXPECT_EQ(rec.calls, c.calls);
        // A null box means no box may be shown; otherwise exactly that one text is expected.
        EXPECT_EQ(rec.boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(DxGetExitCode(), c.exitCode);
        // Whatever the failure, no device is left behind.
        EXPECT_EQ(DxGetDevice(), nullptr);
    }
}

TEST_F(DxDeviceTest, RefusedModify)
{
    // With no device yet, a refused modify is reported as no compatible device, with exit code 3.
    rec.refuseModify = true;
    TDxDeviceSettings s = Windowed(800, 600);
    EXPECT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_E_ABORT);
    EXPECT_EQ(rec.boxes,
              (std::vector<std::string>{"Could not find any compatible Direct3D devices."}));
    EXPECT_EQ(DxGetExitCode(), 3);

    // Once a device exists a refusal is silent and keeps it.
    rec.refuseModify = false;
    rec.boxes.clear();
    MakeDevice();
    GfxDevice* device = DxGetDevice();
    rec.refuseModify = true;
    TDxDeviceSettings other = DxGetDeviceSettings();
    other.pp.backBufferWidth = 1024;
    EXPECT_EQ(DxChangeDevice(&other, false, false), GFX_E_ABORT);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(DxGetDevice(), device);
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 800u);
}

TEST_F(DxDeviceTest, ReferenceDeviceExitCode)
{
    // The first fake adapter gets reference-device caps and may create Ref as well as Hal devices.
    GfxFakeAdapter& a = world->description.adapters[0];
    a.caps[GfxDeviceType::Ref] = GfxFakeDescription::StandardCaps();
    a.creatableTypes = {GfxDeviceType::Hal, GfxDeviceType::Ref};
    TDxDeviceSettings s = Windowed(800, 600);
    s.deviceType = GfxDeviceType::Ref;
    ASSERT_EQ(DxCreateDeviceFromSettings(&s, true, false), GFX_OK);
    // A reference device is accepted but marked with exit code 10; changing back to Hal sets it to
    // 0 again.
    EXPECT_EQ(DxGetExitCode(), 10);
    s.deviceType = GfxDeviceType::Hal;
    ASSERT_EQ(DxChangeDevice(&s, false, false), GFX_OK);
    EXPECT_EQ(DxGetExitCode(), 0);
}

TEST_F(DxDeviceTest, ErrorReportCodes)
{
    // An arbitrary failure code still sets an exit code, 1, without showing a box.
    DxReportError(GfxCode(0x80040999));
    EXPECT_EQ(DxGetExitCode(), 1);
    EXPECT_TRUE(rec.boxes.empty());

    DxInit(false, false, nullptr, true); // error boxes off: the code still counts
    DxReportError(kDxErrNoCompatibleDevices);
    EXPECT_EQ(DxGetExitCode(), 3);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(DxDeviceTest, CreationAnsweringLostWaitsForTheRenderPass)
{
    // A creation that answers device-lost is not an error: GFX_OK comes back, no device exists,
    // deviceLost is set and one lost notification is sent.
    world->createFaults.FailNextCreate(GFX_ERR_DEVICELOST);
    TDxDeviceSettings s = Windowed(800, 600);
    ASSERT_EQ(DxCreateDeviceFromSettings(&s, false, false), GFX_OK);
    EXPECT_EQ(DxGetDevice(), nullptr);
    EXPECT_TRUE(DxGet(&TDxState::deviceLost));
    EXPECT_EQ(rec.lostNotifications, 1);

    rec.calls.clear();
    // The next render pass sleeps once and makes the device again, running modify, created and
    // reset.
    DxRenderPass();
    EXPECT_EQ(rec.calls, (Calls{"modify", "created", "reset"}));
    EXPECT_NE(DxGetDevice(), nullptr);
    EXPECT_EQ(rec.sleeps, 1);
    // A second pass finds the device usable and clears deviceLost.
    DxRenderPass();
    EXPECT_FALSE(DxGet(&TDxState::deviceLost));
}

TEST_F(DxDeviceTest, ZeroSizeTakesTheClientSize)
{
    world->description.clientWidth = 800; // what the fake device reads as the client size
    world->description.clientHeight = 600;
    MakeDevice(800, 600);
    TDxDeviceSettings s = DxGetDeviceSettings();
    // A zero width and height ask for the client size, so the back buffer becomes 800 by 600.
    s.pp.backBufferWidth = 0;
    s.pp.backBufferHeight = 0;
    ASSERT_EQ(DxChangeDevice(&s, false, false), GFX_OK);
    EXPECT_EQ(DxGetPresentParameters().backBufferWidth, 800u);
    EXPECT_EQ(DxGetPresentParameters().backBufferHeight, 600u);
    EXPECT_EQ(Client().Width(), 800);
}

TEST_F(DxDeviceTest, ShutdownTwice)
{
    MakeDevice();
    // Shutdown runs lost and then destroyed, and sets the exit code to its argument.
    DxShutdown(5);
    EXPECT_EQ(rec.calls, (Calls{"lost", "destroyed"}));
    EXPECT_EQ(DxGetDevice(), nullptr);
    EXPECT_EQ(DxGetD3D(), nullptr);
    EXPECT_EQ(DxGetHwnd(), nullptr); // the layer's close handling cleared the handles
    EXPECT_EQ(DxGetExitCode(), 5);

    rec.calls.clear();
    // The setting is put back to "0", so the check below shows that the second shutdown writes "1"
    // again.
    SetSetting("shutdown", "0");
    DxShutdown(7);
    // With no device left, the second shutdown makes no callbacks but still takes the new exit
    // code 7.
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(DxGetExitCode(), 7);
    EXPECT_EQ(GetSetting("shutdown", ""), "1");
}

TEST_F(DxDeviceTest, StateDestructionDoesNotCallBack)
{
    // At process exit the engine objects behind the callbacks may be gone already.
    MakeDevice();
    PlatWindow window = DxGetHwnd();
    // Destroying the state frees the fake device without calling the lost or destroyed callbacks.
    DxDestroyState();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(world->LiveDevice(), nullptr);
    PlatDestroyWindow(window); // the window is not the record's to close
}
