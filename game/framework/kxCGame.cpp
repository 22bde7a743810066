#include "game/framework/kxCGame.h"

#include "game/framework/kxCAudioManagerCV.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCStringTableCV.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxCWindow.h"

namespace TS50
{

namespace
{

void Run(void (*hook)())
{
    if (hook)
        hook();
}

void LoadModal(const char* path)
{
    if (GameHooks().loadModalLayout)
        GameHooks().loadModalLayout(path);
}

} // namespace

kxCGameHooks& GameHooks()
{
    static kxCGameHooks hooks;
    return hooks;
}

kxCGame::~kxCGame()
{
    DeleteLevelWindow();
}

void kxCGame::DeleteLevelWindow()
{
    delete mLevelWindow;
    mLevelWindow = nullptr;
}

void kxCGame::HandleScreenRequest()
{
    if (mPendingLevelName.IsEmpty() && GameHooks().takePendingScene)
        mPendingLevelName = GameHooks().takePendingScene();
    const bool highScores = mPendingLevelName == "highScoreScreen";
    if (!highScores && !(mPendingLevelName == "mainMenu"))
        return;
    DeleteLevelWindow();
    Run(GameHooks().submitScore);
    if (gProfileManager)
        gProfileManager->GetCurrentPlayer()->ResetProgress();
    mPendingLevelName = TString();
    LoadModal(kMainMenuLayout);
    if (highScores)
        LoadModal(kHighScoresLayout);
}

void kxCGame::Shutdown()
{
    DeleteLevelWindow();
    Run(GameHooks().deleteCursorManager);
    Run(GameHooks().deleteCore);
    kxCPlatformCV::DeleteInstance();
    delete gStringTable;
    gStringTable = nullptr;
    kxCPlatformCV::ClearFontCache();
    Run(GameHooks().deleteFactories);
    kxCParticleManager::DeleteInstance();
    Run(GameHooks().deleteWindowManager);
    Run(GameHooks().deleteKeyInputHandler);
    delete gProfileManager;
    gProfileManager = nullptr;
    delete gTextureManager;
    gTextureManager = nullptr;
    kxCAudioManagerCV::Destroy();
    kxCThreadManager::Destroy();
}

} // namespace TS50
