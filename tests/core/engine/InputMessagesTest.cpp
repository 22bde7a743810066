/*
 * Drives the engine's window-message handling on a real window and checks what reaches the game's
 * event callback. The fixture builds the platform data, a TPlatform over it and the device
 * callbacks, sets a 640x480 windowed mode, then drains the startup messages and their queued
 * events so each test starts with an empty record. Tests either hand messages straight to
 * HandleWindowMessage through Send, or push SDL key events and Pump them through the window layer.
 * Immediate events land in gEvents at once, queued ones only after DispatchQueuedEvents, and
 * gRefusedType lets a test make the callback refuse one event type.
 */
#include "EngineTestSupport.h"

#include "core/platform/EngineMain.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatMessage.h"
#include "os/window/PlatWindowSdl.h"

#include <SDL.h>

using namespace TS50;

namespace
{

// One event as the callback received it; the defaulted equality lets whole vectors of them be
// compared with EXPECT_EQ.
struct TSeenEvent
{
    int type;
    int code;
    int modifiers;
    bool operator==(const TSeenEvent&) const = default;
};

// Filled by RecordEvent in arrival order; SetUp and the tests clear it before each check.
std::vector<TSeenEvent> gEvents;
// The event type the game refuses (-1: none).
int gRefusedType = -1;

// Records every event, then accepts it unless its type equals gRefusedType; with -1 no type
// matches, so every event is accepted.
bool RecordEvent(const TPlatformEvent* event)
{
    gEvents.push_back({event->type, event->code, event->modifiers});
    return event->type != gRefusedType;
}

// Lets gtest print a failing TSeenEvent as {type,code,modifiers}.
std::ostream& operator<<(std::ostream& out, const TSeenEvent& e)
{
    return out << "{" << e.type << "," << e.code << "," << e.modifiers << "}";
}

// The engine running on a real 640x480 window, without its main loop: the test sends the
// window messages and empties the queues itself.
class InputTest : public EngineTest
{
protected:
    // The record is cleared twice: once after pumping the startup messages, and again after
    // dispatching whatever those messages queued, so no setup event leaks into a test.
    void SetUp() override
    {
        EngineTest::SetUp();
        gEvents.clear();
        gRefusedType = -1;
        mPlatform = TPlatformData::Create("--multiple", 1, true);
        mPlatform->SetCallbacks(
            nullptr, [](float) {}, RecordEvent, [] {});
        // The platform is reached afterwards through TPlatform::Instance; TearDown deletes it with
        // DeleteInstance.
        new TPlatform(mPlatform);
        RegisterDeviceCallbacks(mPlatform);
        TPlatform::Instance()->SetDisplayMode(640, 480, false, false, 0);
        // SetDisplayMode must have created the window, since Send, Pump and PushKey all go through
        // DxGetHwnd.
        ASSERT_NE(DxGetHwnd(), nullptr);
        Pump();
        gEvents.clear();
        mPlatform->DispatchQueuedEvents();
        gEvents.clear();
    }
    void TearDown() override
    {
        // The game state is deleted before the platform, then the base fixture cleans up.
        TGameState::DeleteInstance();
        TPlatform::DeleteInstance();
        EngineTest::TearDown();
    }

    // Bypasses the window layer and calls the message handler directly; the handler's flag goes to
    // handledOut when one is given, and its LRESULT is returned (WM_ERASEBKGND gives 1 below).
    LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam = 0, bool* handledOut = nullptr)
    {
        bool handled = false;
        LRESULT result =
            mPlatform->HandleWindowMessage(DxGetHwnd(), message, wParam, lParam, &handled);
        if (handledOut)
            *handledOut = handled;
        return result;
    }
    // Takes every waiting message to its window; true when a quit was among them.
    bool Pump()
    {
        bool quit = false;
        PlatMsg msg;
        // PM_REMOVE takes each message off the queue, so the loop ends once it is empty; a WM_QUIT
        // is noted instead of dispatched.
        while (PlatPeekMessage(&msg, nullptr, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                quit = true;
            else
                PlatDispatchMessage(&msg);
        }
        return quit;
    }
    // A key as the keyboard would send it, through the window layer's input translation.
    void PushKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 mods, bool down)
    {
        // Zero-initialised, so fields not set below, such as the repeat flag, stay 0.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // The window ID ties the event to the engine's SDL window, so the window layer routes it
        // to that window.
        event.key.windowID = SDL_GetWindowID(PlatGetSdlWindow(DxGetHwnd()));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mods;
        SDL_PushEvent(&event);
    }

    TPlatformData* mPlatform = nullptr;
};

} // namespace

// Each message is sent alone into an empty record and must give exactly one immediate event, with
// no dispatch of the queue. A double click counts as a mouse down, MK_ bits become kModifier bits,
// and the wheel direction follows the sign of wParam's high word.
TEST_F(InputTest, MouseMessagesBecomeImmediateEvents)
{
    struct Case
    {
        uint32_t message;
        WPARAM wParam;
        TSeenEvent event;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, MK_SHIFT, {kPlatformEventMouseDown, 0, kModifierShift}},
        {WM_LBUTTONDBLCLK, MK_CONTROL, {kPlatformEventMouseDown, 0, kModifierCtrl}},
        {WM_LBUTTONUP, 0, {kPlatformEventMouseUp, 0, 0}},
        {WM_RBUTTONDOWN, 0, {kPlatformEventOtherButton, kButtonRightDown, 0}},
        {WM_RBUTTONUP, 0, {kPlatformEventOtherButton, kButtonRightUp, 0}},
        {WM_MBUTTONDOWN, 0, {kPlatformEventOtherButton, kButtonMiddleDown, 0}},
        {WM_MBUTTONUP, 0, {kPlatformEventOtherButton, kButtonMiddleUp, 0}},
        {WM_MOUSEWHEEL,
         PlatMakeWParam(0, WHEEL_DELTA),
         {kPlatformEventOtherButton, kButtonWheelForward, 0}},
        {WM_MOUSEWHEEL,
         PlatMakeWParam(0, -WHEEL_DELTA),
         {kPlatformEventOtherButton, kButtonWheelBackward, 0}},
        {WM_XBUTTONDOWN, MK_XBUTTON1, {kPlatformEventOtherButton, kButtonExtra1Down, 0}},
        {WM_XBUTTONDOWN, MK_XBUTTON2, {kPlatformEventOtherButton, kButtonExtra2Down, 0}},
        {WM_MOUSEMOVE,
         MK_SHIFT | MK_CONTROL,
         {kPlatformEventMouseMove, 0, kModifierShift | kModifierCtrl}},
        {WM_MOUSEHOVER, 0, {kPlatformEventMouseHover, 0, 0}},
        {WM_MOUSELEAVE, 0, {kPlatformEventMouseLeave, 0, 0}},
    };
    for (const Case& c : cases)
    {
        gEvents.clear();
        Send(c.message, c.wParam);
        ASSERT_EQ(gEvents.size(), 1u) << "message " << c.message;
        EXPECT_EQ(gEvents[0], c.event) << "message " << c.message;
    }
    PlatReleaseCapture();
    // An extra button that is neither of the two sends nothing.
    gEvents.clear();
    // A wParam of 0 carries neither MK_XBUTTON1 nor MK_XBUTTON2.
    Send(WM_XBUTTONDOWN, 0);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(InputTest, CharactersJoinSurrogatePairs)
{
    Send(WM_CHAR, 'a');
    Send(WM_CHAR, 0xD83D); // high half: waits
    // Only 'a' so far: the high half is held until its partner arrives.
    EXPECT_EQ(gEvents.size(), 1u);
    // Joined with the held half: ((0xD83D - 0xD800) << 10) + (0xDE00 - 0xDC00) + 0x10000 = 0xF400
    // + 0x200 + 0x10000 = 0x1F600.
    Send(WM_CHAR, 0xDE00);
    Send(WM_CHAR, 0xDC00); // a lone low half is dropped
    EXPECT_EQ(gEvents, (std::vector<TSeenEvent>{{kPlatformEventChar, 'a', 0},
                                                {kPlatformEventChar, 0x1F600, 0}}));
}

TEST_F(InputTest, KeysTranslateAndInsertPastesOnlyWithShift)
{
    // Function keys are counted from F1, so VK_F5 arrives as kKeyF1 + 4.
    Send(WM_KEYDOWN, VK_F5);
    // The extended-key bit in lParam becomes kModifierExtended; the character code passes
    // unchanged.
    Send(WM_KEYUP, 'A', kPlatKeyExtended);
    // VK_F13 has no engine key, yet still gives a key-down, with code 0.
    Send(WM_KEYDOWN, VK_F13);
    Send(WM_KEYDOWN, VK_INSERT, kPlatKeyExtended); // Insert alone: nothing
    EXPECT_EQ(gEvents, (std::vector<TSeenEvent>{{kPlatformEventKeyDown, kKeyF1 + 4, 0},
                                                {kPlatformEventKeyUp, 'A', kModifierExtended},
                                                {kPlatformEventKeyDown, 0, 0}}));

    // Shift+Insert and Ctrl+Insert as the keyboard sends them, through the window layer.
    gEvents.clear();
    // Each is taken before the next arrives: the modifiers read are the keyboard's now.
    PushKey(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT, true);
    Pump();
    PushKey(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT, false);
    Pump();
    PushKey(SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LCTRL, true);
    Pump();
    // Other records, such as plain key events, may come along, so only the paste events are kept.
    std::vector<TSeenEvent> keys;
    for (const TSeenEvent& e : gEvents)
    {
        if (e.code == kKeyPaste)
            keys.push_back(e);
    }
    // Shift+Insert gives a paste down and up with Shift and Extended; the Ctrl+Insert press adds
    // no paste event.
    const int shiftExtended = kModifierShift | kModifierExtended;
    EXPECT_EQ(keys, (std::vector<TSeenEvent>{{kPlatformEventKeyDown, kKeyPaste, shiftExtended},
                                             {kPlatformEventKeyUp, kKeyPaste, shiftExtended}}));
    // The key-up matching the Ctrl+Insert press.
    PushKey(SDLK_INSERT, SDL_SCANCODE_INSERT, 0, false);
    Pump();
}

TEST_F(InputTest, AltEnterTogglesFullScreenAndQueuesItsEvent)
{
    // Static so the capture-less lambda stored in toggleDebugInfo can reach it.
    static int debugToggles = 0;
    debugToggles = 0;
    EngineServices().render.toggleDebugInfo = [] { ++debugToggles; };
    ASSERT_FALSE(TPlatform::Instance()->IsFullscreen());

    // The switch to full screen happens at once, but its event is queued, so the callback sees
    // nothing yet.
    Send(WM_SYSKEYDOWN, VK_RETURN, kPlatKeyAltDown);
    EXPECT_TRUE(gEvents.empty()); // queued, not sent
    EXPECT_TRUE(TPlatform::Instance()->IsFullscreen());
    // Enter's key-up and Alt+F1 reach no callback; Alt+F1 only calls the debug hook, and Alt+X
    // arrives as a key-down with kModifierAlt.
    Send(WM_SYSKEYUP, VK_RETURN, kPlatKeyAltDown);
    Send(WM_SYSKEYDOWN, VK_F1, kPlatKeyAltDown);
    Send(WM_SYSKEYDOWN, 'X', kPlatKeyAltDown);
    EXPECT_EQ(debugToggles, 1);
    EXPECT_EQ(gEvents, (std::vector<TSeenEvent>{{kPlatformEventKeyDown, 'X', kModifierAlt}}));

    // Activation events may come along (the device reset makes the game active again).
    auto fullscreenEvents = [this]
    {
        // Empties the queue and keeps only fullscreen events: code 1 on entering full screen, 0 on
        // leaving it.
        gEvents.clear();
        mPlatform->DispatchQueuedEvents();
        std::vector<TSeenEvent> found;
        for (const TSeenEvent& e : gEvents)
        {
            if (e.type == kPlatformEventFullscreen)
                found.push_back(e);
        }
        return found;
    };
    EXPECT_EQ(fullscreenEvents(), (std::vector<TSeenEvent>{{kPlatformEventFullscreen, 1, 0}}));

    Send(WM_SYSKEYDOWN, VK_RETURN, kPlatKeyAltDown);
    EXPECT_EQ(fullscreenEvents(), (std::vector<TSeenEvent>{{kPlatformEventFullscreen, 0, 0}}));
    EXPECT_FALSE(TPlatform::Instance()->IsFullscreen());

    // Hosted (without host mode) the key does nothing.
    mPlatform->SetHosted(true);
    Send(WM_SYSKEYDOWN, VK_RETURN, kPlatKeyAltDown);
    EXPECT_TRUE(fullscreenEvents().empty());
    EXPECT_FALSE(TPlatform::Instance()->IsFullscreen());
}

TEST_F(InputTest, ActivationCloseAndWindowMessagesAreQueuedOrHandled)
{
    Send(WM_ACTIVATE, WA_ACTIVE); // already active: nothing
    // The first WA_INACTIVE queues activate 0; the second repeats the state and adds nothing;
    // WA_CLICKACTIVE counts as active and queues activate 1.
    Send(WM_ACTIVATE, WA_INACTIVE);
    Send(WM_ACTIVATE, WA_INACTIVE);
    Send(WM_ACTIVATE, WA_CLICKACTIVE);
    bool handled = false;
    // Close is handled and queued, and the window stays open.
    Send(WM_CLOSE, 0, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_TRUE(PlatIsWindow(DxGetHwnd())); // the game decides what closing means
    mPlatform->DispatchQueuedEvents();
    EXPECT_EQ(gEvents, (std::vector<TSeenEvent>{{kPlatformEventActivate, 0, 0},
                                                {kPlatformEventActivate, 1, 0},
                                                {kPlatformEventClose, 0, 0}}));

    // WM_USER is handled by storing its wParam as text under the game-state key "windowmessage".
    Send(WM_USER, 42, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(TGameState::Instance()->GetState("windowmessage"), TString("42"));
    // WM_TIMER is left unhandled.
    Send(WM_TIMER, 0, 0, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(Send(WM_ERASEBKGND, 0, 0, &handled), 1);
    EXPECT_TRUE(handled);
}

TEST_F(InputTest, AnImmediateEventTheGameRefusesEndsTheGame)
{
    // Empties pending messages first, so a quit found later can only come from the refusal.
    Pump();
    gRefusedType = kPlatformEventMouseUp;
    Send(WM_LBUTTONUP, 0);
    // Refusing an immediate event posts a quit to the message queue.
    EXPECT_TRUE(Pump());
    // A refused queued event changes nothing.
    gRefusedType = kPlatformEventClose;
    Send(WM_CLOSE, 0);
    mPlatform->DispatchQueuedEvents();
    // The refused close was queued, so no quit follows.
    EXPECT_FALSE(Pump());
}

TEST_F(InputTest, AGameLargerThanTheDesktopRunsFullScreenOnly)
{
    TPlatform* root = TPlatform::Instance();
    EXPECT_TRUE(root->CanRunWindowed());
    // Far larger than any test display: the windowed request becomes full screen.
    root->SetDisplayMode(4000, 3000, false, false, 0);
    EXPECT_TRUE(root->IsFullscreen());
    EXPECT_FALSE(root->CanRunWindowed());
    // Switching to windowed fails while the game is larger than the desktop; asking for the state
    // already held returns true.
    EXPECT_FALSE(root->SetFullscreen(false));
    EXPECT_TRUE(root->IsFullscreen());
    EXPECT_TRUE(root->SetFullscreen(true)); // already so
}
