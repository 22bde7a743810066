#include "game/play/gamespecific/CGameSpecificGameLevel.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/gamespecific/CBonusEntityAction.h"
#include "game/play/gamespecific/CCollectionListEntityAction.h"
#include "game/play/gamespecific/CGameSpecificEntityManager.h"
#include "game/play/gamespecific/CRouletteEntityAction.h"
#include "game/play/gamespecific/CSecondryGUI.h"

namespace TS50
{

CGameSpecificGameLevel::CGameSpecificGameLevel(kxCUserSettings* player) : kxCHOGGameLevel(player)
{
    // The level's name is not known yet, so this looks at the value under the empty name:
    // in practice every level window starts a new round.
    kxCDataFile* data = player ? player->GetDataFile() : nullptr;
    if (data && data->GetString(mLevelName).IsEmpty())
    {
        data->SetString("collectedItemsThisRound", TString());
        data->SetInt("hints", 0);
    }
}

CGameSpecificGameLevel::~CGameSpecificGameLevel()
{
    mRouletteAction.reset();
    mCollectionListAction.reset();
    mBonusAction.reset();
    // Only a HUD still in the window tree is ours to close (looked up without touching it).
    if (mSecondaryHUD && gWindowManager &&
        gWindowManager->FindWindow(mSecondaryHUDName) == mSecondaryHUD)
    {
        // The entity manager goes with this window; the HUD may outlive it until the sweep.
        mSecondaryHUD->SetEntityManager(nullptr);
        gWindowManager->CloseWindow(false, mSecondaryHUD);
    }
}

void CGameSpecificGameLevel::Update(int ms)
{
    kxCHOGGameLevel::Update(ms);
    if (mSecondaryHUD)
        mSecondaryHUD->UpdateSlide(static_cast<unsigned>(ms > 0 ? ms : 0));
}

bool CGameSpecificGameLevel::OnMouseMove(const TVec2i& position)
{
    kxCHOGGameLevel::OnMouseMove(position);
    if (mSecondaryHUD)
        mSecondaryHUD->OnMouseMove(position);
    return true;
}

void CGameSpecificGameLevel::Load(const TString& levelName, kxICursorManager* cursors)
{
    kxCHOGGameLevel::Load(levelName, cursors);
    mRouletteAction = std::make_unique<CRouletteEntityAction>(mEntityManager, mSecondaryHUD);
    mCollectionListAction =
        std::make_unique<CCollectionListEntityAction>(mSecondaryHUD, mEntityManager);
    mBonusAction = std::make_unique<CBonusEntityAction>(mSecondaryHUD, mEntityManager);
}

void CGameSpecificGameLevel::CreateHUD(int act)
{
    kxCHOGGameLevel::CreateHUD(act);
    if (FindSubstring(mLevelName, "advent") >= 0 || !gWindowManager)
        return;
    mSecondaryHUD = dynamic_cast<CSecondryGUI*>(
        gWindowManager->LoadLayout(CSecondryGUI::kLayout, false, gRootWindow));
    if (mSecondaryHUD)
        mSecondaryHUDName = mSecondaryHUD->GetName();
}

void CGameSpecificGameLevel::CreateEntityManager(kxICursorManager* cursors)
{
    mEntityManager =
        new CGameSpecificEntityManager(mLevelName, mHUD, mLevelSettings, cursors, mAct);
    if (mSecondaryHUD)
        mSecondaryHUD->SetEntityManager(mEntityManager);
}

} // namespace TS50
