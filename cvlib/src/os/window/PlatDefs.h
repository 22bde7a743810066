// Basic types, message numbers, key codes and parameter packing of the window layer.
//
// The engine's input tables and window procedures are written against the classic desktop
// message model, so the numbers (message ids, virtual-key codes, mouse-key flags, hit-test
// values, show commands) are the well-known ones; the names of types and functions are ours.
#pragma once

#include <cstdint>

// Message parameters and results: pointer-sized, like the model they follow.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window of this layer. Opaque; valid from PlatCreateWindow to PlatDestroyWindow.
struct PlatWindowData;
using PlatWindow = PlatWindowData*;

// Window procedure: receives every message dispatched or sent to its window.
using PlatWndProc = LRESULT (*)(PlatWindow window, std::uint32_t message, WPARAM wParam,
                                LPARAM lParam);

struct PlatPoint
{
    int x = 0;
    int y = 0;
};

// Width is right minus left and Height is bottom minus top: left 10 and right 30 give a width of
// 20. An inverted rectangle gives a negative size, since nothing here checks the order.
struct PlatRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// ---- messages -----------------------------------------------------------------------------
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
// Its wParam holds one of the SIZE_ values below.
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr std::uint32_t WM_NCHITTEST = 0x0084;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_SYSCHAR = 0x0106;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr std::uint32_t WM_MENUCHAR = 0x0120;
// Mouse messages carry the MK_ flags in wParam and the position in lParam, read back with
// PlatGetXLParam and PlatGetYLParam.
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The signed delta sits in the high word of wParam, read with PlatGetWheelDelta.
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
// The high word of wParam tells which extra button it was (XBUTTON1 or XBUTTON2); the low word
// holds the MK_ flags.
constexpr std::uint32_t WM_XBUTTONDOWN = 0x020B;
constexpr std::uint32_t WM_XBUTTONUP = 0x020C;
constexpr std::uint32_t WM_XBUTTONDBLCLK = 0x020D;
constexpr std::uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr std::uint32_t WM_EXITMENULOOP = 0x0212;
constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
constexpr std::uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr std::uint32_t WM_MOUSEHOVER = 0x02A1;
constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
// Messages of a program's own are numbered from WM_USER or WM_APP upward, so they stay clear of
// the numbers above.
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_APP = 0x8000;

// WM_SIZE wParam
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE wParam (low word)
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
// Read with PlatLoWord, since only the low word holds these values.
constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse-key flags in the wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
// Each flag is a single bit, so flags combine: left and right buttons held together give 0x0003.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// Extra-button number in the high word of the WM_XBUTTON* wParam.
constexpr unsigned XBUTTON1 = 0x0001;
constexpr unsigned XBUTTON2 = 0x0002;
// One notch of the wheel.
constexpr int WHEEL_DELTA = 120;

// Hit-test answers (WM_NCHITTEST).
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
// The borders and corners from HTLEFT to HTBOTTOMRIGHT run consecutively from 10 to 17, so a range
// test covers them all.
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// System commands (WM_SYSCOMMAND wParam, masked with 0xFFF0).
constexpr WPARAM SC_SIZE = 0xF000;
// Mask before comparing: 0xF012 & 0xFFF0 gives 0xF010, which is SC_MOVE.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr LRESULT MNC_CLOSE = 1;
// Values of WM_POWERBROADCAST's wParam.
constexpr WPARAM PBT_APMQUERYSUSPEND = 0;
constexpr WPARAM PBT_APMRESUMESUSPEND = 7;

// Show commands (PlatShowWindow, placements).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// SW_MAXIMIZE and SW_SHOWMAXIMIZED share one value, so a switch over show commands can list only
// one of them as a case.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// PlatPeekMessage options.
constexpr unsigned PM_NOREMOVE = 0;
// With PM_NOREMOVE a peeked message stays in the queue; with PM_REMOVE it is taken out.
constexpr unsigned PM_REMOVE = 1;

// PlatTrackMouseEvent flags.
constexpr unsigned TME_HOVER = 0x00000001;
constexpr unsigned TME_LEAVE = 0x00000002;
// TME_CANCEL is the top bit and combines with the others: TME_CANCEL | TME_LEAVE is 0x80000002.
constexpr unsigned TME_CANCEL = 0x80000000;
constexpr unsigned HOVER_DEFAULT = 0xFFFFFFFF;

// ---- virtual-key codes ----------------------------------------------------------------------
// Letters and digits are their upper-case ASCII codes ('A' to 'Z', '0' to '9').
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
// These three name either side of the key; the left and right codes further down tell the two
// sides apart.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// VK_MENU is the Alt key.
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
// VK_PRIOR and VK_NEXT are Page Up and Page Down.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_SLEEP = 0x5F;
// The keypad digits are consecutive: VK_NUMPAD0 + 7 is VK_NUMPAD7 (0x67).
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive: VK_F13 is VK_F1 + 12. The keys from F14 up to VK_F24 follow
// in steps of one without names here.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_F13 = 0x7C;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// The numbered VK_OEM_ codes are punctuation keys whose character depends on the keyboard layout.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

// ---- parameter packing ----------------------------------------------------------------------
constexpr std::uint16_t PlatLoWord(std::uintptr_t v)
{
    // Keeps the low 16 bits; every higher bit is dropped.
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t PlatHiWord(std::uintptr_t v)
{
    // Only bits 16 to 31 count: 0x000100020003 gives 0x0002, and bits above 31 of a 64-bit value
    // are ignored.
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
constexpr LPARAM PlatMakeLParam(int lo, int hi)
{
    // Each half is cut to 16 bits, and the 32-bit result is sign-extended through int32, so lo -1
    // and hi -1 give 0xFFFFFFFF, which becomes -1. PlatGetXLParam and PlatGetYLParam read back
    // coordinates from -32768 to 32767.
    return static_cast<LPARAM>(
        static_cast<std::int32_t>((static_cast<std::uint32_t>(lo) & 0xFFFF) |
                                  ((static_cast<std::uint32_t>(hi) & 0xFFFF) << 16)));
}
constexpr WPARAM PlatMakeWParam(int lo, int hi)
{
    // No sign extension here: lo 1 and hi -120 give 0xFF880001, which PlatGetWheelDelta reads back
    // as -120.
    return (static_cast<WPARAM>(lo) & 0xFFFF) | ((static_cast<WPARAM>(hi) & 0xFFFF) << 16);
}
// Signed coordinates of a mouse message's lParam.
constexpr int PlatGetXLParam(LPARAM l)
{
    // The low word is read as signed 16-bit, so a position left of the window comes back negative:
    // 0xFFFB gives -5.
    return static_cast<std::int16_t>(PlatLoWord(static_cast<std::uintptr_t>(l)));
}
constexpr int PlatGetYLParam(LPARAM l)
{
    return static_cast<std::int16_t>(PlatHiWord(static_cast<std::uintptr_t>(l)));
}
// Signed wheel delta in the high word of WM_MOUSEWHEEL's wParam.
constexpr int PlatGetWheelDelta(WPARAM w)
{
    // Reads the high word as signed: 0xFF88 becomes -120, one WHEEL_DELTA notch in the negative
    // direction.
    return static_cast<std::int16_t>(PlatHiWord(w));
}

// Key-message lParam: repeat count (bits 0-15), scan code (16-23), extended key (24),
// Alt held (29), key was down before (30), key is being released (31).
constexpr LPARAM kPlatKeyExtended = LPARAM(1) << 24;
constexpr LPARAM kPlatKeyAltDown = LPARAM(1) << 29;
constexpr LPARAM kPlatKeyWasDown = LPARAM(1) << 30;
// Test a key lParam against these masks with &; PlatMakeKeyLParam sets the same bits.
constexpr LPARAM kPlatKeyReleased = LPARAM(1) << 31;
constexpr LPARAM PlatMakeKeyLParam(int repeat, int scanCode, bool extended, bool altDown,
                                   bool wasDown, bool released)
{
    // Each field is masked to its width before shifting, so a repeat above 65535 or a scan code
    // above 255 loses its high bits instead of spilling into the next field. Repeat 1, scan code
    // 0x1E, was-down and released give 0xC01E0001. That value stays positive in a 64-bit LPARAM,
    // because the unsigned 32-bit result is widened without sign extension, unlike in
    // PlatMakeLParam.
    return static_cast<LPARAM>((static_cast<std::uint32_t>(repeat) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(scanCode) & 0xFF) << 16) |
                               (extended ? 1u << 24 : 0u) | (altDown ? 1u << 29 : 0u) |
                               (wasDown ? 1u << 30 : 0u) | (released ? 1u << 31 : 0u));
}
