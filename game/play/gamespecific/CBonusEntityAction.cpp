/*
 * Installs a collect functor in the bonus collection-action slot for this object's lifetime and
 * holds the score effect it plays; the destructor takes the effect out of the scene and empties
 * the slot.
 */
#include "game/play/gamespecific/CBonusEntityAction.h"

#include "game/framework/kxIParticleSprite.h"
#include "game/play/gamespecific/CollectHooks.h"

namespace TS50
{

CBonusEntityAction::CBonusEntityAction(CSecondryGUI* hud, kxCEntityManager* manager)
    : mEntityManager(manager)
{
    gBonusAction.reset(new FncCollect(hud, this));
    mScoreEffect = MakeScoreEffect(kScoreEffect);
}

CBonusEntityAction::~CBonusEntityAction()
{
    if (mScoreEffect && mScoreEffect->IsInScene())
        mScoreEffect->RemoveFromScene();
    gBonusAction.reset();
}

void CBonusEntityAction::FncCollect::operator()(kxIEntity* entity)
{
    CollectWithScoreEffect(mHUD, mAction->mScoreEffect.get(), entity);
}

} // namespace TS50
