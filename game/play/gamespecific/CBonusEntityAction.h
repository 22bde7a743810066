#pragma once

// The game's reaction to collected bonus items: installed in the kxCBonusComponent
// collection-action slot while the level lives; the find sound, the secondary HUD's counters and a
// "fx/score/plus100.lua" score effect at the item.

#include "game/entities/kxCBonusComponent.h"

#include <memory>

namespace TS50
{

class CSecondryGUI;
class kxCEntityManager;
class kxIParticleSprite;

class CBonusEntityAction
{
public:
    static constexpr const char* kScoreEffect = "fx/score/plus100.lua";

    class FncCollect : public kxCBonusComponent::FncCollectionAction
    {
    public:
        FncCollect(CSecondryGUI* hud, CBonusEntityAction* action) : mHUD(hud), mAction(action) {}
        void operator()(kxIEntity* entity) override;

    private:
        CSecondryGUI* mHUD;
        CBonusEntityAction* mAction;
    };

    // hud may be null (levels without the secondary HUD): collected items then do nothing.
    CBonusEntityAction(CSecondryGUI* hud, kxCEntityManager* manager);
    // Empties the slot.
    virtual ~CBonusEntityAction();
    CBonusEntityAction(const CBonusEntityAction&) = delete;
    CBonusEntityAction& operator=(const CBonusEntityAction&) = delete;

    const std::shared_ptr<kxIParticleSprite>& GetScoreEffect() const { return mScoreEffect; }

private:
    std::shared_ptr<kxIParticleSprite> mScoreEffect;
    kxCEntityManager* mEntityManager;
};

} // namespace TS50
