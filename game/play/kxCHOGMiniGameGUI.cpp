#include "game/play/kxCHOGMiniGameGUI.h"

#include "game/framework/kxCTextBox.h"

namespace TS50
{

void kxCHOGMiniGameGUI::SetHelpText(const TString& label)
{
    auto* text = dynamic_cast<kxCTextBox*>(FindByName(kHelpTextName));
    if (!text)
        return;
    text->SetTextId(label);
    SetElementVisible(text, true);
}

void kxCHOGMiniGameGUI::HideHelpText()
{
    if (kxCWindow* text = FindByName(kHelpTextName))
        SetElementVisible(text, false);
}

} // namespace TS50
