#include "game/play/kxCGUI.h"

#include "game/framework/kxCPanel.h"
#include "game/framework/kxCWindow.h"
#include "game/framework/kxCWindowManager.h"
#include "game/framework/kxISprite.h"

namespace TS50
{

namespace
{

void HidePanel(kxCWindow* panel)
{
    if (auto* image = dynamic_cast<kxCPanel*>(panel))
        if (image->GetImage())
            image->GetImage()->SetVisible(false);
}

bool PanelHits(kxCWindow* panel, const TVec2i& pos)
{
    auto* image = dynamic_cast<kxCPanel*>(panel);
    return image && image->GetImage() && image->GetImage()->HitTest(pos, 1, false);
}

} // namespace

kxCGUI::kxCGUI(const TString& layout, std::shared_ptr<kxIFont> listFont)
    : mListFont(std::move(listFont))
{
    if (!gWindowManager)
        return;
    mWindow = gWindowManager->LoadLayout(layout, false, gRootWindow);
    if (!mWindow)
        return;
    mInventoryPanel = mWindow->FindByName(kInventoryPanelName);
    mListPanel = mWindow->FindByName(kListPanelName);
    mBackground = mWindow->FindByName(kBackgroundName);
    // Which of the two panels shows is the HUD's later choice.
    HidePanel(mInventoryPanel);
    HidePanel(mListPanel);
}

kxCGUI::~kxCGUI()
{
    if (!mWindow)
        return;
    mWindow->RemoveFromScene();
    if (gWindowManager)
        gWindowManager->CloseWindow(false, mWindow);
    else
        delete mWindow;
}

bool kxCGUI::HitTest(const TVec2i& pos)
{
    return PanelHits(mBackground, pos) || PanelHits(mInventoryPanel, pos) ||
           PanelHits(mListPanel, pos);
}

} // namespace TS50
