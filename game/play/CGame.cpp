#include "game/play/CGame.h"

#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/framework/GameWindowHooks.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCStringTableCV.h"
#include "game/framework/kxCWindow.h"
#include "game/framework/kxCWindowManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCCursorManager.h"
#include "game/play/kxCHOGHighScoresMenu.h"
#include "game/play/kxCHOGInfoBoxMenu.h"

namespace TS50
{

namespace
{

bool IsCasualMode()
{
    return !gProfileManager || gProfileManager->GetCurrentPlayer()->IsCasualMode();
}

// The level window keeps no pause of its own yet, so no level is ever paused.
bool IsLevelPaused(kxCWindow* /*level*/)
{
    return false;
}

void PlaySoundEffect(const TString& file)
{
    if (gAudioManager)
        gAudioManager->Play(file, false, false, 0);
}

// The damaged-save message is the info box over everything, its overlay fully opaque.
class ProfileHost : public kxIProfileHost
{
public:
    void ShowDamagedSaveMessage() override
    {
        if (!gWindowManager)
            return;
        kxCWindow* box = gWindowManager->LoadLayout(kxCHOGInfoBoxMenu::kLayout, true, gRootWindow);
        if (!box)
            return;
        box->SetFadeAlpha(100);
        kxCHOGInfoBoxMenu::SetTexts(TString(), gStringTable ? gStringTable->GetString("savecorrupt")
                                                            : TString("savecorrupt"));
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
    auto* menus = new kxCHOGMenuFactory();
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
