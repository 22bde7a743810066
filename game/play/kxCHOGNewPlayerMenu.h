#pragma once

// The new player ("NewPlayerMenuWindow"): a name of at most 12 characters typed into the text
// field, casual or challenge mode, and OK, which makes the profile and starts a new game at
// once. A name that a profile already has gets the "name in use" box instead. The first
// player, asked for by the main menu, cannot cancel (OK then stands alone in the middle); from
// the choice of player one can. OK shows once a name is typed, as the field's prompt asks.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGNewPlayerMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGNewPlayerMenu)

public:
    static constexpr const char* kLayout = "gui/layouts/menus/newPlayerMenu.txt";
    static constexpr const char* kWindowName = "NewPlayerMenuWindow";
    static constexpr int kMaxNameLength = 12;

    class fncNewPlayerOkAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    class fncNewPlayerCancelAction : public fncButtonAction
    {
    public:
        void Run() override;
    };
    // A click on the name field: typing starts (or, without a keyboard, the platform asks).
    class fndNewPlayerEnterNameAction : public fncButtonAction
    {
    public:
        explicit fndNewPlayerEnterNameAction(kxCHOGNewPlayerMenu* menu_) : menu(menu_) {}
        void Run() override;
        kxCHOGNewPlayerMenu* menu;
    };
    class fncNewPlayerTextChangedAction : public fncButtonAction
    {
    public:
        explicit fncNewPlayerTextChangedAction(kxCHOGNewPlayerMenu* menu_) : menu(menu_) {}
        void Run() override;
        kxCHOGNewPlayerMenu* menu;
    };
    // The mode radio buttons keep their own state.
    class fncNewPlayerDoNothingAction : public fncButtonAction
    {
    public:
        void Run() override {}
    };

    void SetUp() override;
    // Fills the name-in-use box loaded in the step before and blinks the text cursor.
    void Update(int ms) override;
    // Makes the profile and starts the game, or opens the name-in-use box.
    void CreateProfile();
    // OK only with a name.
    void RefreshOkButton();

    const TString& GetEnteredName() const { return mEnteredName; }
    int GetCursorBlinkMs() const { return mCursorBlinkMs; }

private:
    fncNewPlayerOkAction mOkAction;
    fncNewPlayerCancelAction mCancelAction;
    fndNewPlayerEnterNameAction mEnterNameAction{this};
    fncNewPlayerTextChangedAction mTextChangedAction{this};
    fncNewPlayerDoNothingAction mDoNothingAction;
    TString mEnteredName;
    bool mNameInUse = false;
    int mCursorBlinkMs = 0;
};

} // namespace TS50
