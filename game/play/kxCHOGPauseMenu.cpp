/*
 * Implements the pause menu. Constructing it pauses the level window found by name. Destroying it
 * resumes the level only when no pause menu or quit question other than the one being destroyed is
 * still found. SetUp binds the five buttons to the action members. Each action reaches the game
 * through globals, which are checked for null before use. Options and the adverts page load their
 * layouts as children of the pause window, so they open over it.
 */
#include "game/play/kxCHOGPauseMenu.h"

#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGHighScoresMenu.h"
#include "game/play/kxCHOGOptionsMenu.h"

namespace TS50
{

namespace
{

// Layout of the adverts page, loaded over the pause window by the adverts action.
constexpr const char* kAdvertLayout = "gui/layouts/menus/advertMenu.txt";

kxCWindow* PauseWindow()
{
    // Null when there is no window manager or no window by that name.
    return gWindowManager ? gWindowManager->FindWindow(kxCHOGPauseMenu::kWindowName) : nullptr;
}

kxCHOGGameLevel* FindLevel()
{
    kxCWindow* window =
        gWindowManager ? gWindowManager->FindWindow(kxCHOGGameLevel::kWindowName) : nullptr;
    // Null when nothing has that name or the window found is not a game level, so every caller
    // skips the level then.
    return dynamic_cast<kxCHOGGameLevel*>(window);
}

} // namespace

void kxCHOGPauseMenu::PauseLevel()
{
    if (kxCHOGGameLevel* level = FindLevel())
        level->SetPaused(true);
}

void kxCHOGPauseMenu::ResumeLevel(const kxCWindow* leaving)
{
    // The quit question closed over the pause menu leaves the level paused.
    for (const char* name : {kWindowName, kxCGame::kQuitMenuName})
    {
        kxCWindow* other = gWindowManager ? gWindowManager->FindWindow(name) : nullptr;
        // The window being destroyed is still found under its own name, so it is skipped. Any
        // other pause or quit window keeps the level paused. For example, closing the pause menu
        // while the quit question is open returns here, and the quit menu's destructor later
        // resumes the level.
        if (other && other != leaving)
            return;
    }
    if (kxCHOGGameLevel* level = FindLevel())
        level->SetPaused(false);
}

kxCHOGPauseMenu::kxCHOGPauseMenu()
{
    PauseLevel();
}

kxCHOGPauseMenu::~kxCHOGPauseMenu()
{
    // Passing this keeps the pause menu's own name from counting as a reason to stay paused.
    ResumeLevel(this);
}

void kxCHOGPauseMenu::SetUp()
{
    BindAction(this, "PauseContinueButton", &mContinueAction);
    BindAction(this, "PauseOptionsButton", &mOptionsAction);
    BindAction(this, "PauseQuitButton", &mQuitAction);
    BindAction(this, "PauseSaveButton", &mSaveAction);
    BindAction(this, "PauseAdvertButton", &mAdvertAction);
    if (gGame)
        gGame->OnMouseReenter();
}

void kxCHOGPauseMenu::fncPauseContinueAction::Run()
{
    CloseWindowNamed(kWindowName);
    // With mouse input the system cursor is hidden again for play; with touch input it is left as
    // it is.
    if (gGame && !kxCPlatformCV::Instance()->IsTouchInput())
        gGame->SetSystemCursor(false);
}

void kxCHOGPauseMenu::fncPauseOptionsAction::Run()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(kxCHOGOptionsMenu::kLayout, true, PauseWindow());
}

void kxCHOGPauseMenu::fncPauseSaveAction::Run()
{
    // The level's SaveState runs before the profile save; either step is skipped when its object
    // is missing.
    if (kxCHOGGameLevel* level = FindLevel())
        level->SaveState();
    // Writes only what changed: a second save in a row writes nothing.
    if (gProfileManager)
        gProfileManager->Save(false);
}

void kxCHOGPauseMenu::fncPauseQuitAction::Run()
{
    CloseWindowNamed(kWindowName);
    kxCHOGCore::Instance()->SetReturnToMainMenu(true);
    // Starts fading to covered. The fade window's updates also lower the master volume as the
    // overlay covers the screen.
    if (kxIScreenFade* fade = FindScreenFade())
        fade->StartFade(kxIScreenFade::kCovered);
    // The score enters the table before the level closes and the player's progress goes.
    kxCHOGHighScoresMenu::SubmitScore();
    if (gGame)
        gGame->OnMouseReenter();
}

void kxCHOGPauseMenu::fncPauseAdvertAction::Run()
{
    if (gWindowManager)
        gWindowManager->LoadLayout(kAdvertLayout, true, PauseWindow());
}

} // namespace TS50
