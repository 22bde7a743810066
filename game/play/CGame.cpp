#include "game/play/CGame.h"

#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/framework/gui/GameWindowHooks.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/gamespecific/CGameSpecificGameLevel.h"
#include "game/play/gamespecific/CGameSpecificHOGMenuFactory.h"
#include "game/play/kxCCursorManager.h"
#include "game/play/kxCHOGHighScoresMenu.h"
#include "game/play/kxCHOGInfoBoxMenu.h"
#include "game/play/kxCHOGPlayServices.h"
#include "game/play/kxCLevelWindowServices.h"

namespace TS50
{

namespace
{

bool IsCasualMode()
{
    return !gProfileManager || gProfileManager->GetCurrentPlayer()->IsCasualMode();
}

kxCHOGGameLevel* AsLevel(kxCWindow* window)
{
    return dynamic_cast<kxCHOGGameLevel*>(window);
}

bool IsLevelPaused(kxCWindow* window)
{
    const kxCHOGGameLevel* level = AsLevel(window);
    return level && level->IsPaused();
}

void PlaySoundEffect(const TString& file)
{
    if (gAudioManager)
        gAudioManager->Play(file, false, false, 0);
}

// The damaged- or unreadable-save message is the info box over everything, its overlay fully
// opaque.
class ProfileHost : public kxIProfileHost
{
public:
    void ShowDamagedSaveMessage(const char* label) override
    {
        if (!gWindowManager)
            return;
        kxCWindow* box = gWindowManager->LoadLayout(kxCHOGInfoBoxMenu::kLayout, true, gRootWindow);
        if (!box)
            return;
        box->SetFadeAlpha(100);
        kxCHOGInfoBoxMenu::SetTexts(TString(),
                                    gStringTable ? gStringTable->GetString(label) : TString(label));
    }
    bool IsDamagedSaveMessageOpen() override
    {
        return gWindowManager && gWindowManager->FindWindow(kxCHOGInfoBoxMenu::kWindowName);
    }
};

ProfileHost gProfileHost;

} // namespace

CGame::CGame()
{
    kxCGameHooks& hooks = GameHooks();
    hooks.takePendingScene = [] { return kxCHOGCore::Instance()->TakePendingScene(); };
    hooks.takeReturnToMainMenu = []
    {
        kxCHOGCore* core = kxCHOGCore::Instance();
        const bool back = core->IsReturnToMainMenu();
        core->SetReturnToMainMenu(false);
        return back;
    };
    hooks.isQuitRequested = [] { return kxCHOGCore::Instance()->IsQuitRequested(); };
    hooks.deleteCore = kxCHOGCore::DeleteInstance;
    hooks.submitScore = [] { kxCHOGHighScoresMenu::SubmitScore(); };
    hooks.createCursorManager = []() -> kxICursorManager* { return new kxCCursorManager(); };
    hooks.deleteFactories = DeleteFactories;
    hooks.createGameLevel = [](kxCUserSettings* player) -> kxCWindow*
    { return new CGameSpecificGameLevel(player); };
    hooks.loadGameLevel = [](kxCWindow* window, TString levelName, kxICursorManager* cursors)
    {
        if (kxCHOGGameLevel* level = AsLevel(window))
            level->Load(levelName, cursors);
    };
    hooks.hasEntityManager = [](kxCWindow* window)
    {
        const kxCHOGGameLevel* level = AsLevel(window);
        return level && level->GetEntityManager() != nullptr;
    };
    hooks.stopLevelMovie = [](kxCWindow* window)
    {
        if (kxCHOGGameLevel* level = AsLevel(window))
            if (level->GetMovie())
                level->GetMovie()->Stop();
    };
    InstallPlayServices();
    InstallLevelWindowServices();

    GameWindowHooks windowHooks = GetGameWindowHooks();
    windowHooks.onMouseLeave = []
    {
        if (gGame)
            gGame->OnMouseLeave();
    };
    windowHooks.onMouseReenter = []
    {
        if (gGame)
            gGame->OnMouseReenter();
    };
    windowHooks.isCasualMode = IsCasualMode;
    windowHooks.isLevelPaused = IsLevelPaused;
    windowHooks.playSoundEffect = PlaySoundEffect;
    SetGameWindowHooks(windowHooks);
    kxCProfileManager::SetHost(&gProfileHost);
}

CGame::~CGame()
{
    kxCProfileManager::SetHost(nullptr);
    SetGameWindowHooks({});
    GameHooks() = kxCGameHooks();
}

void CGame::CreateFactories()
{
    gComponentFactory = new kxCHOGComponentFactory();
    gEntityFactory = new kxCHOGEntityFactory();
    auto* menus = new CGameSpecificHOGMenuFactory();
    gMenuFactory = menus;
    gComponentFactory->RegisterComponents();
    ProvideFrameworkMenus();
    menus->RegisterMenus();
}

void CGame::DeleteFactories()
{
    delete gComponentFactory;
    gComponentFactory = nullptr;
    delete gEntityFactory;
    gEntityFactory = nullptr;
    delete gMenuFactory;
    gMenuFactory = nullptr;
}

} // namespace TS50
