/*
 * Small lookups that do nothing, or return false, when the menu, the window manager or the named
 * window is missing.
 */
#include "game/play/MenuControls.h"

#include "game/framework/gui/kxCTextBox.h"

namespace TS50
{

bool BindAction(kxCWindow* menu, const TString& name, fncButtonAction* action)
{
    kxCWindow* control = menu ? menu->FindByName(name) : nullptr;
    if (control)
        control->SetAction(action);
    return control != nullptr;
}

void SetTextOf(const TString& name, const TString& text)
{
    // A window of that name that is not a text box is left as it is.
    if (auto* box =
            gWindowManager ? dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(name)) : nullptr)
        box->SetText(text);
}

void CloseWindowNamed(const TString& name, bool waitForFade)
{
    if (!gWindowManager)
        return;
    if (kxCWindow* window = gWindowManager->FindWindow(name))
        gWindowManager->CloseWindow(waitForFade, window);
}

} // namespace TS50
