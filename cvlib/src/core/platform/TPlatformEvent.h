#pragma once

// The input event record handed to the game's event callback, its types, and the engine's
// own key codes.

#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

enum TPlatformEventType : int32_t
{
    kPlatformEventClose = 0,
    kPlatformEventMouseDown = 1,
    kPlatformEventOtherButton = 2,
    kPlatformEventMouseUp = 3,
    kPlatformEventMouseMove = 4,
    kPlatformEventMouseLeave = 5,
    kPlatformEventMouseHover = 6,
    kPlatformEventKeyDown = 7,
    kPlatformEventKeyUp = 8,
    kPlatformEventChar = 9,
    kPlatformEventActivate = 12,
    kPlatformEventFullscreen = 13,
};

// Codes of kPlatformEventOtherButton.
enum TPlatformButtonCode : int32_t
{
    kButtonRightUp = 0,
    kButtonRightDown = 1,
    kButtonMiddleUp = 2,
    kButtonMiddleDown = 3,
    kButtonExtra1Down = 4,
    kButtonExtra2Down = 5,
    kButtonWheelForward = 6,
    kButtonWheelBackward = 7,
};

// Modifier bits.
constexpr int32_t kModifierShift = 1;
constexpr int32_t kModifierCtrl = 2;
constexpr int32_t kModifierAlt = 4;
constexpr int32_t kModifierExtended = 8;

struct TPlatformEvent
{
    int32_t type = kPlatformEventClose;
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t modifiers = 0;
    // Room for data an event may carry; the engine's own events leave it empty.
    std::shared_ptr<void> payload;
};

// Engine key codes. Every other code is a character: letters as their upper-case ASCII codes,
// digits, blank and punctuation as their ASCII codes.
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyUp = -128;
constexpr int32_t kKeyDown = -127;
constexpr int32_t kKeyLeft = -126;
constexpr int32_t kKeyRight = -125;
constexpr int32_t kKeyPaste = -124;
constexpr int32_t kKeyPageUp = -123;
constexpr int32_t kKeyPageDown = -122;
constexpr int32_t kKeyShift = -121;
constexpr int32_t kKeyControl = -120;
constexpr int32_t kKeyAlt = -119;
constexpr int32_t kKeyDelete = -1;
constexpr int32_t kKeyF1 = -100;
constexpr int32_t kKeyF12 = -89;

// The name of a key code ("F5", "PageUp"); a character code gives its one-character text,
// anything else the empty text.
TString GetKeyName(int keyCode);

// Virtual-key code (as in the window layer's key messages) to engine key code; 0 for keys the
// engine does not know (F13 to F24).
int TranslateVirtualKey(int virtualKey);

} // namespace TS50
