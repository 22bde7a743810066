/*
 * HUD implementation. It loads the layout under the root window, finds the inventory panel, list
 * panel and background by name, and registers itself with the layout's kxCHOGGUI menu. Each panel
 * is shown or hidden through its window element's main sprite, and hit tests use the same sprites.
 * ShowListPanel and ShowInventoryPanel swap which panel is visible and keep the strip's visibility
 * and buttons in step.
 */
#include "game/play/kxCGUI.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIWindowElement.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCHOGGUI.h"

namespace TS50
{

namespace
{

kxCWindow* LoadHUDLayout(const TString& layout)
{
    // Null without a window manager. FindIn then yields null panels, and every panel helper
    // accepts null.
    return gWindowManager ? gWindowManager->LoadLayout(layout, false, gRootWindow) : nullptr;
}

kxCWindow* FindIn(kxCWindow* window, const char* name)
{
    return window ? window->FindByName(name) : nullptr;
}

kxISpriteBase* PanelSprite(kxCWindow* panel)
{
    auto* element = dynamic_cast<kxIWindowElement*>(panel);
    return element ? element->GetMainSprite() : nullptr;
}

void ShowPanel(kxCWindow* panel, bool show)
{
    if (kxISpriteBase* sprite = PanelSprite(panel))
        sprite->SetVisible(show);
}

bool PanelHits(kxCWindow* panel, const TVec2i& pos)
{
    auto* image = dynamic_cast<kxISprite*>(PanelSprite(panel));
    // A main sprite that is not a kxISprite never counts as a hit.
    return image && image->HitTest(pos, 1, false);
}

} // namespace

// Members are initialised in declaration order. mWindow comes first, so the panel lookups see the
// loaded layout. The list and strip receive this HUD before the body runs.
kxCGUI::kxCGUI(const TString& layout, std::shared_ptr<kxIFont> listFont)
    : mWindow(LoadHUDLayout(layout)), mInventoryPanel(FindIn(mWindow, kInventoryPanelName)),
      mListPanel(FindIn(mWindow, kListPanelName)), mBackground(FindIn(mWindow, kBackgroundName)),
      mListFont(std::move(listFont)), mWhite(kxCPlatformCV::CreateColour(1.0f, 1.0f, 1.0f, 1.0f)),
      mList(this), mStrip(this)
{
    // Which of the two panels shows is decided when a scene is entered.
    ShowPanel(mInventoryPanel, false);
    ShowPanel(mListPanel, false);
    if (auto* menu = dynamic_cast<kxCHOGGUI*>(mWindow))
        menu->SetHUD(this);
    // An empty label disables the skip button from the start.
    ShowMiniGameHelp(TString());
}

kxCGUI::~kxCGUI()
{
    if (!mWindow)
        return;
    // The window may outlive this object until the next sweep: its buttons must not reach
    // the strip that goes with it.
    if (auto* menu = dynamic_cast<kxCHOGGUI*>(mWindow))
        menu->SetHUD(nullptr);
    mWindow->RemoveFromScene();
    // Without a window manager the window is deleted directly.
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

void kxCGUI::ShowMiniGameHelp(const TString& label)
{
    // An empty label leaves the sentence row's text as it was; only the skip button is disabled.
    if (label.IsNotEmpty())
        if (auto* sentence =
                dynamic_cast<kxCTextBox*>(FindIn(mWindow, kxCHOGListPanel::kSentenceRowName)))
            sentence->SetText(GetLabelText(label));
    if (auto* skip = dynamic_cast<kxCButton*>(FindIn(mWindow, kSkipButtonName)))
        skip->SetEnabled(label.IsNotEmpty());
}

void kxCGUI::ShowListPanel()
{
    // The strip is cleared even when the layout has no inventory panel.
    mStrip.Clear();
    if (mInventoryPanel)
    {
        ShowPanel(mInventoryPanel, false);
        mStrip.SetShown(false);
        mStrip.UpdateScrollButtons();
    }
    ShowPanel(mListPanel, true);
}

void kxCGUI::ShowInventoryPanel()
{
    if (mInventoryPanel)
    {
        ShowPanel(mInventoryPanel, true);
        mStrip.SetShown(true);
        mStrip.UpdateScrollButtons();
    }
    ShowPanel(mListPanel, false);
    // Layout runs even without an inventory panel window.
    mStrip.Layout();
}

} // namespace TS50
