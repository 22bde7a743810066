/*
 * Links new elements to their parent and holds helpers the element classes share: alignment words,
 * label lookup, the "&" shortcut mark, and showing or hiding an element.
 */
#include "game/framework/gui/kxIWindowElement.h"

#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

namespace TS50
{

kxIWindowElement::kxIWindowElement(kxCWindow* parent, bool modal) : kxCWindow(modal)
{
    if (parent)
        parent->AddChild(this);
}

int ReadTextFormatting(const TString& value)
{
    if (value == "left")
        return 0;
    if (value == "right")
        return 2;
    return 1;
}

TString GetLabelText(const TString& label)
{
    // No label is no text: a box the layout leaves empty is filled in later, if at all.
    if (label.IsEmpty())
        return TString();
    return gStringTable ? gStringTable->GetString(label) : GetMissingStringMarker();
}

TString MarkShortcutLetter(const TString& text, unsigned char* shortcutKey)
{
    // The shortcut key is one byte, so a second character at 0x100 or above leaves the text
    // unmarked, as does a text shorter than two characters.
    if (text.Length() < 2 || text.CharAt(0) != '&' || text.CharAt(1) >= 0x100)
        return text;
    const int letter = text.CharAt(1);
    *shortcutKey = static_cast<unsigned char>(letter & ~0x20);
    // The "&" is dropped, the letter keeps its own case in the shown text, and the rest of the
    // text follows unchanged.
    return TString("<u>") + TString(letter) + "</u>" + text.Substring(2);
}

void SetElementVisible(kxCWindow* element, bool visible)
{
    if (!element)
        return;
    // Only window elements have a main sprite; any window with a fade overlay also has the overlay
    // switched, so a plain window still gets that part.
    if (auto* windowElement = dynamic_cast<kxIWindowElement*>(element))
        if (kxISpriteBase* sprite = windowElement->GetMainSprite())
            sprite->SetVisible(visible);
    if (element->HasFadeOverlay() && element->GetFadeOverlay())
        element->GetFadeOverlay()->SetVisible(visible);
}

} // namespace TS50
