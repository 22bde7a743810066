/*
 * Wraps one engine animated sprite: the constructor loads the animation file, puts the sprite on
 * the root screen's clock and starts the timeline "main". Position and scale are kept here and
 * pushed to the sprite together by Rebuild, while the other setters and getters go straight to the
 * spritewrap helpers. SetZoom scales from a position and scale it remembers at its first call.
 */
#include "game/framework/kxCAnimatingSpriteCV.h"

#include "core/platform/Log.h"
#include "core/render/TAnimatedTexture.h"
#include "core/sprites/timeline/TKeyFramedAnimation.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/framework/SpriteWrapping.h"
#include "game/framework/kxIScene.h"

namespace TS50
{

kxCAnimatingSpriteCV::kxCAnimatingSpriteCV(const TString& animationFile, int layer)
    : mSprite(TAnimatedSprite::Create(layer))
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(animationFile, true);
    // A missing animation is only logged; the sprite is still made and given the null texture.
    if (!texture)
        DebugLog(TString::Format("kxCAnimatingSpriteCV: no animation %s", animationFile.CStr()));
    mSprite->SetDrawable(texture);
    // Without an engine window manager or screen, the sprite is not put on the screen's clock.
    if (TWindowManager* manager = TWindowManager::Instance())
        if (TScreen* screen = manager->GetScreen())
            mSprite->SetClock(screen->GetClock());
    mSprite->PlayAnimation("main");
}

kxCAnimatingSpriteCV::~kxCAnimatingSpriteCV()
{
    // The engine sprite is detached when the wrapper is destroyed.
    spritewrap::Detach(mSprite);
}

void kxCAnimatingSpriteCV::Rebuild()
{
    // Rotation is 0 and the same scale applies to both axes; the position is the one last set or
    // zoomed.
    spritewrap::Rebuild(mSprite.get(), mPosition, 0.0f, mScale, mScale);
}

void kxCAnimatingSpriteCV::SetScale(float scale)
{
    mScale = scale;
    Rebuild();
}

unsigned kxCAnimatingSpriteCV::GetHeight()
{
    return spritewrap::DrawableHeight(mSprite.get());
}

unsigned kxCAnimatingSpriteCV::GetWidth()
{
    return spritewrap::DrawableWidth(mSprite.get());
}

int kxCAnimatingSpriteCV::GetLayer()
{
    return spritewrap::Layer(mSprite.get());
}

void kxCAnimatingSpriteCV::SetLayer(int layer)
{
    spritewrap::SetLayer(mSprite.get(), layer);
}

void kxCAnimatingSpriteCV::SetPosition(const TVec2i& position)
{
    // Stored for Rebuild and SetZoom; only the translation changes here, so the current scale
    // stays as it is.
    mPosition = TVec3(float(position.x), float(position.y), 1.0f);
    spritewrap::SetTranslation(mSprite.get(), mPosition);
}

TVec2i kxCAnimatingSpriteCV::GetPosition()
{
    return spritewrap::Translation(mSprite.get());
}

void kxCAnimatingSpriteCV::SetColour(std::shared_ptr<kxIColour> colour)
{
    spritewrap::SetColour(mSprite.get(), colour.get(), false);
}

void kxCAnimatingSpriteCV::SetVisible(bool visible)
{
    spritewrap::SetVisible(mSprite.get(), visible);
}

bool kxCAnimatingSpriteCV::IsVisible()
{
    return spritewrap::IsVisible(mSprite.get());
}

bool kxCAnimatingSpriteCV::IsInScene()
{
    return spritewrap::IsInScene(mSprite.get());
}

void kxCAnimatingSpriteCV::RemoveFromScene()
{
    spritewrap::Detach(mSprite);
}

void kxCAnimatingSpriteCV::AddToScene()
{
    if (kxIScene* scene = GetGameScene())
        scene->AddAnimatingSprite(this);
}

int kxCAnimatingSpriteCV::GetFrame()
{
    return mSprite->GetFrame();
}

bool kxCAnimatingSpriteCV::IsFinished()
{
    return mSprite->IsAnimating(-1);
}

// True when the timeline "main" ends in a jump key frame; false without a texture, without that
// timeline or when it has no key frames.
bool kxCAnimatingSpriteCV::QueryMainTimeline()
{
    const std::shared_ptr<TAnimatedTexture> texture = mSprite->GetAsset();
    if (!texture)
        return false;
    const std::shared_ptr<TKeyFramedAnimation> main = texture->GetAnimation("main");
    if (!main || main->GetKeyFrames().Size() == 0)
        return false;
    return main->GetKeyFrames().Back().kind == T2dKeyFrame::kJump;
}

void kxCAnimatingSpriteCV::Restart()
{
    // Back to frame 0 first, so the animation plays again from its start.
    mSprite->SetFrame(0);
    mSprite->PlayAnimation("main");
}

void kxCAnimatingSpriteCV::SetZoom(float zoom, int offsetX, int offsetY)
{
    // The origin and base scale are taken once, at the first zoom, so later zooms scale from them
    // and do not build on each other: origin (100, 50), base scale 1, zoom 2 and offset (10, 0)
    // give position (210, 100) and scale 2.
    if (!mZoomRemembered)
    {
        mZoomOrigin = mPosition;
        mZoomBaseScale = mScale;
        mZoomRemembered = true;
    }
    // The translation row keeps its 1: only the place scales.
    mPosition = TVec3(mZoomOrigin.x * zoom + float(offsetX), mZoomOrigin.y * zoom + float(offsetY),
                      1.0f);
    mScale = zoom * mZoomBaseScale;
    Rebuild();
}

} // namespace TS50
