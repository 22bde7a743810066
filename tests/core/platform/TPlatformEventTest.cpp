/*
 * Tests key-code translation: TranslateVirtualKey maps platform virtual-key codes to engine key
 * codes, and GetKeyName turns an engine code into a display name. Each test walks a table of cases
 * in one loop and tags any failure with its input.
 */
#include "core/platform/TPlatformEvent.h"

#include "os/window/PlatDefs.h"

#include <gtest/gtest.h>

using namespace TS50;

TEST(KeyCodes, VirtualKeysTranslateToEngineCodes)
{
    struct Case
    {
        int virtualKey;
        int code;
    };
    // Numpad keys become the characters they type, and VK_SEPARATOR becomes '\n'. F5 is expected
    // as the literal -96, F13 and F24 map to 0, and letters and keys such as VK_HOME pass through
    // unchanged.
    const Case cases[] = {
        {VK_SHIFT, kKeyShift},
        {VK_CONTROL, kKeyControl},
        {VK_MENU, kKeyAlt},
        {VK_PRIOR, kKeyPageUp},
        {VK_NEXT, kKeyPageDown},
        {VK_LEFT, kKeyLeft},
        {VK_UP, kKeyUp},
        {VK_RIGHT, kKeyRight},
        {VK_DOWN, kKeyDown},
        {VK_INSERT, kKeyPaste},
        {VK_DELETE, kKeyDelete},
        {VK_NUMPAD0, '0'},
        {VK_NUMPAD9, '9'},
        {VK_MULTIPLY, '*'},
        {VK_ADD, '+'},
        {VK_SEPARATOR, '\n'},
        {VK_SUBTRACT, '-'},
        {VK_DECIMAL, '.'},
        {VK_DIVIDE, '/'},
        {VK_F1, kKeyF1},
        {VK_F5, -96},
        {VK_F12, kKeyF12},
        {VK_F13, 0},
        {VK_F24, 0},
        {VK_OEM_1, ';'},
        {VK_OEM_PLUS, '+'},
        {VK_OEM_COMMA, ','},
        {VK_OEM_MINUS, '-'},
        {VK_OEM_PERIOD, '.'},
        {VK_OEM_2, '/'},
        {VK_OEM_3, '`'},
        {VK_OEM_4, '['},
        {VK_OEM_5, '\\'},
        {VK_OEM_6, ']'},
        {VK_OEM_7, '\''},
        {VK_RETURN, kKeyEnter},
        {VK_ESCAPE, kKeyEscape},
        {VK_BACK, kKeyBackspace},
        {'A', 'A'},
        {VK_HOME, VK_HOME},
        {VK_SPACE, ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslateVirtualKey(c.virtualKey), c.code) << "virtual key " << c.virtualKey;
}

TEST(KeyCodes, NamesOfKeysAndCharacters)
{
    struct Case
    {
        int code;
        const char* name;
    };
    // -96 is named "F5", the code the translation gives VK_F5. Plain codes are named by their
    // UTF-8 character. 0, unnamed negatives, the surrogate 0xD800 and codes above 0x10FFFF all
    // give an empty name.
    const Case cases[] = {
        {-96, "F5"},
        {kKeyF1, "F1"},
        {kKeyF12, "F12"},
        {65, "A"},
        {kKeyShift, "ShiftKey"},
        {kKeyPaste, "Paste"},
        {kKeyDelete, "Delete"},
        {kKeyEnter, "Enter"},
        {0x20AC, "\xE2\x82\xAC"},
        {0, ""},
        {-50, ""},
        {-129, ""},
        {0xD800, ""},
        {0x110000, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetKeyName(c.code).CStr(), c.name) << "code " << c.code;
}
