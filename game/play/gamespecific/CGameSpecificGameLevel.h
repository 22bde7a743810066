#pragma once

// The game's level window: the framework's, with the secondary HUD over it (except in the
// "advent" levels), the game's entity manager with its level clock, and the game's reactions
// to collected bonus, find-list and roulette items installed while the level lives.

#include "game/entities/kxCHOGGameLevel.h"

#include <memory>

namespace TS50
{

class CBonusEntityAction;
class CCollectionListEntityAction;
class CRouletteEntityAction;
class CSecondryGUI;

class CGameSpecificGameLevel : public kxCHOGGameLevel
{
public:
    // A new level starts the player's round: its counters empty and no hints used yet.
    explicit CGameSpecificGameLevel(kxCUserSettings* player);
    ~CGameSpecificGameLevel() override;

    void Update(int ms) override;
    bool OnMouseMove(const TVec2i& position) override;
    void Load(const TString& levelName, kxICursorManager* cursors = nullptr) override;
    void CreateHUD(int act) override;
    void CreateEntityManager(kxICursorManager* cursors) override;

    CSecondryGUI* GetSecondaryHUD() const { return mSecondaryHUD; }

private:
    std::unique_ptr<CBonusEntityAction> mBonusAction;
    std::unique_ptr<CCollectionListEntityAction> mCollectionListAction;
    std::unique_ptr<CRouletteEntityAction> mRouletteAction;
    CSecondryGUI* mSecondaryHUD = nullptr;
    TString mSecondaryHUDName;
};

} // namespace TS50
