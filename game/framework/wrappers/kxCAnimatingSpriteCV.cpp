/*
 * Wraps an engine animated sprite created on the given layer. The constructor loads the animation
 * file, hands it to the sprite, ties the sprite to the screen clock when one exists and starts
 * "main". Zooming scales the placement from the position and scale held at the first SetZoom call,
 * then rebuilds the matrix.
 */
#include "game/framework/wrappers/kxCAnimatingSpriteCV.h"

#include "core/platform/Log.h"
#include "core/render/TAnimatedTexture.h"
#include "core/sprites/timeline/TKeyFramedAnimation.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/framework/kxIScene.h"

namespace TS50
{

kxCAnimatingSpriteCV::kxCAnimatingSpriteCV(const TString& animationFile, int layer)
    : kxCWrappedSprite(TAnimatedSprite::Create(layer))
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(animationFile, true);
    // A missing animation is only logged; the sprite gets an empty drawable and its size reads as
    // 0.
    if (!texture)
        DebugLog(TString::Format("kxCAnimatingSpriteCV: no animation %s", animationFile.CStr()));
    mSprite->SetDrawable(texture);
    // Without a window manager or screen, the sprite keeps whatever clock it had.
    if (TWindowManager* manager = TWindowManager::Instance())
        if (TScreen* screen = manager->GetScreen())
            mSprite->SetClock(screen->GetClock());
    mSprite->PlayAnimation("main");
}

void kxCAnimatingSpriteCV::AddToScene()
{
    // Without a game scene the sprite is not registered anywhere.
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

bool kxCAnimatingSpriteCV::QueryMainTimeline()
{
    const std::shared_ptr<TAnimatedTexture> texture = mSprite->GetAsset();
    if (!texture)
        return false;
    const std::shared_ptr<TKeyFramedAnimation> main = texture->GetAnimation("main");
    if (!main || main->GetKeyFrames().Size() == 0)
        return false;
    // True only when the last key frame of "main" is a jump; a missing texture, timeline or key
    // frame list answers false.
    return main->GetKeyFrames().Back().kind == T2dKeyFrame::kJump;
}

void kxCAnimatingSpriteCV::Restart()
{
    // The frame goes back to 0 before "main" is played again.
    mSprite->SetFrame(0);
    mSprite->PlayAnimation("main");
}

void kxCAnimatingSpriteCV::SetZoom(float zoom, int offsetX, int offsetY)
{
    // Only the first call captures the origin, so zooms never compound: origin (100, 50), zoom 2,
    // offset (10, -5) gives (210, 95); zoom 1 with no offset restores (100, 50).
    if (!mZoomRemembered)
    {
        mZoomOrigin = mPosition;
        mZoomBaseScale = mScale;
        mZoomRemembered = true;
    }
    // The translation row keeps its 1: only the place scales.
    mPosition =
        TVec3(mZoomOrigin.x * zoom + float(offsetX), mZoomOrigin.y * zoom + float(offsetY), 1.0f);
    mScale = zoom * mZoomBaseScale;
    // The new position and scale reach the engine sprite only through this rebuild.
    Rebuild();
}

} // namespace TS50
