/*
 * Implements the image sprite as a wrapper that keeps its own position, scale, rotation and filter
 * beside an engine sprite that may be absent or replaced. Load and CreateFromTexture make a new
 * engine sprite, and Rebuild reapplies the stored transform and filter, so settings made before a
 * load survive it. SetScale, SetWidth, SetHeight and the rotation setters change the stored values
 * and then rebuild. Most other calls do nothing while there is no engine sprite. Textures come
 * from the level's texture manager when one exists.
 */
#include "game/framework/wrappers/kxCSpriteCV.h"

#include "core/render/TTexture.h"
#include "core/sprites/TSpriteTransform.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/SpriteWrapping.h"

namespace TS50
{
namespace
{

// The level's texture of that name; loaded on its own when there is no texture manager.
kxCTexturePtr LookUpTexture(const std::string& name)
{
    const TString key(name.c_str());
    return gTextureManager ? gTextureManager->GetTexture(key) : kxCTextureCV::Create(key);
}

} // namespace

kxCSpriteCV::~kxCSpriteCV()
{
    spritewrap::Detach(mSprite);
}

void kxCSpriteCV::Rebuild()
{
    // mPosition holds the last SetPosition, so rebuilding keeps the translation as well as the
    // rotation and scale.
    spritewrap::Rebuild(mSprite.get(), mPosition, mRotation, mScaleX, mScaleY);
    // A sprite made anew keeps the filter chosen for the wrapper.
    if (mSprite)
        mSprite->mLocal.textureFilter = mFilter;
}

void kxCSpriteCV::ShowTexture()
{
    if (!mSprite)
        return;
    // With no texture the drawable is cleared, so the sprite draws nothing and its source
    // rectangle is left as it was.
    mSprite->SetDrawable(mTexture ? mTexture->GetEngineTexture() : nullptr);
    // The rectangle selects the texture's own region of its engine texture; for example, a texture
    // at (32, 64) of 16 by 16 gives the source rectangle (32, 64, 48, 80).
    if (mTexture)
        SetSourceRect(mTexture->GetX(), mTexture->GetY(), mTexture->GetWidth(),
                      mTexture->GetHeight());
}

void kxCSpriteCV::SetScale(float scale)
{
    mScaleX = mScaleY = scale;
    Rebuild();
}

unsigned kxCSpriteCV::GetHeight()
{
    // A negative texture size counts as 0.
    return mTexture ? static_cast<unsigned>(std::max(0, mTexture->GetHeight())) : 0u;
}

unsigned kxCSpriteCV::GetWidth()
{
    return mTexture ? static_cast<unsigned>(std::max(0, mTexture->GetWidth())) : 0u;
}

int kxCSpriteCV::GetLayer()
{
    return spritewrap::Layer(mSprite.get());
}

void kxCSpriteCV::SetLayer(int layer)
{
    spritewrap::SetLayer(mSprite.get(), layer);
}

void kxCSpriteCV::SetPosition(const TVec2i& position)
{
    // The depth stays 1 whatever the position.
    mPosition = TVec3(float(position.x), float(position.y), 1.0f);
    spritewrap::SetTranslation(mSprite.get(), mPosition);
}

TVec2i kxCSpriteCV::GetPosition()
{
    // The float position is truncated toward zero.
    return {static_cast<int32_t>(mPosition.x), static_cast<int32_t>(mPosition.y)};
}

void kxCSpriteCV::SetColour(std::shared_ptr<kxIColour> colour)
{
    spritewrap::SetColour(mSprite.get(), colour.get(), true);
}

void kxCSpriteCV::SetVisible(bool visible)
{
    spritewrap::SetVisible(mSprite.get(), visible);
}

bool kxCSpriteCV::IsVisible()
{
    return spritewrap::IsVisible(mSprite.get());
}

bool kxCSpriteCV::IsInScene()
{
    return spritewrap::IsInScene(mSprite.get());
}

void kxCSpriteCV::RemoveFromScene()
{
    spritewrap::Detach(mSprite);
}

void kxCSpriteCV::AddToScene()
{
    if (kxIScene* scene = GetGameScene())
        scene->AddSprite(this);
}

void kxCSpriteCV::SetFiltered(bool filtered)
{
    // Once set, the filter never returns to -1, the value that defers to the parent.
    mFilter = filtered ? TDrawSpec::kFilterSmooth : TDrawSpec::kFilterSharp;
    if (mSprite)
        mSprite->mLocal.textureFilter = mFilter;
}

void kxCSpriteCV::SetSourceRect(int x, int y, int w, int h)
{
    if (!mSprite)
        return;
    // TRect takes the right and bottom edges, so (10, 20, 30, 40) becomes (10, 20, 40, 60).
    mSprite->mLocal.sourceRect = TRect(x, y, x + w, y + h);
    mSprite->mLocal.flags |= kDrawSourceRect;
}

void kxCSpriteCV::SwapTextures(std::shared_ptr<kxCSpriteCV> other)
{
    if (!other || other.get() == this)
        return;
    // Only the textures trade places; each sprite keeps its own transform and filter.
    std::swap(mTexture, other->mTexture);
    ShowTexture();
    other->ShowTexture();
}

void kxCSpriteCV::SetPixels(const unsigned char* rgba, size_t byteCount)
{
    // A texture cut from another holds no engine texture of its own, so uploading to it does
    // nothing and the result is ignored.
    if (mTexture)
        mTexture->UploadPixels(rgba, byteCount);
}

void kxCSpriteCV::SetHeight(int pixels)
{
    // Against a texture of size 0 there is no scale that gives the size: keep the old one.
    if (const unsigned height = GetHeight())
    {
        // The scale is measured against the texture's height; for example, a 64-pixel texture set
        // to 32 pixels gives mScaleY 0.5.
        mScaleY = float(pixels) / float(height);
        Rebuild();
    }
}

void kxCSpriteCV::SetWidth(int pixels)
{
    if (const unsigned width = GetWidth())
    {
        mScaleX = float(pixels) / float(width);
        Rebuild();
    }
}

void kxCSpriteCV::Rotate(float delta)
{
    mRotation += delta;
    Rebuild();
}

void kxCSpriteCV::SetRotation(float radians)
{
    mRotation = radians;
    Rebuild();
}

bool kxCSpriteCV::HitTest(const TVec2i& point, int alphaThreshold, bool evenIfNotInScene)
{
    // A sprite with nothing to draw never counts as hit.
    if (!mSprite || !mSprite->GetDrawable())
        return false;
    if (!IsInScene() && !evenIfNotInScene)
        return false;
    // The test starts from the same untransformed parent that the scene's Draw uses.
    return mSprite->HitTest(point.x, point.y, ConstructSpriteTransform(TVec2(0, 0), 1, 1, 0),
                            alphaThreshold, -1);
}

void kxCSpriteCV::SetTexture(std::string name)
{
    // Only the texture changes; before any Load there is no engine sprite, so nothing shows.
    mTexture = LookUpTexture(name);
    ShowTexture();
}

void kxCSpriteCV::CreateFromTexture(int width, int height, int layer)
{
    spritewrap::Detach(mSprite);
    // The new blank texture becomes the drawable, and no source rectangle is set, unlike Load.
    mTexture = kxCTextureCV::Create(width, height);
    mSprite = TSprite::Create(layer, mTexture->GetEngineTexture());
    SetLayer(layer);
    Rebuild();
}

// The hit-map flag is ignored. The new engine sprite is not added to the scene here; AddToScene
// does that.
void kxCSpriteCV::Load(std::string name, int layer, bool)
{
    spritewrap::Detach(mSprite);
    mTexture = LookUpTexture(name);
    mSprite = TSprite::Create(layer);
    ShowTexture();
    Rebuild();
}

} // namespace TS50
