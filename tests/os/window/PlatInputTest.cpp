/*
 * Tests the layer that turns SDL events for a window into Windows-style messages (WM_KEYDOWN,
 * WM_CHAR, WM_MOUSEMOVE, WM_SIZE and the like). Each test builds SDL events with the fixture's
 * helpers, pushes them onto SDL's queue, then calls Drain on the RecordingWindow to get the
 * messages the layer produced. It then checks their message numbers, wParam and lParam. Besides
 * input, the tests cover the cursor position, the client point mapper, hover and leave tracking,
 * window and display events, keyboard grab and termination signals. SetUp empties the record
 * first, so each test sees only the messages its own events cause.
 */
#include "tests/os/window/PlatTestWindow.h"
#include "tests/support/TestWait.h"

#include "os/window/PlatInput.h"

#include <csignal>

namespace
{
class PlatInputTest : public ::testing::Test
{
protected:
    // Drains first so messages left over from creating the window are not counted as the test's.
    void SetUp() override
    {
        ASSERT_NE(rec.window, nullptr);
        rec.Drain();
    }

    // SDL_PushEvent returns 1 once the event is queued. An ASSERT here ends only this helper, so
    // the test then fails on the messages it drains.
    void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1); }

    // A sym of 0 uses the keycode SDL gives the scan code by default. Passing another sym stands
    // for a different keyboard layout. mod is the modifier state the event carries.
    void Key(bool down, SDL_Scancode sc, Uint16 mod = 0, SDL_Keycode sym = 0, bool repeat = false)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.windowID = rec.SdlId();
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.repeat = repeat ? 1 : 0;
        ev.key.keysym.scancode = sc;
        ev.key.keysym.sym = sym ? sym : SDL_SCANCODE_TO_KEYCODE(sc);
        ev.key.keysym.mod = mod;
        Push(ev);
    }

    void Text(const char* utf8)
    {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = rec.SdlId();
        // SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a zero
        // byte.
        SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
        Push(ev);
    }

    void Button(bool down, Uint8 button, Uint8 clicks, int x = 10, int y = 20)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = rec.SdlId();
        ev.button.button = button;
        ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = clicks;
        ev.button.x = x;
        ev.button.y = y;
        Push(ev);
    }

    void Motion(int x, int y)
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = rec.SdlId();
        ev.motion.x = x;
        ev.motion.y = y;
        Push(ev);
    }

    // data1 and data2 carry the event's payload, such as the new width and height of
    // SDL_WINDOWEVENT_SIZE_CHANGED.
    void Window(Uint8 event, int data1 = 0, int data2 = 0)
    {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = rec.SdlId();
        ev.window.event = event;
        ev.window.data1 = data1;
        ev.window.data2 = data2;
        Push(ev);
    }

    // Every helper stamps its events with this window's SDL id, so the layer delivers them to this
    // window's record.
    RecordingWindow rec{"input"};
};

// True when any recorded message has the given number. The tests use it where other messages may
// come in the same drain.
bool HasMessage(const std::vector<RecordedMsg>& seen, std::uint32_t message)
{
    for (const RecordedMsg& m : seen)
        if (m.message == message)
            return true;
    return false;
}
} // namespace

TEST_F(PlatInputTest, KeysTranslateToVirtualKeysWithScanCodeAndExtendedBit)
{
    struct Case
    {
        SDL_Scancode sc;
        Uint16 mod;
        int vk;
        bool extended;
    };
    // Every key the engine's key table names, plus a few that pass through unchanged.
    const Case cases[] = {
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT, false},
        {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, VK_SHIFT, false},
        {SDL_SCANCODE_LCTRL, KMOD_LCTRL, VK_CONTROL, false},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL, true},
        {SDL_SCANCODE_PAGEUP, 0, VK_PRIOR, true},
        {SDL_SCANCODE_PAGEDOWN, 0, VK_NEXT, true},
        {SDL_SCANCODE_LEFT, 0, VK_LEFT, true},
        {SDL_SCANCODE_UP, 0, VK_UP, true},
        {SDL_SCANCODE_RIGHT, 0, VK_RIGHT, true},
        {SDL_SCANCODE_DOWN, 0, VK_DOWN, true},
        {SDL_SCANCODE_INSERT, 0, VK_INSERT, true},
        {SDL_SCANCODE_DELETE, 0, VK_DELETE, true},
        {SDL_SCANCODE_HOME, 0, VK_HOME, true},
        {SDL_SCANCODE_END, 0, VK_END, true},
        {SDL_SCANCODE_KP_0, KMOD_NUM, VK_NUMPAD0, false},
        {SDL_SCANCODE_KP_5, KMOD_NUM, VK_NUMPAD5, false},
        {SDL_SCANCODE_KP_9, KMOD_NUM, VK_NUMPAD9, false},
        {SDL_SCANCODE_KP_7, 0, VK_HOME, false}, // Num Lock off: the keypad moves the caret
        {SDL_SCANCODE_KP_MULTIPLY, 0, VK_MULTIPLY, false},
        {SDL_SCANCODE_KP_PLUS, 0, VK_ADD, false},
        {SDL_SCANCODE_KP_MINUS, 0, VK_SUBTRACT, false},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, VK_DECIMAL, false},
        {SDL_SCANCODE_KP_DIVIDE, 0, VK_DIVIDE, true},
        {SDL_SCANCODE_KP_ENTER, 0, VK_RETURN, true},
        {SDL_SCANCODE_F1, 0, VK_F1, false},
        {SDL_SCANCODE_F5, 0, VK_F5, false},
        {SDL_SCANCODE_F12, 0, VK_F12, false},
        {SDL_SCANCODE_F13, 0, VK_F13, false},
        {SDL_SCANCODE_SEMICOLON, 0, VK_OEM_1, false},
        {SDL_SCANCODE_EQUALS, 0, VK_OEM_PLUS, false},
        {SDL_SCANCODE_COMMA, 0, VK_OEM_COMMA, false},
        {SDL_SCANCODE_MINUS, 0, VK_OEM_MINUS, false},
        {SDL_SCANCODE_PERIOD, 0, VK_OEM_PERIOD, false},
        {SDL_SCANCODE_SLASH, 0, VK_OEM_2, false},
        {SDL_SCANCODE_GRAVE, 0, VK_OEM_3, false},
        {SDL_SCANCODE_LEFTBRACKET, 0, VK_OEM_4, false},
        {SDL_SCANCODE_BACKSLASH, 0, VK_OEM_5, false},
        {SDL_SCANCODE_RIGHTBRACKET, 0, VK_OEM_6, false},
        {SDL_SCANCODE_APOSTROPHE, 0, VK_OEM_7, false},
        {SDL_SCANCODE_RETURN, 0, VK_RETURN, false},
        {SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE, false},
        {SDL_SCANCODE_TAB, 0, VK_TAB, false},
        {SDL_SCANCODE_BACKSPACE, 0, VK_BACK, false},
        {SDL_SCANCODE_SPACE, 0, VK_SPACE, false},
        {SDL_SCANCODE_PAUSE, 0, VK_PAUSE, false},
        {SDL_SCANCODE_A, 0, 'A', false},
        {SDL_SCANCODE_Z, 0, 'Z', false},
        {SDL_SCANCODE_0, 0, '0', false},
        {SDL_SCANCODE_9, 0, '9', false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        Key(true, c.sc, c.mod);
        // The release keeps only the Num Lock bit, since the key itself is no longer held. Keeping
        // Num Lock makes a keypad key map to the same virtual key on release as on press (KP_0
        // stays VK_NUMPAD0).
        Key(false, c.sc, c.mod & KMOD_NUM);
        const auto seen = rec.Drain();
        // At least two, because keys such as Return, Tab or Escape put a WM_CHAR between their
        // key-down and key-up. That is why the checks use front and back.
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().message, WM_KEYDOWN);
        EXPECT_EQ(seen.front().wParam, WPARAM(c.vk));
        EXPECT_EQ((seen.front().lParam & kPlatKeyExtended) != 0, c.extended);
        // The low 16 bits of lParam hold the repeat count, which is 1 for a single press.
        EXPECT_EQ(seen.front().lParam & 0xFFFF, 1); // repeat count
        EXPECT_EQ(seen.back().message, WM_KEYUP);
        EXPECT_EQ(seen.back().wParam, WPARAM(c.vk));
        EXPECT_TRUE(seen.back().lParam & kPlatKeyReleased);
        EXPECT_TRUE(seen.back().lParam & kPlatKeyWasDown);
    }
    // Scan codes of the PC keyboard: A is 0x1E, Escape 0x01.
    Key(true, SDL_SCANCODE_A);
    Key(true, SDL_SCANCODE_ESCAPE);
    const auto seen = rec.Drain();
    ASSERT_EQ(seen.size(), 3u); // A, Escape and Escape's character
    // Bits 16 to 23 of lParam hold the scan code.
    EXPECT_EQ((seen[0].lParam >> 16) & 0xFF, 0x1E);
    EXPECT_EQ((seen[1].lParam >> 16) & 0xFF, 0x01);
    // Letters follow the layout: the key that types 'q' is VK 'Q' wherever it sits.
    Key(true, SDL_SCANCODE_A, 0, SDLK_q);
    const auto layout = rec.Drain();
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].wParam, WPARAM('Q'));
}

TEST_F(PlatInputTest, AltCombinationsAndF10AreSystemKeys)
{
    Key(true, SDL_SCANCODE_LALT, KMOD_LALT);
    Key(true, SDL_SCANCODE_RETURN, KMOD_LALT);
    Key(false, SDL_SCANCODE_RETURN, KMOD_LALT);
    Key(false, SDL_SCANCODE_LALT, 0);
    Key(true, SDL_SCANCODE_F10);
    Key(false, SDL_SCANCODE_F10);
    const auto seen = rec.Drain();
    ASSERT_EQ(seen.size(), 6u); // no WM_CHAR for Alt+Enter
    const std::uint32_t kExpected[] = {WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP,
                                       WM_SYSKEYUP,   WM_SYSKEYDOWN, WM_SYSKEYUP};
    const int kVk[] = {VK_MENU, VK_RETURN, VK_RETURN, VK_MENU, VK_F10, VK_F10};
    // The Alt bit is set while Alt is held, releases included (the release of Alt+Enter must
    // not look like a plain Enter release); Alt's own release and F10 alone have it clear.
    const bool kAltBit[] = {true, true, true, false, false, false};
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].message, kExpected[i]);
        EXPECT_EQ(seen[i].wParam, WPARAM(kVk[i]));
        // Compares only the Alt bit of lParam, per message, against the table above.
        EXPECT_EQ((seen[i].lParam & kPlatKeyAltDown) != 0, kAltBit[i]);
    }
}

TEST_F(PlatInputTest, CharactersForControlKeysFollowTheirKeyDown)
{
    struct Case
    {
        SDL_Scancode sc;
        Uint16 mod;
        int ch; // 0: no character
    };
    // With Ctrl held, a letter gives its place in the alphabet as a control character: A is 1 and
    // Z is 26.
    const Case cases[] = {
        {SDL_SCANCODE_BACKSPACE, 0, 8},   {SDL_SCANCODE_TAB, 0, 9},
        {SDL_SCANCODE_RETURN, 0, 13},     {SDL_SCANCODE_KP_ENTER, 0, 13},
        {SDL_SCANCODE_ESCAPE, 0, 27},     {SDL_SCANCODE_A, KMOD_LCTRL, 1},
        {SDL_SCANCODE_Z, KMOD_RCTRL, 26}, {SDL_SCANCODE_A, 0, 0}, // letters come as text
        {SDL_SCANCODE_F1, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        Key(true, c.sc, c.mod);
        const auto seen = rec.Drain();
        // A character of 0 means the key-down comes alone.
        ASSERT_EQ(seen.size(), c.ch ? 2u : 1u);
        EXPECT_EQ(seen[0].message, WM_KEYDOWN);
        if (c.ch)
        {
            EXPECT_EQ(seen[1].message, WM_CHAR);
            EXPECT_EQ(seen[1].wParam, WPARAM(c.ch));
        }
    }
    // A held key repeats: each repeat has its character and the was-down bit.
    Key(true, SDL_SCANCODE_BACKSPACE, 0, 0, true);
    // The repeat flag set on the event marks an automatic repeat of a held key.
    const auto repeat = rec.Drain();
    ASSERT_EQ(repeat.size(), 2u);
    EXPECT_TRUE(repeat[0].lParam & kPlatKeyWasDown);
}

TEST_F(PlatInputTest, TextArrivesAsUtf16Units)
{
    Text("a\xC3\xA9\xF0\x9F\x98\x80"); // a, e-acute, U+1F600
    Text("\xFF"
         "b"
         "\xE2\x82"
         ""); // stray bytes are skipped; a cut sequence is dropped
    // Each UTF-16 unit comes as its own WM_CHAR. U+1F600 is above U+FFFF and splits in two:
    // 0x1F600 - 0x10000 = 0xF600, high unit 0xD800 + (0xF600 >> 10) = 0xD83D, low unit 0xDC00 +
    // (0xF600 & 0x3FF) = 0xDE00. An e-acute, 0xE9, fits in one unit.
    const auto seen = rec.Drain();
    std::vector<WPARAM> units;
    for (const RecordedMsg& m : seen)
    {
        EXPECT_EQ(m.message, WM_CHAR);
        units.push_back(m.wParam);
    }
    EXPECT_EQ(units, (std::vector<WPARAM>{'a', 0xE9, 0xD83D, 0xDE00, 'b'}));
}

TEST_F(PlatInputTest, MouseButtonsDoubleClicksAndKeyFlags)
{
    struct Case
    {
        bool down;
        Uint8 button;
        Uint8 clicks;
        std::uint32_t message;
    };
    // Even click counts give a double-click and odd ones a plain press, so 3 clicks is
    // WM_LBUTTONDOWN and 4 is WM_LBUTTONDBLCLK. Releases are plain ups whatever the count.
    const Case cases[] = {
        {true, SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN},    {false, SDL_BUTTON_LEFT, 1, WM_LBUTTONUP},
        {true, SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK},  {true, SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN},
        {true, SDL_BUTTON_LEFT, 4, WM_LBUTTONDBLCLK},  {true, SDL_BUTTON_RIGHT, 1, WM_RBUTTONDOWN},
        {true, SDL_BUTTON_RIGHT, 2, WM_RBUTTONDBLCLK}, {false, SDL_BUTTON_RIGHT, 2, WM_RBUTTONUP},
        {true, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONDOWN},  {false, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONUP},
        {true, SDL_BUTTON_X1, 1, WM_XBUTTONDOWN},      {true, SDL_BUTTON_X2, 1, WM_XBUTTONDOWN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Button(c.down, c.button, c.clicks, 15, 25);
        const auto seen = rec.Drain();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, c.message);
        EXPECT_EQ(PlatGetXLParam(seen[0].lParam), 15);
        EXPECT_EQ(PlatGetYLParam(seen[0].lParam), 25);
        if (c.button == SDL_BUTTON_X1 || c.button == SDL_BUTTON_X2)
        {
            // For the extra buttons, the high word of wParam tells which one it is.
            EXPECT_EQ(PlatHiWord(seen[0].wParam), c.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
        }
    }
    // Held buttons and modifiers show in the key flags of a move.
    Key(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    // The loop above left the left button, X1 and X2 pressed, while right and middle were
    // released. The move's flags must show exactly that state.
    Motion(30, 40);
    const auto seen = rec.Drain();
    ASSERT_EQ(seen.back().message, WM_MOUSEMOVE);
    const WPARAM flags = seen.back().wParam;
    EXPECT_TRUE(flags & MK_SHIFT);
    EXPECT_FALSE(flags & MK_CONTROL);
    EXPECT_TRUE(flags & MK_LBUTTON);
    EXPECT_TRUE(flags & MK_XBUTTON1);
    EXPECT_FALSE(flags & MK_RBUTTON);
    // The key state query reports the same held shift key and left button.
    EXPECT_TRUE(PlatIsKeyDown(VK_SHIFT));
    EXPECT_TRUE(PlatIsKeyDown(VK_LBUTTON));
    PlatPoint pos;
    // The cursor position reported is where the last move put the pointer.
    ASSERT_TRUE(PlatGetCursorPos(rec.window, &pos));
    EXPECT_EQ(pos.x, 30);
    EXPECT_EQ(pos.y, 40);
}

TEST_F(PlatInputTest, WheelGivesNotchesOf120AndHonoursFlippedDirection)
{
    struct Case
    {
        int y;
        bool flipped;
        int delta;
    };
    // Each notch of y gives 120, and a flipped direction negates it. For example y = 1 flipped
    // gives -120, and y = 3 gives 360.
    for (const Case& c :
         {Case{1, false, 120}, Case{-1, false, -120}, Case{1, true, -120}, Case{3, false, 360}})
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.windowID = rec.SdlId();
        ev.wheel.y = c.y;
        ev.wheel.direction = c.flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        Push(ev);
        const auto seen = rec.Drain();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, WM_MOUSEWHEEL);
        EXPECT_EQ(PlatGetWheelDelta(seen[0].wParam), c.delta);
    }
}

TEST_F(PlatInputTest, PositionsGoThroughTheClientMapper)
{
    // Static, so the pointer passed as the mapper's context stays valid for as long as the window
    // may call the mapper.
    static int offset = 1;
    // The mapper doubles both coordinates and adds the context's offset to x.
    PlatSetClientPointMapper(
        rec.window,
        [](void* ctx, int* x, int* y)
        {
            *x = *x * 2 + *static_cast<int*>(ctx);
            *y = *y * 2;
        },
        &offset);
    Motion(10, 20);
    Button(true, SDL_BUTTON_LEFT, 1, 5, 6);
    const auto seen = rec.Drain();
    ASSERT_EQ(seen.size(), 2u);
    // The move at (10, 20) maps to (10 * 2 + 1, 20 * 2) = (21, 40). The press at (5, 6) maps to
    // (11, 12).
    EXPECT_EQ(PlatGetXLParam(seen[0].lParam), 21);
    EXPECT_EQ(PlatGetYLParam(seen[0].lParam), 40);
    EXPECT_EQ(PlatGetXLParam(seen[1].lParam), 11);
    EXPECT_EQ(PlatGetYLParam(seen[1].lParam), 12);
    PlatPoint pos;
    PlatGetCursorPos(rec.window, &pos);
    // The cursor position is also mapped, and reflects the press, the last event.
    EXPECT_EQ(pos.x, 11);
}

TEST_F(PlatInputTest, HoverAndLeaveFireOnlyWhileArmed)
{
    Motion(50, 50);
    // A leave with nothing armed posts no WM_MOUSELEAVE.
    Window(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(rec.Drain().size(), 1u); // the move only: nothing armed

    // Armed with no delay the hover is due at once; it fires once.
    ASSERT_TRUE(PlatTrackMouseEvent(rec.window, TME_HOVER | TME_LEAVE, 0));
    Motion(51, 49); // within the 4x4 square
    auto seen = rec.Drain();
    EXPECT_TRUE(HasMessage(seen, WM_MOUSEHOVER));
    EXPECT_TRUE(rec.Drain().empty());

    // A hover that is not yet due does not fire; a leave fires and disarms both.
    ASSERT_TRUE(PlatTrackMouseEvent(rec.window, TME_HOVER, 60000));
    Window(SDL_WINDOWEVENT_LEAVE);
    seen = rec.Drain();
    EXPECT_EQ(MessagesOf(seen), std::vector<std::uint32_t>{WM_MOUSELEAVE});
    // The first leave disarmed tracking, so a second leave posts nothing.
    Window(SDL_WINDOWEVENT_LEAVE);
    EXPECT_TRUE(rec.Drain().empty());

    // Cancelling disarms.
    ASSERT_TRUE(PlatTrackMouseEvent(rec.window, TME_HOVER, 0));
    // Arming and then cancelling posts no message of its own.
    ASSERT_TRUE(PlatTrackMouseEvent(rec.window, TME_HOVER | TME_CANCEL, 0));
    EXPECT_TRUE(rec.Drain().empty());
}

TEST_F(PlatInputTest, WindowEventsBecomeWindowMessages)
{
    struct Case
    {
        Uint8 event;
        int d1, d2;
        std::vector<std::uint32_t> messages;
        WPARAM firstWParam;
    };
    // The layer keeps the focus state, so a second gain posts nothing. On a gain, WM_ACTIVATEAPP's
    // wParam is 1. A size change reports SIZE_RESTORED, with the width in the low word and the
    // height in the high word of lParam.
    const std::vector<Case> cases = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, {WM_ACTIVATEAPP, WM_ACTIVATE}, 1},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, {}, 0}, // no change, no message
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, {WM_ACTIVATEAPP, WM_ACTIVATE}, 0},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, {WM_SIZE}, SIZE_MINIMIZED},
        {SDL_WINDOWEVENT_RESTORED, 0, 0, {WM_SIZE}, SIZE_RESTORED},
        {SDL_WINDOWEVENT_MAXIMIZED, 0, 0, {WM_SIZE}, SIZE_MAXIMIZED},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 300, 150, {WM_SIZE}, SIZE_RESTORED},
        {SDL_WINDOWEVENT_EXPOSED, 0, 0, {WM_PAINT}, 0},
        {SDL_WINDOWEVENT_CLOSE, 0, 0, {WM_CLOSE}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.event));
        Window(c.event, c.d1, c.d2);
        const auto seen = rec.Drain();
        EXPECT_EQ(MessagesOf(seen), c.messages);
        if (!seen.empty())
        {
            EXPECT_EQ(seen[0].wParam, c.firstWParam);
        }
        if (c.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            EXPECT_EQ(PlatLoWord(seen[0].lParam), 300);
            EXPECT_EQ(PlatHiWord(seen[0].lParam), 150);
        }
        if (c.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            EXPECT_EQ(seen[1].wParam, WA_INACTIVE);
        }
    }
    // A display connection becomes WM_DISPLAYCHANGE. Its lParam low word is a width above zero and
    // its wParam is 32.
    SDL_Event ev{};
    ev.type = SDL_DISPLAYEVENT;
    ev.display.event = SDL_DISPLAYEVENT_CONNECTED;
    Push(ev);
    const auto seen = rec.Drain();
    ASSERT_EQ(MessagesOf(seen), std::vector<std::uint32_t>{WM_DISPLAYCHANGE});
    EXPECT_GT(PlatLoWord(seen[0].lParam), 0);
    EXPECT_EQ(seen[0].wParam, 32u);
}

// A window that moves or changes size under the resting pointer is told where the pointer now is
// in it, as the desktop tells it: no motion of the pointer says so (and a full-screen switch
// scales the picture around the pointer). The pointer is put into the shown window, then the
// window changes around it.
TEST_F(PlatInputTest, AWindowThatChangesUnderTheRestingPointerIsToldWhereThePointerIs)
{
    // Places the window at (100, 100) and shows it. The pointer is warped to client point (50,
    // 40), and the test waits until SDL gives the window mouse focus.
    SDL_Window* sdl = PlatGetSdlWindow(rec.window);
    ASSERT_TRUE(PlatSetWindowPosition(rec.window, 100, 100));
    PlatShowWindow(rec.window, SW_SHOW);
    // The waits drain between checks, so the events from showing and warping are taken off the
    // record while the test waits.
    const auto drain = [&] { rec.Drain(); };
    ASSERT_TRUE(TS50::test::WaitUntil([&] { return PlatIsWindowVisible(rec.window); }, drain));
    SDL_WarpMouseInWindow(sdl, 50, 40);
    ASSERT_TRUE(TS50::test::WaitUntil([&] { return SDL_GetMouseFocus() == sdl; }, drain));
    PlatPoint pointer{50, 40};
    // The pointer's place in screen coordinates, which stays fixed while the window changes around
    // it.
    ASSERT_TRUE(PlatClientToScreen(rec.window, &pointer));

    // The last move the window is told, once it tells the pointer's place in the window.
    const auto checkTold = [&]
    {
        PlatPoint expected{0, 0};
        LPARAM told = -1;
        const bool moved = TS50::test::WaitUntil(
            [&]
            {
                PlatPoint origin{0, 0};
                PlatClientToScreen(rec.window, &origin);
                expected = PlatPoint{pointer.x - origin.x, pointer.y - origin.y};
                return told == PlatMakeLParam(expected.x, expected.y);
            },
            [&]
            {
                for (const RecordedMsg& m : rec.Drain())
                    if (m.message == WM_MOUSEMOVE)
                        told = m.lParam;
            });
        EXPECT_TRUE(moved) << "the pointer is at (" << expected.x << ", " << expected.y
                           << ") in the window; the last move told (" << PlatGetXLParam(told)
                           << ", " << PlatGetYLParam(told) << ")";
    };
    {
        SCOPED_TRACE("sized");
        // Changing the client size alone, with no pointer motion, must make the layer tell the
        // pointer's new place.
        ASSERT_TRUE(PlatSetClientSize(rec.window, 400, 300));
        checkTold();
    }
    {
        // A move by the desktop (the window manager placing a full-screen window) comes as
        // this event; the layer gets none for a move it asks for itself.
        SCOPED_TRACE("moved");
        ASSERT_TRUE(PlatSetWindowPosition(rec.window, 110, 105));
        // The position set just before posts no event of its own, so the test pushes the
        // SDL_WINDOWEVENT_MOVED event the desktop would send.
        Window(SDL_WINDOWEVENT_MOVED, 110, 105);
        checkTold();
    }
}

TEST_F(PlatInputTest, KeyboardGrabSwallowsTheSystemKeys)
{
    // Without the grab, a GUI key gives its one key-down.
    Key(true, SDL_SCANCODE_LGUI);
    EXPECT_EQ(rec.Drain().size(), 1u);
    ASSERT_TRUE(PlatSetKeyboardGrab(rec.window, true));
    // While grabbed, both GUI keys are swallowed and only the B key-down arrives.
    Key(true, SDL_SCANCODE_LGUI);
    Key(true, SDL_SCANCODE_RGUI);
    Key(true, SDL_SCANCODE_B);
    EXPECT_EQ(MessagesOf(rec.Drain()), std::vector<std::uint32_t>{WM_KEYDOWN});
    ASSERT_TRUE(PlatSetKeyboardGrab(rec.window, false));
    // Releasing the grab lets the GUI key through again.
    Key(true, SDL_SCANCODE_RGUI);
    EXPECT_EQ(rec.Drain().size(), 1u);
}

TEST_F(PlatInputTest, TerminationSignalPostsQuit)
{
    // Raising SIGTERM or SIGINT must post WM_QUIT with exit code 0 instead of ending the test
    // process.
    for (int sig : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(sig);
        ASSERT_EQ(std::raise(sig), 0);
        const auto seen = rec.Drain();
        ASSERT_EQ(MessagesOf(seen), std::vector<std::uint32_t>{WM_QUIT});
        EXPECT_EQ(seen[0].wParam, 0u);
    }
}
