#include "game/framework/wrappers/kxCParticleSpriteCV.h"

#include "game/framework/TFxSpriteAnimTask.h"
#include "game/framework/kxIScene.h"

#include <cmath>

namespace TS50
{

kxCParticleSpriteCV::kxCParticleSpriteCV(const TString& fxFile)
    : kxCWrappedSprite(CreateFxSprite(0, fxFile, nullptr, TVec2(0, 0)))
{
}

void kxCParticleSpriteCV::AddToScene()
{
    if (kxIScene* scene = GetGameScene())
        scene->AddParticleSprite(this);
}

void kxCParticleSpriteCV::Update(int)
{
    if (TFxSpriteAnimTask* task = TFxSpriteAnimTask::Instance())
        task->Animate();
}

void kxCParticleSpriteCV::SetEmitterPosition(const TVec2i& position)
{
    // The effect takes its emitter from where the sprite is drawn, so the sprite moves there;
    // the locus is set too for particles spawned before the next draw.
    SetPosition(position);
    if (mSprite)
        mSprite->GetLocus().value = TVec2(float(position.x), float(position.y));
}

TVec2i kxCParticleSpriteCV::GetEmitterPosition()
{
    if (!mSprite)
        return {};
    const TVec2 locus = mSprite->GetLocus().value;
    return {static_cast<int32_t>(std::trunc(locus.x)), static_cast<int32_t>(std::trunc(locus.y))};
}

void kxCParticleSpriteCV::Start()
{
    // A null task is the shared one.
    if (mSprite)
        TFxSprite::AttachAnimTask(nullptr, mSprite.get(), mSprite->GetSpec(), true);
}

bool kxCParticleSpriteCV::IsFinished()
{
    return !mSprite || mSprite->GetSystem().IsDone();
}

} // namespace TS50
