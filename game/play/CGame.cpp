/*
 * Wires the play layer into the framework's game object. The constructor installs the play and
 * level-window services and registers a file-local profile host, and the destructor unregisters
 * it. The overrides mostly hand off to the hidden-object core singleton or the high-score menu.
 * CreateFactories sets all three global factories before any registration runs. DeleteFactories
 * deletes each one and nulls its pointer, so a second call deletes nothing.
 */
#include "game/play/CGame.h"

#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCHOGEntityFactory.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCProfileManager.h"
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

// The damaged- or unreadable-save message is the info box over everything, its overlay fully
// opaque.
class ProfileHost : public kxIProfileHost
{
public:
    // Nothing opens when there is no window manager or the layout does not load. The label goes
    // through the string table when one exists, else it is shown as it stands; the title stays
    // empty.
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

// A single host for the whole run. CGame hands its address to the profile manager.
ProfileHost gProfileHost;

} // namespace

CGame::CGame()
{
    InstallPlayServices();
    InstallLevelWindowServices();
    kxCProfileManager::SetHost(&gProfileHost);
}

CGame::~CGame()
{
    kxCProfileManager::SetHost(nullptr);
}

kxCLevelWindow* CGame::CreateLevelWindow(kxCUserSettings* player)
{
    return new CGameSpecificGameLevel(player);
}

kxICursorManager* CGame::CreateCursorManager()
{
    return new kxCCursorManager();
}

TString CGame::TakePendingScene()
{
    return kxCHOGCore::Instance()->TakePendingScene();
}

// Reads and clears the core's flag, so each request to go back to the main menu is reported once.
bool CGame::TakeReturnToMainMenu()
{
    kxCHOGCore* core = kxCHOGCore::Instance();
    const bool back = core->IsReturnToMainMenu();
    core->SetReturnToMainMenu(false);
    return back;
}

bool CGame::IsQuitRequested()
{
    return kxCHOGCore::Instance()->IsQuitRequested();
}

void CGame::DeleteCore()
{
    kxCHOGCore::DeleteInstance();
}

void CGame::SubmitScore()
{
    kxCHOGHighScoresMenu::SubmitScore();
}

void CGame::CreateFactories()
{
    gComponentFactory = new kxCHOGComponentFactory();
    gEntityFactory = new kxCHOGEntityFactory();
    // Kept as the concrete type because RegisterMenus is called on it after ProvideFrameworkMenus
    // has handed over the framework's creators.
    auto* menus = new CGameSpecificHOGMenuFactory();
    gMenuFactory = menus;
    gComponentFactory->RegisterComponents();
    ProvideFrameworkMenus();
    menus->RegisterMenus();
}

void CGame::DestroyFactories()
{
    DeleteFactories();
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
