#pragma once

// The HUD layout's own menu window: it binds the hint, options, journal and scroll buttons,
// counts the find-list rows "item%d" and reads the inventory slot markers "inv%d" (which it
// then closes: they only mark where the strip puts its icons).

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCGUI;

class kxCHOGGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGGUI)

public:
    static constexpr const char* kHintButtonName = "GUIHintButton";
    static constexpr const char* kOptionsButtonName = "HOGGUIOptionsButton";
    static constexpr const char* kJournalButtonName = "HOGGUIJournalButton";
    static constexpr const char* kPauseMenuLayout = "gui/layouts/game/pauseMenu.txt";
    static constexpr const char* kSlotFormat = "inv%d";

    class fncOptionsAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncHintAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncJournalAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    // Skips the mini-game of the close-up the level shows.
    class fncSkipAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncScrollLeftAction : public fncButtonAction
    {
    public:
        explicit fncScrollLeftAction(kxCHOGGUI* menu) : mMenu(menu) {}
        void Run() override;

    private:
        kxCHOGGUI* mMenu;
    };
    class fncScrollRightAction : public fncButtonAction
    {
    public:
        explicit fncScrollRightAction(kxCHOGGUI* menu) : mMenu(menu) {}
        void Run() override;

    private:
        kxCHOGGUI* mMenu;
    };

    void SetUp() override;
    // The layout is set up before the HUD object has made its find list and strip, so what
    // these two read goes into process-wide values (gFindListRowCount,
    // kxCHOGInventoryPanel::sSlotPositions) that the panels take when they are made.
    // The number of rows "item1", "item2", ... up to the first missing one.
    void CountListRows();
    // The centres of the slot markers "inv1", "inv2", ... in order; the markers are closed.
    void CollectInventorySlots();

    // The HUD object whose strip the scroll buttons move; set once the HUD has made it.
    void SetHUD(kxCGUI* hud) { mHUD = hud; }
    kxCGUI* GetHUD() const { return mHUD; }

private:
    fncOptionsAction mOptionsAction;
    fncHintAction mHintAction;
    fncJournalAction mJournalAction;
    fncSkipAction mSkipAction;
    fncScrollLeftAction mScrollLeftAction{this};
    fncScrollRightAction mScrollRightAction{this};
    kxCGUI* mHUD = nullptr;
};

} // namespace TS50
