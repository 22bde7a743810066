#pragma once

// The base of the ten GUI elements a layout can name. An element made with a parent joins the
// parent's children at once. Each element class answers the type id of its registered type
// name (HashString of it) and the name itself.

#include "game/framework/gui/kxCWindow.h"

#include <string>

namespace TS50
{

class kxISpriteBase;

class kxIWindowElement : public kxCWindow
{
public:
    kxIWindowElement(kxCWindow* parent, bool modal);

    virtual unsigned GetTypeId() = 0;
    virtual void GetTypeName(std::string& out) = 0;
    // The sprite that stands for the element when it is shown or hidden as a whole.
    virtual kxISpriteBase* GetMainSprite() { return nullptr; }
};

// The horizontal alignment of a "textHFormatting" value: "left" 0, "right" 2, anything else
// (compared exactly, also none) 1, centred.
int ReadTextFormatting(const TString& value);

// The string table's text for a label; the missing-string marker without a table.
TString GetLabelText(const TString& label);

// A label text that begins with "&" makes its next letter the shortcut key (upper-cased by
// clearing bit 5) and shows that letter underlined: "&quit" gives 'Q' and "<u>q</u>uit". A
// text without the mark, or "&" alone, is shown as it is and sets no key.
TString MarkShortcutLetter(const TString& text, unsigned char* shortcutKey);

// Shows or hides an element's main sprite and, when the window has one, its fade overlay.
void SetElementVisible(kxCWindow* element, bool visible);

} // namespace TS50
