/*
 * Wraps one engine effect sprite, made from the named effect file, behind the framework's
 * particle-sprite interface. Most calls pass straight to the spritewrap helpers on that sprite.
 * The object also keeps its own scale and a position with depth 1.0, which SetScale reuses when it
 * rebuilds the sprite. The emitter point is held in the sprite's locus, which is separate from its
 * translation.
 */
#include "game/framework/kxCParticleSpriteCV.h"

#include "game/framework/SpriteWrapping.h"
#include "game/framework/TFxSpriteAnimTask.h"
#include "game/framework/kxIScene.h"

#include <cmath>

namespace TS50
{

kxCParticleSpriteCV::kxCParticleSpriteCV(const TString& fxFile)
    : mSprite(CreateFxSprite(0, fxFile, nullptr, TVec2(0, 0)))
{
}

kxCParticleSpriteCV::~kxCParticleSpriteCV()
{
    // Detach takes the owning pointer itself, as RemoveFromScene does.
    spritewrap::Detach(mSprite);
}

void kxCParticleSpriteCV::SetScale(float scale)
{
    mScale = scale;
    // The rebuild reuses the last position that SetPosition or SetEmitterPosition stored; before
    // either is called, that position is (0, 0).
    spritewrap::Rebuild(mSprite.get(), mPosition, 0.0f, mScale, mScale);
}

unsigned kxCParticleSpriteCV::GetHeight()
{
    return spritewrap::DrawableHeight(mSprite.get());
}

unsigned kxCParticleSpriteCV::GetWidth()
{
    return spritewrap::DrawableWidth(mSprite.get());
}

int kxCParticleSpriteCV::GetLayer()
{
    return spritewrap::Layer(mSprite.get());
}

void kxCParticleSpriteCV::SetLayer(int layer)
{
    spritewrap::SetLayer(mSprite.get(), layer);
}

void kxCParticleSpriteCV::SetPosition(const TVec2i& position)
{
    mPosition = TVec3(float(position.x), float(position.y), 1.0f);
    spritewrap::SetTranslation(mSprite.get(), mPosition);
}

TVec2i kxCParticleSpriteCV::GetPosition()
{
    return spritewrap::Translation(mSprite.get());
}

void kxCParticleSpriteCV::SetColour(std::shared_ptr<kxIColour> colour)
{
    spritewrap::SetColour(mSprite.get(), colour.get(), false);
}

void kxCParticleSpriteCV::SetVisible(bool visible)
{
    spritewrap::SetVisible(mSprite.get(), visible);
}

bool kxCParticleSpriteCV::IsVisible()
{
    return spritewrap::IsVisible(mSprite.get());
}

bool kxCParticleSpriteCV::IsInScene()
{
    return spritewrap::IsInScene(mSprite.get());
}

void kxCParticleSpriteCV::RemoveFromScene()
{
    spritewrap::Detach(mSprite);
}

void kxCParticleSpriteCV::AddToScene()
{
    if (kxIScene* scene = GetGameScene())
        scene->AddParticleSprite(this);
}

void kxCParticleSpriteCV::Update(int)
{
    // Every particle sprite's Update steps this same shared task, and the ms argument is not used.
    if (TFxSpriteAnimTask* task = TFxSpriteAnimTask::Instance())
        task->Animate();
}

void kxCParticleSpriteCV::SetEmitterPosition(const TVec2i& position)
{
    mPosition = TVec3(float(position.x), float(position.y), 1.0f);
    // Without a sprite, only the stored position changes.
    if (mSprite)
        mSprite->GetLocus().value = TVec2(float(position.x), float(position.y));
}

TVec2i kxCParticleSpriteCV::GetEmitterPosition()
{
    if (!mSprite)
        return {};
    const TVec2 locus = mSprite->GetLocus().value;
    // Truncates toward zero, so a locus of (3.7, -2.5) gives (3, -2).
    return {static_cast<int32_t>(std::trunc(locus.x)), static_cast<int32_t>(std::trunc(locus.y))};
}

void kxCParticleSpriteCV::Start()
{
    if (mSprite)
        TFxSprite::AttachAnimTask(TFxSpriteAnimTask::Instance(), mSprite.get(), mSprite->GetSpec(),
                                  true);
}

bool kxCParticleSpriteCV::IsFinished()
{
    // A missing sprite counts as finished.
    return !mSprite || mSprite->GetSystem().IsDone();
}

} // namespace TS50
