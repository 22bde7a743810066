/*
 * Runs the game's life: Startup builds the framework's singletons, Update advances one step, Draw
 * renders, and Shutdown tears everything down. Each step ticks input, windows, audio and threads,
 * then settles screen changes in order: a return to the main menu, a screen request from the core,
 * and the start of a pending level. mPendingLevelName carries a requested level across steps until
 * no fade is running and the main menu has gone. The object owns mLevelWindow and mCursorManager.
 * Update must follow Startup, because it calls gKeyInputHandler, gWindowManager and gThreadManager
 * without checks.
 */
#include "game/framework/kxCGame.h"

#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCLevelWindow.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCAudioManagerCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include "core/platform/Log.h"

namespace TS50
{

namespace
{

// PreloadButtonTextures loads these at start-up, before the game's own textures.
constexpr const char* kButtonTextures[] = {
    "gui/graphics/buttons/generic/buttondown.png",
    "gui/graphics/buttons/generic/buttonup.png",
    "gui/graphics/buttons/generic/buttonrollover.png",
};

// Both helpers do nothing while their manager is not made, so screen changes work without audio or
// textures.
void StopAllSounds()
{
    if (gAudioManager)
        gAudioManager->StopAll(false);
}

void PurgeTextures()
{
    if (gTextureManager)
        gTextureManager->Purge();
}

} // namespace

kxCGame* gGame = nullptr;

// Shutdown nulls both pointers, so a destructor that runs after it deletes nothing a second time.
kxCGame::~kxCGame()
{
    DeleteLevelWindow();
    delete mCursorManager;
}

// Does nothing while gWindowManager is null.
void kxCGame::LoadModal(const char* path)
{
    if (gWindowManager)
        gWindowManager->LoadLayout(path, true, gRootWindow);
}

void kxCGame::DeleteLevelWindow()
{
    // Nulling the pointer lets StartLevel, HandleScreenRequest, Shutdown and the destructor all
    // call this in any order.
    delete mLevelWindow;
    mLevelWindow = nullptr;
}

std::shared_ptr<kxIScene> kxCGame::CreateScene()
{
    return kxCPlatformCV::CreateScene();
}

void kxCGame::Startup()
{
    kxIPlatform* platform = kxCPlatformCV::Instance();
    kxCThreadManager::Create();
    kxCKeyInputHandler::Create();
    platform->SeedRandom();
    CreateFactories();
    // Any texture manager left from before is replaced by a fresh one.
    delete gTextureManager;
    gTextureManager = new kxCTextureManager();
    mLevelWindow = nullptr;
    // A string table that already exists is kept.
    if (!gStringTable)
        gStringTable = new kxCStringTableCV(platform->GetStringTable());
    platform->OnBeforeSceneCreated();
    kxCWindowManager::Create(CreateScene());
    platform->OnWindowManagerCreated();
    PreloadButtonTextures();
    CreateScreenFadeWindow();
    // When the platform is not ready yet, the splash screens wait; Update polls the platform and
    // shows them once it reports startup done.
    mStarted = platform->IsReadyAtStartup();
    if (mStarted)
        ShowSplashScreens();
    mTotalTime = 0;
    delete mCursorManager;
    mCursorManager = CreateCursorManager();
    // No level window exists yet, so only the system cursor is affected here.
    SetSystemCursor(true);
}

bool kxCGame::Update(unsigned ms)
{
    kxIPlatform* platform = kxCPlatformCV::Instance();
    if (!mStarted)
    {
        // Once startup is done, mStarted stops the polling and the splash shows just once.
        platform->PollStartup();
        if (platform->IsStartupDone())
        {
            ShowSplashScreens();
            mStarted = true;
        }
    }
    // Counts the milliseconds of all steps since Startup reset it.
    mTotalTime += ms;
    gKeyInputHandler->Update();
    gWindowManager->UpdateWindows(static_cast<int>(ms));
    if (gAudioManager)
        gAudioManager->Update(static_cast<int>(ms));
    gThreadManager->ReapFinished();

    // The pause menu's quit waits for its fade-out to settle before the level goes. Without a
    // fade window nothing fades, so the request is carried out at once.
    if (!IsScreenFading() && TakeReturnToMainMenu())
    {
        StopAllSounds();
        // Textures are purged only when a level window was torn down.
        if (mLevelWindow)
        {
            DeleteLevelWindow();
            PurgeTextures();
        }
        LoadModal(kMainMenuLayout);
    }

    // May clear a menu request, or leave a level name pending for the check below.
    HandleScreenRequest();

    // A level starts once the screen is covered and the main menu has gone.
    if (!mPendingLevelName.IsEmpty() && !IsScreenFading() &&
        !gWindowManager->FindWindow(kMainMenuName))
    {
        // Sounds stop and textures purge before the new level loads.
        StopAllSounds();
        PurgeTextures();
        StartLevel();
        if (mCursorManager)
            mCursorManager->ResetCursorForLevel();
        // The step ends here: the scene update, the platform hook and the quit check wait for the
        // next step.
        return true;
    }

    // A quit request also skips this step's scene update and platform hook.
    if (IsQuitRequested())
        return false;
    if (const std::shared_ptr<kxIScene>& scene = gWindowManager->GetScene())
        scene->Update(static_cast<int>(ms));
    platform->OnGameUpdated(mLevelWindow);
    return true;
}

bool kxCGame::Draw()
{
    // Without a window manager or scene, nothing is drawn, but the platform is still asked.
    if (gWindowManager && gWindowManager->GetScene())
        gWindowManager->GetScene()->Draw();
    return kxCPlatformCV::Instance()->AfterDraw();
}

void kxCGame::ShowSplashScreens()
{
    LoadModal(kSplashLayout);
}

void kxCGame::StartLevel()
{
    // The old window goes first, so no stale level stays even when no new window can be made.
    DeleteLevelWindow();
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    kxCLevelWindow* level = CreateLevelWindow(player);
    if (!level)
    {
        // Without a level window to play in, the player is back at the main menu rather
        // than in front of a covered screen.
        DebugLog(TString::Format("No level window can be made for \"%s\": back to the main menu",
                                 mPendingLevelName.CStr()));
        mPendingLevelName = TString();
        LoadModal(kMainMenuLayout);
        return;
    }
    mLevelWindow = level;
    // A window that already has the root as parent is not added twice.
    if (gRootWindow && level->GetParent() != gRootWindow)
        gRootWindow->AddChild(level);
    // The player's location is recorded before the level loads.
    if (player)
        player->SetCurrentLocation(mPendingLevelName);
    level->Load(mPendingLevelName, mCursorManager);
    // Clearing the name stops Update from starting the same level again on the next step.
    mPendingLevelName = TString();
}

void kxCGame::HandleScreenRequest()
{
    // A core request is taken only when nothing is pending, so a level waiting for its fade keeps
    // its place.
    if (mPendingLevelName.IsEmpty())
        mPendingLevelName = TakePendingScene();
    // For example, "highScoreScreen" opens the main menu and then the high-score layout over it.
    // Any other non-empty name returns here still pending.
    const bool highScores = mPendingLevelName == "highScoreScreen";
    if (!highScores && !(mPendingLevelName == "mainMenu"))
        return;
    DeleteLevelWindow();
    SubmitScore();
    if (gProfileManager)
        gProfileManager->GetCurrentPlayer()->ResetProgress();
    mPendingLevelName = TString();
    LoadModal(kMainMenuLayout);
    if (highScores)
        LoadModal(kHighScoresLayout);
}

void kxCGame::ShowQuitMenu()
{
    // The movie stops even when the quit menu was already open.
    if (gWindowManager && !gWindowManager->FindWindow(kQuitMenuName))
        LoadModal(kQuitMenuLayout);
    if (mLevelWindow)
        mLevelWindow->StopMovie();
}

void kxCGame::ShowLevelCursor(bool show)
{
    // With no level, no cursor manager or no entity manager, nothing changes.
    if (!mLevelWindow || !mCursorManager || !mLevelWindow->HasEntityManager())
        return;
    mCursorManager->ShowCursor(show,
                               gWindowManager ? gWindowManager->GetMousePosition() : TVec2i());
}

void kxCGame::OnMouseLeave()
{
    kxCPlatformCV::Instance()->ShowSystemCursor(false);
    ShowLevelCursor(false);
}

void kxCGame::OnMouseReenter()
{
    // The game cursor shows only when the window named kLevelWindowName is the top modal screen.
    // With no window manager, or another screen on top, the system cursor shows.
    kxCWindow* level = gWindowManager ? gWindowManager->FindWindow(kLevelWindowName) : nullptr;
    // A save's overlay over the level is no menu: the level is still what the pointer is over.
    SetSystemCursor(!(level && level == gWindowManager->GetTopModalScreen()));
}

void kxCGame::SetSystemCursor(bool show)
{
    kxCPlatformCV::Instance()->ShowSystemCursor(show);
    // This keeps the two cursors opposite: showing one hides the other.
    ShowLevelCursor(!show);
}

void kxCGame::PreloadButtonTextures()
{
    if (gTextureManager)
        for (const char* texture : kButtonTextures)
            gTextureManager->Preload(texture);
    // The game's hook runs even without a texture manager.
    PreloadGameTextures();
}

void kxCGame::CreateScreenFadeWindow()
{
    if (!gWindowManager)
        return;
    if (kxCWindow* fade = gWindowManager->LoadLayout(kScreenFadeLayout, false, gRootWindow))
        fade->SetExcluded(true);
}

void kxCGame::Shutdown()
{
    DeleteLevelWindow();
    delete mCursorManager;
    mCursorManager = nullptr;
    DeleteCore();
    kxCPlatformCV::DeleteInstance();
    delete gStringTable;
    gStringTable = nullptr;
    kxCPlatformCV::ClearFontCache();
    DestroyFactories();
    kxCParticleManager::DeleteInstance();
    kxCWindowManager::Destroy();
    kxCKeyInputHandler::Destroy();
    delete gProfileManager;
    gProfileManager = nullptr;
    delete gTextureManager;
    gTextureManager = nullptr;
    kxCAudioManagerCV::Destroy();
    kxCThreadManager::Destroy();
}

} // namespace TS50
