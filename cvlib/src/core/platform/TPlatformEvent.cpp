/*
 * Converts between the window layer's virtual keys, the engine's key codes and display names.
 * TranslateVirtualKey maps navigation and modifier keys to the negative engine codes, numpad and
 * punctuation keys to ASCII characters, and F1 to F12 to the kKeyF1 range. Other keys pass through
 * unchanged. GetKeyName goes the other way, using the name table, a computed "F" name, or the
 * character itself.
 */
#include "core/platform/TPlatformEvent.h"

#include "os/window/PlatDefs.h"

namespace TS50
{

namespace
{

struct TKeyName
{
    int32_t code;
    const char* name;
};

constexpr TKeyName kKeyNames[] = {
    {kKeyBackspace, "Backspace"},
    {kKeyTab, "Tab"},
    {kKeyEnter, "Enter"},
    {kKeyEscape, "Escape"},
    {kKeyUp, "Up"},
    {kKeyDown, "Down"},
    {kKeyLeft, "Left"},
    {kKeyRight, "Right"},
    {kKeyPaste, "Paste"},
    {kKeyPageUp, "PageUp"},
    {kKeyPageDown, "PageDown"},
    {kKeyShift, "ShiftKey"},
    {kKeyControl, "ControlKey"},
    {kKeyAlt, "AltKey"},
    {kKeyDelete, "Delete"},
};

} // namespace

TString GetKeyName(int keyCode)
{
    // The table is checked first, so codes 8, 9, 13 and 27 get names instead of control
    // characters.
    for (const TKeyName& entry : kKeyNames)
    {
        if (entry.code == keyCode)
            return TString(entry.name);
    }
    if (keyCode >= kKeyF1 && keyCode <= kKeyF12)
        return TString::Format("F%d", keyCode - kKeyF1 + 1);
    // Only real code points have a text; the remaining negative codes are no keys.
    bool isCharacter =
        keyCode > 0 && keyCode <= 0x10FFFF && !(keyCode >= 0xD800 && keyCode <= 0xDFFF);
    return isCharacter ? TString(keyCode) : TString();
}

int TranslateVirtualKey(int virtualKey)
{
    switch (virtualKey)
    {
    case VK_SHIFT:
        return kKeyShift;
    case VK_CONTROL:
        return kKeyControl;
    case VK_MENU:
        return kKeyAlt;
    case VK_PRIOR:
        return kKeyPageUp;
    case VK_NEXT:
        return kKeyPageDown;
    case VK_LEFT:
        return kKeyLeft;
    case VK_UP:
        return kKeyUp;
    case VK_RIGHT:
        return kKeyRight;
    case VK_DOWN:
        return kKeyDown;
    case VK_INSERT:
        return kKeyPaste;
    case VK_DELETE:
        return kKeyDelete;
    case VK_MULTIPLY:
        // Numpad operators give the same characters as the main-keyboard keys, so VK_ADD and
        // VK_OEM_PLUS cannot be told apart afterwards. VK_SEPARATOR gives a newline.
        return '*';
    case VK_ADD:
        return '+';
    case VK_SEPARATOR:
        return '\n';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    case VK_OEM_1:
        // The OEM keys map to the characters they carry on a US layout, unshifted.
        return ';';
    case VK_OEM_PLUS:
        return '+';
    case VK_OEM_COMMA:
        return ',';
    case VK_OEM_MINUS:
        return '-';
    case VK_OEM_PERIOD:
        return '.';
    case VK_OEM_2:
        return '/';
    case VK_OEM_3:
        return '`';
    case VK_OEM_4:
        return '[';
    case VK_OEM_5:
        return '\\';
    case VK_OEM_6:
        return ']';
    case VK_OEM_7:
        return '\'';
    default:
        break;
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return '0' + (virtualKey - VK_NUMPAD0);
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return kKeyF1 + (virtualKey - VK_F1);
    if (virtualKey >= VK_F13 && virtualKey <= VK_F24)
        return 0;
    // Letters and main-row digits pass through, because their virtual keys already equal the
    // upper-case ASCII codes.
    return virtualKey;
}

} // namespace TS50
