/*
 * Translates SDL keyboard, text, mouse, window and display events into window messages queued on
 * the library's windows, and keeps the input state that the query functions at the end read back.
 * PlatTranslateSdlEvent hands each event to a translator. The translator finds the target window
 * in the registry, updates the shared InputState and the atomic cursor position, and then calls
 * PlatQueueMessage. Registry lookups happen under PlatRegistryLock, while messages are queued and
 * mapper callbacks are run after the lock is released. Hover messages fire only from
 * PlatInputIdle. PlatInputForgetWindow clears every stored window pointer that refers to the given
 * window.
 */
#include "os/window/PlatInput.h"

#include "os/window/PlatDisplay.h"

#include "os/window/PlatInternal.h"
#include "os/window/PlatLog.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
// Result of MapKey: the virtual key, the low byte of the scan code, and whether the value carried
// the extended mark.
struct KeyInfo
{
    int vk = 0;
    int scan = 0; // PC scan code (set 1)
    bool extended = false;
};

// State written by the translator on the video thread.
struct InputState
{
    // Down state per virtual key, written by TranslateKey and TranslateButton and cleared
    // wholesale when a window loses focus.
    bool keys[256] = {};
    // SDL modifier mask from the latest key event; PlatIsKeyDown answers Shift, Ctrl and Alt from
    // this, not from keys.
    Uint16 mods = 0;
    Uint32 buttons = 0; // SDL_BUTTON masks
    // Capture, keyboard grab and focus holders; PlatInputForgetWindow resets each, and capture and
    // focus are checked with PlatIsWindow before being handed out.
    PlatWindowData* capture = nullptr;
    PlatWindowData* grab = nullptr;
    PlatWindowData* focus = nullptr;
    // Mouse tracking.
    PlatWindowData* tracked = nullptr;
    // hoverArmed means a WM_MOUSEHOVER is still due for tracked, leaveArmed a WM_MOUSELEAVE; each
    // fires at most once per arming.
    bool hoverArmed = false;
    bool leaveArmed = false;
    unsigned hoverMs = 400;
    // Where and when the pointer last came to rest; PointerAt moves both when the pointer leaves
    // the square around the anchor.
    PlatPoint hoverAnchor;
    std::uint64_t hoverSince = 0;
    // Desktop mode seen last, for WM_DISPLAYCHANGE on a change noticed at focus gain.
    int desktopW = 0, desktopH = 0, desktopBpp = 0;
};
InputState g_in;
std::atomic<int> g_cursorX{0}, g_cursorY{0};

constexpr unsigned kDefaultHoverMs = 400;
constexpr int kHoverHalfSide = 2; // a 4x4 pixel square around the anchor

// Scan codes of the keys that have one on a PC keyboard; 0x100 marks an extended key.
int ScanCode(SDL_Scancode sc)
{
    static const unsigned char kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return kLetters[sc - SDL_SCANCODE_A];
    // SDL orders the digit keys 1 to 9 then 0, so 1 yields 0x02 and 0 yields 0x02 + 9, which is
    // 0x0B.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return 0x02 + (sc - SDL_SCANCODE_1);
    // F1 to F10 are consecutive here; F11 and F12 are listed separately below.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return 0x3B + (sc - SDL_SCANCODE_F1);
    switch (sc)
    {
    case SDL_SCANCODE_ESCAPE:
        return 0x01;
    case SDL_SCANCODE_MINUS:
        return 0x0C;
    case SDL_SCANCODE_EQUALS:
        return 0x0D;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E;
    case SDL_SCANCODE_TAB:
        return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET:
        return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 0x1B;
    case SDL_SCANCODE_RETURN:
        return 0x1C;
    case SDL_SCANCODE_LCTRL:
        return 0x1D;
    case SDL_SCANCODE_SEMICOLON:
        return 0x27;
    case SDL_SCANCODE_APOSTROPHE:
        return 0x28;
    case SDL_SCANCODE_GRAVE:
        return 0x29;
    case SDL_SCANCODE_LSHIFT:
        return 0x2A;
    case SDL_SCANCODE_BACKSLASH:
        return 0x2B;
    case SDL_SCANCODE_COMMA:
        return 0x33;
    case SDL_SCANCODE_PERIOD:
        return 0x34;
    case SDL_SCANCODE_SLASH:
        return 0x35;
    case SDL_SCANCODE_RSHIFT:
        return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_LALT:
        return 0x38;
    case SDL_SCANCODE_SPACE:
        return 0x39;
    case SDL_SCANCODE_CAPSLOCK:
        return 0x3A;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return 0x145;
    case SDL_SCANCODE_SCROLLLOCK:
        return 0x46;
    case SDL_SCANCODE_KP_7:
        return 0x47;
    case SDL_SCANCODE_KP_8:
        return 0x48;
    case SDL_SCANCODE_KP_9:
        return 0x49;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4A;
    case SDL_SCANCODE_KP_4:
        return 0x4B;
    case SDL_SCANCODE_KP_5:
        return 0x4C;
    case SDL_SCANCODE_KP_6:
        return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4E;
    case SDL_SCANCODE_KP_1:
        return 0x4F;
    case SDL_SCANCODE_KP_2:
        return 0x50;
    case SDL_SCANCODE_KP_3:
        return 0x51;
    case SDL_SCANCODE_KP_0:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x53;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 0x56;
    case SDL_SCANCODE_F11:
        return 0x57;
    case SDL_SCANCODE_F12:
        return 0x58;
    case SDL_SCANCODE_KP_ENTER:
        return 0x11C;
    case SDL_SCANCODE_RCTRL:
        return 0x11D;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x135;
    case SDL_SCANCODE_PRINTSCREEN:
        return 0x137;
    case SDL_SCANCODE_RALT:
        return 0x138;
    case SDL_SCANCODE_PAUSE:
        return 0x45;
    case SDL_SCANCODE_HOME:
        return 0x147;
    case SDL_SCANCODE_UP:
        return 0x148;
    case SDL_SCANCODE_PAGEUP:
        return 0x149;
    case SDL_SCANCODE_LEFT:
        return 0x14B;
    case SDL_SCANCODE_RIGHT:
        return 0x14D;
    case SDL_SCANCODE_END:
        return 0x14F;
    case SDL_SCANCODE_DOWN:
        return 0x150;
    case SDL_SCANCODE_PAGEDOWN:
        return 0x151;
    case SDL_SCANCODE_INSERT:
        return 0x152;
    case SDL_SCANCODE_DELETE:
        return 0x153;
    case SDL_SCANCODE_LGUI:
        return 0x15B;
    case SDL_SCANCODE_RGUI:
        return 0x15C;
    case SDL_SCANCODE_APPLICATION:
        return 0x15D;
    // MapKey turns this 0 into scan 0, not extended.
    default:
        return 0;
    }
}

int VirtualKey(const SDL_Keysym& key)
{
    const SDL_Scancode sc = key.scancode;
    // Letters follow the keyboard layout, like the virtual keys they stand for.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z)
        return 'A' + (key.sym - SDLK_a);
    // Reached when the layout gives no Latin letter for a letter position, so such keys still get
    // a letter by their place.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    // Digits and function keys go by position only, whatever the layout maps them to.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0)
        return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return VK_F13 + (sc - SDL_SCANCODE_F13);
    // The keypad's digit keys move the caret while Num Lock is off.
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (sc)
    {
    case SDL_SCANCODE_KP_0:
        return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return numLock ? VK_NUMPAD1 : VK_END;
    case SDL_SCANCODE_KP_2:
        return numLock ? VK_NUMPAD2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return numLock ? VK_NUMPAD3 : VK_NEXT;
    case SDL_SCANCODE_KP_4:
        return numLock ? VK_NUMPAD4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return numLock ? VK_NUMPAD5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return numLock ? VK_NUMPAD6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return numLock ? VK_NUMPAD7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
        return numLock ? VK_NUMPAD8 : VK_UP;
    case SDL_SCANCODE_KP_9:
        return numLock ? VK_NUMPAD9 : VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_KP_COMMA:
        return VK_SEPARATOR;
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    // SDL's backslash and non-US hash positions both yield VK_OEM_5.
    case SDL_SCANCODE_NONUSHASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    // Left and right Ctrl, Shift and Alt collapse to one virtual key each, so keys cannot tell the
    // sides apart; only the GUI keys keep separate codes.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    case SDL_SCANCODE_SLEEP:
        return VK_SLEEP;
    case SDL_SCANCODE_HELP:
        return VK_HELP;
    case SDL_SCANCODE_SELECT:
        return VK_SELECT;
    case SDL_SCANCODE_EXECUTE:
        return VK_EXECUTE;
    // TranslateKey drops a key with virtual key 0 after updating mods.
    default:
        return 0;
    }
}

KeyInfo MapKey(const SDL_Keysym& key)
{
    KeyInfo info;
    info.vk = VirtualKey(key);
    const int scan = ScanCode(key.scancode);
    // Splits ScanCode's value: 0x148 gives scan 0x48 with extended true, and 0x1C gives scan 0x1C
    // with extended false.
    info.scan = scan & 0xFF;
    info.extended = (scan & 0x100) != 0;
    return info;
}

PlatWindowData* WindowById(Uint32 id)
{
    // The lock is held across all three searches, so the window returned is live at the moment it
    // is chosen.
    auto lock = PlatRegistryLock();
    // First choice is the window whose SDL id matches; windows being destroyed never count.
    for (PlatWindowData* w : PlatLiveWindowsLocked())
        if (w->sdlId == id && !w->destroying)
            return w;
    // Events without a window (or of a window already gone) go to the focus window.
    if (PlatIsLiveLocked(g_in.focus))
        return g_in.focus;
    // Last resort is the first live window owned by the calling thread.
    for (PlatWindowData* w : PlatLiveWindowsLocked())
        if (w->owner == std::this_thread::get_id() && !w->destroying)
            return w;
    return nullptr;
}

void MapPoint(PlatWindowData* window, int* x, int* y)
{
    PlatPointMapper mapper = nullptr;
    void* context = nullptr;
    {
        auto lock = PlatRegistryLock();
        if (PlatIsLiveLocked(window))
        {
            mapper = window->mapper;
            context = window->mapperContext;
        }
    }
    // The callback and context are copied under the lock and called after it is released, so the
    // mapper never runs with the registry locked; with no live window or no mapper, the point
    // stays as SDL gave it.
    if (mapper)
        mapper(context, x, y);
}

// Reads buttons and modifiers as last recorded, so a caller that updates g_in.buttons first gets
// the new state in the flags.
WPARAM MouseKeys()
{
    WPARAM flags = 0;
    if (g_in.buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (g_in.buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (g_in.buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    if (g_in.buttons & SDL_BUTTON_X1MASK)
        flags |= MK_XBUTTON1;
    if (g_in.buttons & SDL_BUTTON_X2MASK)
        flags |= MK_XBUTTON2;
    if (g_in.mods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (g_in.mods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// Records the pointer position of a mouse event; returns the mapped position as lParam.
LPARAM PointerAt(PlatWindowData* window, int x, int y)
{
    MapPoint(window, &x, &y);
    g_cursorX.store(x);
    g_cursorY.store(y);
    // Moving more than kHoverHalfSide pixels on either axis restarts the hover wait: with the
    // anchor at (100,100), (102,98) keeps the timer and (103,100) resets it to now.
    if (g_in.hoverArmed && window == g_in.tracked &&
        (std::abs(x - g_in.hoverAnchor.x) > kHoverHalfSide ||
         std::abs(y - g_in.hoverAnchor.y) > kHoverHalfSide))
    {
        g_in.hoverAnchor = PlatPoint{x, y};
        g_in.hoverSince = PlatNowMs();
    }
    return PlatMakeLParam(x, y);
}

// Characters the keyboard gives for keys that produce no text input: the control codes.
int ControlChar(int vk, Uint16 mods)
{
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    switch (vk)
    {
    case VK_BACK:
        return ctrl ? 0x7F : 8;
    case VK_TAB:
        return ctrl ? 0 : 9;
    case VK_RETURN:
        return ctrl ? 10 : 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    // Ctrl with a letter gives its place in the alphabet: Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26.
    if (ctrl && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    return 0;
}

void TranslateKey(const SDL_KeyboardEvent& ev)
{
    const bool down = ev.type == SDL_KEYDOWN;
    // The GUI keys are dropped before mods or keys change, so while grabbed they leave no trace in
    // the key state.
    if (g_in.grab &&
        (ev.keysym.scancode == SDL_SCANCODE_LGUI || ev.keysym.scancode == SDL_SCANCODE_RGUI))
        return; // swallowed while the keyboard is grabbed
    const KeyInfo key = MapKey(ev.keysym);
    // Modifiers are taken from every event that gets this far, even one whose key has no virtual
    // key.
    g_in.mods = ev.keysym.mod;
    if (key.vk == 0)
        return;
    // The old state lets a second press of a key still down count as a repeat even when SDL does
    // not mark it so.
    const bool wasDown = g_in.keys[key.vk];
    g_in.keys[key.vk] = down;
    // The key state above is already updated even if no window takes the event.
    PlatWindowData* window = WindowById(ev.windowID);
    if (!window)
        return;
    const bool alt = (ev.keysym.mod & KMOD_ALT) != 0;
    // Alt combinations and F10 are system keys; so is the release of Alt itself.
    const bool system = alt || key.vk == VK_F10 || (!down && key.vk == VK_MENU);
    const std::uint32_t message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 29 says Alt is held, on the release as well: the release of Alt+Enter must be told
    // apart from a plain Enter release. Alt's own release comes with Alt already up.
    const LPARAM lParam = PlatMakeKeyLParam(1, key.scan, key.extended, alt,
                                            down ? (ev.repeat != 0 || wasDown) : true, !down);
    // In the lParam built above, the fifth argument is true for any release and for a press of a
    // key already down, and the sixth is true only on release.
    PlatQueueMessage(window, message, static_cast<WPARAM>(key.vk), lParam);
    // Keys that give no text input still get a WM_CHAR: Ctrl+C queues WM_KEYDOWN for 'C' and then
    // WM_CHAR 3 with the same lParam; with Alt held none is sent.
    if (down && !alt)
        if (int ch = ControlChar(key.vk, ev.keysym.mod))
            PlatQueueMessage(window, WM_CHAR, static_cast<WPARAM>(ch), lParam);
}

// Text input arrives as UTF-8; the game reads UTF-16 units, so characters outside the
// basic plane come as a surrogate pair. Malformed sequences are skipped.
void TranslateText(const SDL_TextInputEvent& ev)
{
    PlatWindowData* window = WindowById(ev.windowID);
    if (!window)
        return;
    const auto* s = reinterpret_cast<const unsigned char*>(ev.text);
    // strnlen keeps the scan inside the event's buffer even if it holds no terminator.
    const std::size_t n = strnlen(ev.text, sizeof ev.text);
    for (std::size_t i = 0; i < n;)
    {
        const unsigned char c = s[i];
        std::uint32_t cp = 0;
        int len = 0;
        // The lead byte fixes the length and keeps its payload bits; a stray continuation byte or
        // a byte from 0xF8 up is skipped on its own.
        if (c < 0x80)
            cp = c, len = 1;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, len = 3;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, len = 4;
        else
        {
            ++i;
            continue;
        }
        // A sequence cut off by the end of the buffer ends the whole event, and the bytes left are
        // dropped.
        if (i + len > n)
            break;
        bool ok = true;
        // Bad continuation bytes are still folded in, but ok then rejects the sequence as a whole.
        for (int k = 1; k < len; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // kMin rejects overlong forms: C0 80 decodes to 0, below 0x80, and is skipped one byte at
        // a time; surrogate values and values past 0x10FFFF are refused too.
        static const std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            ++i;
            continue;
        }
        i += std::size_t(len);
        // U+1F600 becomes 0xF600 after the subtraction, then 0xD83D (0xD800 + 0x3D) followed by
        // 0xDE00 (0xDC00 + 0x200).
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            PlatQueueMessage(window, WM_CHAR, 0xD800 + (cp >> 10), 1);
            PlatQueueMessage(window, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        }
        else
        {
            PlatQueueMessage(window, WM_CHAR, cp, 1);
        }
    }
}

void TranslateButton(const SDL_MouseButtonEvent& ev)
{
    PlatWindowData* window = WindowById(ev.windowID);
    const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
    const Uint32 mask = SDL_BUTTON(ev.button);
    // Button state changes before MouseKeys is read below, so a press includes its own button in
    // wParam and a release leaves it out.
    g_in.buttons = down ? (g_in.buttons | mask) : (g_in.buttons & ~mask);
    // SDL numbers left, middle, right, X1 and X2 as 1 to 5, which is the order of kVk; index 0 is
    // unused.
    if (ev.button >= 1 && ev.button <= 5)
    {
        static const int kVk[6] = {0, VK_LBUTTON, VK_MBUTTON, VK_RBUTTON, VK_XBUTTON1, VK_XBUTTON2};
        g_in.keys[kVk[ev.button]] = down;
    }
    // Button state is kept even when no window takes the event.
    if (!window)
        return;
    const LPARAM pos = PointerAt(window, ev.x, ev.y);
    // Every second click of a series is a double click.
    const bool dbl = down && ev.clicks >= 2 && ev.clicks % 2 == 0;
    std::uint32_t message = 0;
    WPARAM wParam = MouseKeys();
    switch (ev.button)
    {
    case SDL_BUTTON_LEFT:
        message = !down ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        message = !down ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        message = !down ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        break;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2:
        message = !down ? WM_XBUTTONUP : dbl ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN;
        // The X button id is packed next to the key flags, which go in the first argument.
        wParam =
            PlatMakeWParam(int(wParam), ev.button == SDL_BUTTON_X1 ? int(XBUTTON1) : int(XBUTTON2));
        break;
    // Other button numbers update state but queue nothing.
    default:
        return;
    }
    PlatQueueMessage(window, message, wParam, pos);
}

void TranslateWheel(const SDL_MouseWheelEvent& ev)
{
    PlatWindowData* window = WindowById(ev.windowID);
    // An event with no vertical steps sends nothing.
    if (!window || ev.y == 0)
        return;
    int delta = ev.y * WHEEL_DELTA;
    // Flipped devices report reversed steps; negating restores the usual direction.
    if (ev.direction == SDL_MOUSEWHEEL_FLIPPED)
        delta = -delta;
    // The delta goes into a signed 16-bit half of wParam, so a step count whose product passes the
    // range is cut to 32767 or -32768.
    delta = delta > 32767 ? 32767 : delta < -32768 ? -32768 : delta;
    // The position is the last recorded pointer, not a value from the wheel event.
    const LPARAM pos = PlatMakeLParam(g_cursorX.load(), g_cursorY.load());
    PlatQueueMessage(window, WM_MOUSEWHEEL, PlatMakeWParam(int(MouseKeys()), delta), pos);
}

// Reads display 0 only, and leaves the outputs untouched when that fails.
bool DesktopMode(int* w, int* h, int* bpp)
{
    PlatDisplayMode mode;
    if (!PlatGetDesktopMode(0, &mode))
        return false;
    *w = mode.width;
    *h = mode.height;
    *bpp = mode.bitsPerPixel;
    return true;
}

void PostDisplayChange()
{
    int w = 0, h = 0, bpp = 0;
    if (!DesktopMode(&w, &h, &bpp))
        return;
    // Recorded before any message goes out, so the next focus gain compares against this mode.
    g_in.desktopW = w, g_in.desktopH = h, g_in.desktopBpp = bpp;
    // Targets are gathered under the lock and messaged after it is released; only windows owned by
    // the calling thread are told.
    std::vector<PlatWindowData*> windows;
    {
        auto lock = PlatRegistryLock();
        for (PlatWindowData* win : PlatLiveWindowsLocked())
            if (win->owner == std::this_thread::get_id() && !win->destroying)
                windows.push_back(win);
    }
    for (PlatWindowData* win : windows)
        PlatQueueMessage(win, WM_DISPLAYCHANGE, WPARAM(bpp), PlatMakeLParam(w, h));
}

// A window that changes place or size under the pointer gets a WM_MOUSEMOVE with where the
// pointer now is in it, as the desktop sends one. Without it the program keeps the place of the
// last motion, which a full-screen switch makes wrong twice over: the picture is scaled anew
// around a resting pointer, and the motions sent while the window changes are measured from
// the window's place before the change.
void ReportPointerAfterChange(PlatWindowData* window)
{
    // Only the window SDL reports the pointer over gets the message.
    if (SDL_GetMouseFocus() != window->sdl)
        return;
    int pointerX = 0, pointerY = 0, left = 0, top = 0, width = 0, height = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    SDL_GetWindowPosition(window->sdl, &left, &top);
    SDL_GetWindowSize(window->sdl, &width, &height);
    // Global pointer minus window origin: a pointer at (500,400) over a window at (100,50) gives
    // (400,350), which must lie inside the window's size.
    const int x = pointerX - left, y = pointerY - top;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // PointerAt maps and stores the point and may restart the hover wait, just as a real motion
    // would.
    PlatQueueMessage(window, WM_MOUSEMOVE, MouseKeys(), PointerAt(window, x, y));
}

void TranslateWindowEvent(const SDL_WindowEvent& ev)
{
    // Unlike WindowById there is no fallback, so events of unknown or dying windows are dropped.
    PlatWindowData* window = nullptr;
    {
        auto lock = PlatRegistryLock();
        for (PlatWindowData* w : PlatLiveWindowsLocked())
            if (w->sdlId == ev.windowID && !w->destroying)
                window = w;
    }
    if (!window)
        return;
    int w = 0, h = 0;
    // The current size feeds the maximize and restore messages below.
    SDL_GetWindowSize(window->sdl, &w, &h);
    switch (ev.event)
    {
    case SDL_WINDOWEVENT_EXPOSED:
        PlatInvalidateWindow(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // A clip that covered the whole client area follows it to the new size; any other clip is
        // left as it was set.
        if (window->clipToClient)
        {
            const SDL_Rect whole{0, 0, ev.data1, ev.data2};
            SDL_SetWindowMouseRect(window->sdl, &whole);
        }
        const bool maximized = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
        PlatQueueMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         PlatMakeLParam(ev.data1, ev.data2));
        // The synthetic WM_MOUSEMOVE follows WM_SIZE, so the pointer is reported against the new
        // size.
        ReportPointerAfterChange(window);
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        ReportPointerAfterChange(window);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        PlatQueueMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        PlatQueueMessage(window, WM_SIZE, SIZE_MAXIMIZED, PlatMakeLParam(w, h));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        PlatQueueMessage(window, WM_SIZE, SIZE_RESTORED, PlatMakeLParam(w, h));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Only an armed leave for the tracked window sends a message, and it disarms hover as
        // well.
        if (g_in.leaveArmed && g_in.tracked == window)
        {
            g_in.leaveArmed = g_in.hoverArmed = false;
            PlatQueueMessage(window, WM_MOUSELEAVE, 0, 0);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    {
        const bool gained = ev.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        // A repeated focus event for the state already held sends nothing.
        if (window->focused == gained)
            break;
        window->focused = gained;
        if (gained)
            g_in.focus = window;
        else
        {
            if (g_in.focus == window)
                g_in.focus = nullptr;
            // Keys released while another program had the focus must not stay down.
            std::memset(g_in.keys, 0, sizeof g_in.keys);
            g_in.mods = 0;
        }
        PlatQueueMessage(window, WM_ACTIVATEAPP, gained ? 1 : 0, 0);
        PlatQueueMessage(window, WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
        // A desktop mode changed while the game was in the background shows up here.
        int dw = 0, dh = 0, bpp = 0;
        // A desktopW of 0 means no baseline yet, so nothing is compared; any change in width,
        // height or depth re-reads the mode and broadcasts it.
        if (gained && DesktopMode(&dw, &dh, &bpp) && g_in.desktopW &&
            (dw != g_in.desktopW || dh != g_in.desktopH || bpp != g_in.desktopBpp))
            PostDisplayChange();
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        PlatQueueMessage(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}
} // namespace

void PlatTranslateSdlEvent(const SDL_Event& event)
{
    // Records the baseline desktop mode on the first event; if the read fails, it is tried again
    // on the next event.
    if (g_in.desktopW == 0)
        DesktopMode(&g_in.desktopW, &g_in.desktopH, &g_in.desktopBpp);
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        // Motion needs a window; PointerAt stores the position before the message is queued.
        if (PlatWindowData* window = WindowById(event.motion.windowID))
        {
            const LPARAM pos = PointerAt(window, event.motion.x, event.motion.y);
            PlatQueueMessage(window, WM_MOUSEMOVE, MouseKeys(), pos);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_DISPLAYEVENT:
        // Any display event, whatever its kind, re-reads display 0 and tells this thread's
        // windows.
        PostDisplayChange();
        break;
    case SDL_QUIT:
        // The close button arrives as SDL_WINDOWEVENT_CLOSE; SDL_QUIT comes from SIGINT or
        // SIGTERM, and a logout must not wait on the game's quit menu.
        PlatPostQuitMessage(0);
        break;
    default:
        break;
    }
}

void PlatInputIdle()
{
    // Hover fires only from here, so this must be called repeatedly; with nothing armed or the
    // window gone, it does nothing.
    if (!g_in.hoverArmed || !PlatIsWindow(g_in.tracked))
        return;
    // With hoverMs 400 and the pointer at rest since 1000 ms, the message is due from 1400 ms.
    if (PlatNowMs() - g_in.hoverSince < g_in.hoverMs)
        return;
    // Disarmed before queueing, so each arming gives at most one hover message.
    g_in.hoverArmed = false;
    PlatQueueMessage(g_in.tracked, WM_MOUSEHOVER, MouseKeys(),
                     PlatMakeLParam(g_cursorX.load(), g_cursorY.load()));
}

void PlatInputForgetWindow(PlatWindowData* window)
{
    if (g_in.capture == window)
    {
        // Capture is switched off in SDL too, not only forgotten.
        SDL_CaptureMouse(SDL_FALSE);
        g_in.capture = nullptr;
    }
    if (g_in.grab == window)
        g_in.grab = nullptr;
    if (g_in.focus == window)
        g_in.focus = nullptr;
    if (g_in.tracked == window)
    {
        g_in.tracked = nullptr;
        g_in.hoverArmed = g_in.leaveArmed = false;
    }
}

PlatPoint PlatCurrentCursorPos()
{
    return PlatPoint{g_cursorX.load(), g_cursorY.load()};
}

bool PlatIsKeyDown(int virtualKey)
{
    // Shift, Ctrl and Alt come from the modifier mask, true for either side; other keys come from
    // keys, and any value outside 1 to 255 reads as up.
    switch (virtualKey)
    {
    case VK_SHIFT:
        return (g_in.mods & KMOD_SHIFT) != 0;
    case VK_CONTROL:
        return (g_in.mods & KMOD_CTRL) != 0;
    case VK_MENU:
        return (g_in.mods & KMOD_ALT) != 0;
    default:
        return virtualKey > 0 && virtualKey < 256 && g_in.keys[virtualKey];
    }
}

bool PlatGetCursorPos(PlatWindow window, PlatPoint* point)
{
    // Only the window's liveness is checked; the position is the shared last one, whatever window
    // it was recorded for.
    if (!point || !PlatIsWindow(window))
        return false;
    *point = PlatCurrentCursorPos();
    return true;
}

bool PlatSetCursorPos(PlatWindow window, int x, int y)
{
    SDL_Window* sdl = nullptr;
    {
        auto lock = PlatRegistryLock();
        if (!PlatIsLiveLocked(window))
            return false;
        sdl = window->sdl;
    }
    // SDL gets the raw coordinates, while the stored cursor goes through the window's mapper, as
    // mouse events do.
    SDL_WarpMouseInWindow(sdl, x, y);
    MapPoint(window, &x, &y);
    g_cursorX.store(x);
    g_cursorY.store(y);
    return true;
}

PlatWindow PlatSetCapture(PlatWindow window)
{
    PlatWindow previous = PlatGetCapture();
    // A window that is not live leaves capture unchanged, and the old holder is still returned.
    if (!PlatIsWindow(window))
        return previous;
    SDL_CaptureMouse(SDL_TRUE);
    g_in.capture = window;
    return previous;
}

PlatWindow PlatReleaseCapture()
{
    PlatWindow previous = PlatGetCapture();
    // SDL capture is switched off only when a live window held it; the stored holder is cleared
    // either way.
    if (previous)
        SDL_CaptureMouse(SDL_FALSE);
    g_in.capture = nullptr;
    return previous;
}

PlatWindow PlatGetCapture()
{
    return PlatIsWindow(g_in.capture) ? g_in.capture : nullptr;
}

bool PlatClipCursor(PlatWindow window, const PlatRect* clientRect)
{
    std::vector<PlatWindowData*> windows;
    {
        auto lock = PlatRegistryLock();
        // A null window stands for every live window, which is only used to release clips.
        if (!window)
        {
            for (PlatWindowData* w : PlatLiveWindowsLocked())
                if (!w->destroying)
                    windows.push_back(w);
        }
        else if (PlatIsLiveLocked(window))
            windows.push_back(window);
        else
            return false;
    }
    // A null window or a null rectangle releases clipping on the chosen windows.
    if (!window || !clientRect)
    {
        for (PlatWindowData* w : windows)
        {
            w->clipToClient = false;
            SDL_SetWindowMouseRect(w->sdl, nullptr);
        }
        return true;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window->sdl, &w, &h);
    // clipToClient is set only when the rectangle matches the whole client area, such as 0,0 to
    // 800,600 on an 800x600 window, so that TranslateWindowEvent can resize that clip later.
    window->clipToClient = clientRect->left == 0 && clientRect->top == 0 &&
                           clientRect->Width() == w && clientRect->Height() == h;
    const SDL_Rect rect{clientRect->left, clientRect->top, clientRect->Width(),
                        clientRect->Height()};
    return SDL_SetWindowMouseRect(window->sdl, &rect) == 0;
}

bool PlatTrackMouseEvent(PlatWindow window, unsigned flags, unsigned hoverMs)
{
    if (!PlatIsWindow(window))
        return false;
    // Cancelling disarms only what the flags name, and only for the tracked window; it reports
    // success either way.
    if (flags & TME_CANCEL)
    {
        if (g_in.tracked == window)
        {
            if (flags & TME_HOVER)
                g_in.hoverArmed = false;
            if (flags & TME_LEAVE)
                g_in.leaveArmed = false;
        }
        return true;
    }
    // Switching to another window drops both requests made for the old one.
    if (g_in.tracked != window)
        g_in.hoverArmed = g_in.leaveArmed = false;
    g_in.tracked = window;
    if (flags & TME_HOVER)
    {
        g_in.hoverArmed = true;
        // HOVER_DEFAULT picks kDefaultHoverMs, and the wait is measured from the current pointer
        // position.
        g_in.hoverMs = hoverMs == HOVER_DEFAULT ? kDefaultHoverMs : hoverMs;
        g_in.hoverAnchor = PlatCurrentCursorPos();
        g_in.hoverSince = PlatNowMs();
    }
    if (flags & TME_LEAVE)
        g_in.leaveArmed = true;
    return true;
}

PlatWindow PlatSetFocus(PlatWindow window)
{
    PlatWindow previous = PlatGetFocus();
    SDL_Window* sdl = nullptr;
    {
        auto lock = PlatRegistryLock();
        if (!PlatIsLiveLocked(window))
            return previous;
        sdl = window->sdl;
    }
    // Only asks SDL; g_in.focus changes when SDL reports the focus gain, so PlatGetFocus may still
    // name the old window right after.
    SDL_SetWindowInputFocus(sdl);
    return previous;
}

PlatWindow PlatGetFocus()
{
    return PlatIsWindow(g_in.focus) ? g_in.focus : nullptr;
}

bool PlatSetKeyboardGrab(PlatWindow window, bool on)
{
    SDL_Window* sdl = nullptr;
    {
        auto lock = PlatRegistryLock();
        if (!PlatIsLiveLocked(window))
            return false;
        sdl = window->sdl;
    }
    SDL_SetWindowKeyboardGrab(sdl, on ? SDL_TRUE : SDL_FALSE);
    // Turning the grab off for a window that does not hold it leaves the current holder in place.
    g_in.grab = on ? window : (g_in.grab == window ? nullptr : g_in.grab);
    return true;
}
