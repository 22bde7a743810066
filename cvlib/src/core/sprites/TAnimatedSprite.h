#pragma once

// A sprite that shows an animated texture and plays one of its timelines: every draw advances
// the playback and shows the texture frame it names. The texture is shared between sprites,
// so its current frame is set again before each draw, measurement or hit test.

#include "core/platform/TString.h"
#include "core/sprites/TSprite.h"

#include <memory>

namespace TS50
{

class TAnimatedTexture;
class TAnimation;
class TClock;
class T2dAnimationInstance;

class TAnimatedSprite : public TSprite
{
public:
    static TClassId ClassId();
    static std::shared_ptr<TAnimatedSprite> Create(int layer);

    explicit TAnimatedSprite(int layer);
    // Stops a running animation.
    ~TAnimatedSprite() override;

    const char* GetClassName() const override { return "TAnimatedSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    void Draw(const TDrawSpec& parent, int depth) override;
    TRect& GetBounds(TRect& out, const TDrawSpec& parent, int depth) override;
    bool HitTest(int x, int y, const TDrawSpec& parent, int alphaThreshold, int depth) override;
    void SetDrawable(const std::shared_ptr<TTexture>& drawable) override;
    // Values below -1 are ignored; one past the texture's frames is kept but not shown.
    virtual void SetFrame(int frame);
    virtual int GetFrame() const { return mFrame; }
    // 1 without an animated texture.
    virtual int GetFrameCount() const;

    std::shared_ptr<TAnimatedTexture> GetAsset() const { return mTexture; }
    // Handed to new playbacks; a running one restarts on it.
    void SetClock(std::shared_ptr<TClock> clock);
    std::shared_ptr<TClock> GetClock() const { return mClock; }
    // An empty animation stops playback.
    void StartAnimation(const std::shared_ptr<TAnimation>& animation);
    // A timeline of the texture; a name it lacks stops playback.
    void PlayAnimation(const TString& name);
    void StopAnimation();
    // Also asks animated children, down depth levels (negative: the whole subtree).
    bool IsAnimating(int depth) const;
    std::shared_ptr<T2dAnimationInstance> GetInstance() const { return mInstance; }

private:
    void ShowFrame() const;

    int mFrame = 0;
    std::shared_ptr<TAnimatedTexture> mTexture;
    std::shared_ptr<T2dAnimationInstance> mInstance;
    std::shared_ptr<TClock> mClock;
    float mScale = 1.0f;
};

std::shared_ptr<TAnimatedSprite> AsAnimatedSprite(const TSpritePtr& sprite);

} // namespace TS50
