/*
 * Supplies the level window with its HUD and with the mini-game HUD's help text, both built on the
 * play layer's GUI classes, and registers one static instance through SetLevelWindowServices.
 */
#include "game/play/kxCLevelWindowServices.h"

#include "game/framework/gui/kxCWindowManager.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGMiniGameGUI.h"

namespace TS50
{

kxIHUD* kxCLevelWindowServices::CreateHUD(const TString& layout,
                                          const std::shared_ptr<kxIFont>& listFont,
                                          const TString& levelName)
{
    auto* hud = new kxCGUI(layout, listFont);
    hud->GetList().SetLevelName(levelName);
    return hud;
}

void kxCLevelWindowServices::ShowMiniGameHelp(const TString& label)
{
    // This does nothing without a window manager or a window of that name of this type; an empty
    // label hides the help rather than showing it.
    auto* gui = dynamic_cast<kxCHOGMiniGameGUI*>(
        gWindowManager ? gWindowManager->FindWindow(kxCHOGMiniGameGUI::kWindowName) : nullptr);
    if (!gui)
        return;
    if (label.IsEmpty())
        gui->HideHelpText();
    else
        gui->SetHelpText(label);
}

void InstallLevelWindowServices()
{
    // A function-local static lives until the process ends, so the registered pointer stays valid,
    // and repeated calls register the same object.
    static kxCLevelWindowServices services;
    SetLevelWindowServices(&services);
}

} // namespace TS50
