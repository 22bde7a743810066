/*
 * Installs a collect functor in the find-list collection-action slot while this object lives and
 * holds the score effect it plays; the destructor takes the effect out of the scene and empties
 * the slot.
 */
#include "game/play/gamespecific/CCollectionListEntityAction.h"

#include "game/framework/kxIParticleSprite.h"
#include "game/play/gamespecific/CollectHooks.h"

namespace TS50
{

CCollectionListEntityAction::CCollectionListEntityAction(CSecondryGUI* hud,
                                                         kxCEntityManager* manager)
    : mEntityManager(manager)
{
    // The functor keeps this pointer to reach mScoreEffect, so the slot must be emptied before
    // this object goes.
    gCollectionListAction.reset(new FncCollect(hud, this));
    mScoreEffect = MakeScoreEffect(kScoreEffect);
}

CCollectionListEntityAction::~CCollectionListEntityAction()
{
    if (mScoreEffect && mScoreEffect->IsInScene())
        mScoreEffect->RemoveFromScene();
    gCollectionListAction.reset();
}

void CCollectionListEntityAction::FncCollect::operator()(kxIEntity* entity)
{
    CollectWithScoreEffect(mHUD, mAction->mScoreEffect.get(), entity);
}

} // namespace TS50
