/*
 * Binds a sprite to a shared animated texture and to at most one keyframe playback. Draw drives
 * the flow: it updates the playback, adopts any other texture the playback reports, and takes the
 * playback's texture frame as the sprite's frame. Other sprites may show the same texture, so
 * every draw, measurement and hit test first pushes this sprite's frame into the texture through
 * ShowFrame. The clock lives on the sprite, so new playbacks and a running one share it.
 */
#include "core/sprites/TAnimatedSprite.h"

#include "core/render/TAnimatedTexture.h"
#include "core/sprites/TAnimationInstance.h"

namespace TS50
{

TClassId TAnimatedSprite::ClassId()
{
    // The address of this function is unique to the class, so it serves as the id that IsKindOf
    // compares.
    return reinterpret_cast<TClassId>(&TAnimatedSprite::ClassId);
}

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer)
{
    return std::make_shared<TAnimatedSprite>(layer);
}

std::shared_ptr<TAnimatedSprite> AsAnimatedSprite(const TSpritePtr& sprite)
{
    if (!sprite || !sprite->IsKindOf(TAnimatedSprite::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TAnimatedSprite>(sprite);
}

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer) {}

TAnimatedSprite::~TAnimatedSprite()
{
    if (mInstance)
        mInstance->Stop();
}

void TAnimatedSprite::SetDrawable(const std::shared_ptr<TTexture>& drawable)
{
    TSprite::SetDrawable(drawable);
    // If this leaves mTexture empty, SetFrame and ShowFrame touch no texture and GetFrameCount
    // reports 1.
    mTexture = AsAnimatedTexture(drawable);
    SetFrame(0);
}

void TAnimatedSprite::SetFrame(int frame)
{
    if (frame < -1)
        return;
    mFrame = frame;
    // mFrame keeps any value from -1 up, but only an index below the texture's frame count, -1
    // included, reaches the texture and the running playback.
    if (mTexture && frame < mTexture->GetFrameCount())
    {
        mTexture->SetCurrentFrame(frame);
        if (mInstance && mInstance->IsRunning())
            mInstance->SetTextureFrame(frame);
    }
}

int TAnimatedSprite::GetFrameCount() const
{
    return mTexture ? mTexture->GetFrameCount() : 1;
}

void TAnimatedSprite::ShowFrame() const
{
    if (mTexture)
        mTexture->SetCurrentFrame(mFrame);
}

void TAnimatedSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (mInstance)
    {
        mInstance->Update();
        // A different animated texture reported by the playback is adopted; SetDrawable resets the
        // frame to 0, which the next line overwrites.
        if (std::shared_ptr<TAnimatedTexture> own = AsAnimatedTexture(mInstance->GetTexture());
            own && own != mTexture)
            SetDrawable(own);
        SetFrame(mInstance->GetTextureFrame());
    }
    ShowFrame();
    TSprite::Draw(parent, depth);
}

TRect& TAnimatedSprite::GetBounds(TRect& out, const TDrawSpec& parent, int depth)
{
    TDrawSpec placement = parent;
    bool setOrigin = false;
    if (mTexture)
    {
        TAnimatedTextureData& data = mTexture->GetData();
        const int current = mTexture->GetCurrentFrame();
        if (current >= 0 && current < data.GetFrameCount())
        {
            const float* f = data.frames[current].transform;
            // A first entry equal to kNoTransform marks a frame without its own transform;
            // otherwise the six entries form an affine matrix multiplied in front of the parent's
            // transform.
            if (f[0] != TAnimationFrame::kNoTransform)
            {
                const TMat3 frameTransform(f[0], f[1], 0.0f, f[2], f[3], 0.0f, f[4], f[5], 1.0f);
                placement.transform = frameTransform * placement.transform;
            }
        }
        // The registration origin is applied only while measuring and only when the sprite has no
        // origin of its own; the flag is cleared after the base call so it does not stay in force.
        if (!(mLocal.flags & kDrawUseOrigin))
        {
            int32_t x = 0, y = 0;
            // A registration point at (10, 20) becomes origin (-10, -20).
            mTexture->GetFrameRegistration(mFrame, &x, &y);
            mLocal.flags |= kDrawUseOrigin;
            // The registration point lands on the sprite's position (see TAnimatedTexture).
            mLocal.origin = TVec2{-static_cast<float>(x), -static_cast<float>(y)};
            setOrigin = true;
        }
    }
    ShowFrame();
    TSprite::GetBounds(out, placement, depth);
    if (setOrigin)
        mLocal.flags &= ~kDrawUseOrigin;
    return out;
}

bool TAnimatedSprite::HitTest(int x, int y, const TDrawSpec& parent, int alphaThreshold, int depth)
{
    ShowFrame();
    return TSprite::HitTest(x, y, parent, alphaThreshold, depth);
}

void TAnimatedSprite::SetClock(std::shared_ptr<TClock> clock)
{
    mClock = std::move(clock);
    // Through T2dAnimationInstance::SetClock, a running playback carries its elapsed time over and
    // rewinds to its first keyframe.
    if (mInstance)
        mInstance->SetClock(mClock);
}

void TAnimatedSprite::StartAnimation(const std::shared_ptr<TAnimation>& animation)
{
    if (!animation)
    {
        StopAnimation();
        return;
    }
    // An empty clock makes the playback create one of its own.
    mInstance = StartAnimationInstance(animation, mClock);
}

void TAnimatedSprite::PlayAnimation(const TString& name)
{
    if (!mTexture)
        return;
    StartAnimation(mTexture->GetAnimation(name));
}

void TAnimatedSprite::StopAnimation()
{
    if (!mInstance)
        return;
    mInstance->Stop();
    mInstance.reset();
}

bool TAnimatedSprite::IsAnimating(int depth) const
{
    if (mInstance && mInstance->IsRunning())
        return true;
    // 1 asks direct children only; a negative depth never reaches 0, so the whole subtree is
    // searched.
    if (depth == 0)
        return false;
    for (const TSpritePtr& child : *mChildren)
    {
        // Children that are not animated sprites are skipped together with their subtrees.
        if (std::shared_ptr<TAnimatedSprite> animated = AsAnimatedSprite(child);
            animated && animated->IsAnimating(depth - 1))
            return true;
    }
    return false;
}

} // namespace TS50
