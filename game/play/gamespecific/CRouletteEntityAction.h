#pragma once

// The game's reaction to collected roulette items, installed in the kxCRouletteComponent
// collection-action slot while the level lives. A trick-or-treat item ("TOT-", "TOTL-") shows
// its medal: the animation, the particles and a trail to the secondary HUD's counter, each
// only when its file is there ("fx/medals/<name after the first dash>" in the item's folder
// for the animation, "fx/medals/..." for the scripts). The HUD then counts the item.

#include "game/entities/kxCRouletteComponent.h"

#include "core/platform/TString.h"

namespace TS50
{

class CSecondryGUI;
class kxCEntityManager;

class CRouletteEntityAction
{
public:
    class FncCollect : public kxCRouletteComponent::FncCollectionAction
    {
    public:
        FncCollect(CSecondryGUI* hud, CRouletteEntityAction* action) : mHUD(hud), mAction(action) {}
        void operator()(kxIEntity* entity) override;

    private:
        CSecondryGUI* mHUD;
        CRouletteEntityAction* mAction;
    };

    CRouletteEntityAction(kxCEntityManager* manager, CSecondryGUI* hud);
    // Empties the slot.
    virtual ~CRouletteEntityAction();
    CRouletteEntityAction(const CRouletteEntityAction&) = delete;
    CRouletteEntityAction& operator=(const CRouletteEntityAction&) = delete;

    // The medal's base name for an item name, empty when the item is no trick-or-treat.
    static TString MedalFor(const TString& name);

private:
    static void PlayMedalAnimation(kxIEntity* entity, const TString& medal);
    static void PlayMedalParticles(kxIEntity* entity, const TString& medal);
    static void PlayMedalTrail(kxIEntity* entity, const TString& medal, CSecondryGUI* hud);

    kxCEntityManager* mEntityManager;
};

} // namespace TS50
