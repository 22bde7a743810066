#pragma once

// The game's reaction to collected find-list items: installed in the kxCCollectionListComponent
// collection-action slot while the level lives; the find sound, the secondary HUD's counters and a
// "fx/score/plus25.lua" score effect at the item.

#include "game/entities/kxCCollectionListComponent.h"

#include <memory>

namespace TS50
{

class CSecondryGUI;
class kxCEntityManager;
class kxIParticleSprite;

class CCollectionListEntityAction
{
public:
    static constexpr const char* kScoreEffect = "fx/score/plus25.lua";

    class FncCollect : public kxCCollectionListComponent::FncCollectionAction
    {
    public:
        FncCollect(CSecondryGUI* hud, CCollectionListEntityAction* action)
            : mHUD(hud), mAction(action)
        {
        }
        void operator()(kxIEntity* entity) override;

    private:
        CSecondryGUI* mHUD;
        CCollectionListEntityAction* mAction;
    };

    // hud may be null (levels without the secondary HUD): collected items then do nothing.
    CCollectionListEntityAction(CSecondryGUI* hud, kxCEntityManager* manager);
    // Empties the slot.
    virtual ~CCollectionListEntityAction();
    CCollectionListEntityAction(const CCollectionListEntityAction&) = delete;
    CCollectionListEntityAction& operator=(const CCollectionListEntityAction&) = delete;

    const std::shared_ptr<kxIParticleSprite>& GetScoreEffect() const { return mScoreEffect; }

private:
    std::shared_ptr<kxIParticleSprite> mScoreEffect;
    kxCEntityManager* mEntityManager;
};

} // namespace TS50
