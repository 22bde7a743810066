/*
 * Thin helpers over an engine sprite that check the pointer first, so a wrapper with no sprite
 * does nothing and reads zero or false. Placement lives in the sprite's local 3x3 matrix, whose
 * third row is the translation. Rebuild sets the whole matrix, while SetTranslation changes only
 * that row.
 */
#include "game/framework/wrappers/SpriteWrapping.h"

#include "core/render/TTexture.h"
#include "game/framework/kxIColour.h"

#include <cmath>

namespace TS50::spritewrap
{

int Layer(const TSprite* sprite)
{
    return sprite ? sprite->mLayer : 0;
}

void SetLayer(TSprite* sprite, int layer)
{
    if (sprite)
        sprite->SetLayer(layer);
}

void SetVisible(TSprite* sprite, bool visible)
{
    if (sprite)
        sprite->SetVisible(visible);
}

bool IsVisible(const TSprite* sprite)
{
    return sprite && sprite->mVisible;
}

bool IsInScene(const TSprite* sprite)
{
    // A sprite counts as in the scene while it has a parent; after Detach it answers false.
    return sprite && sprite->mParent;
}

void Detach(const TSpritePtr& sprite)
{
    if (sprite && sprite->mParent)
        sprite->mParent->RemoveChild(sprite);
}

void SetTranslation(TSprite* sprite, const TVec3& position)
{
    // Rotation and scale rows stay as they are; a later Rebuild overwrites this row with the
    // wrapper's own position.
    if (sprite)
        sprite->mLocal.transform.m[2] = position;
}

TVec2i Translation(const TSprite* sprite)
{
    if (!sprite)
        return {};
    const TVec3& row = sprite->mLocal.transform.m[2];
    // Truncation goes toward zero on both sides: (-3.7, 12.9) gives (-3, 12), not (-4, 12).
    return {static_cast<int32_t>(std::trunc(row.x)), static_cast<int32_t>(std::trunc(row.y))};
}

void Rebuild(TSprite* sprite, const TVec3& position, float rotation, float scaleX, float scaleY)
{
    if (!sprite)
        return;
    TMat3& m = sprite->mLocal.transform;
    // The order is identity, then the translation row, then rotate and scale. A rotation of
    // exactly zero skips Rotate.
    m.SetIdentity();
    m.m[2] = position;
    if (rotation != 0.0f)
        m.Rotate(rotation);
    m.Scale(scaleX, scaleY);
}

void SetColour(TSprite* sprite, const kxIColour* colour, bool withOpacity)
{
    if (!sprite || !colour)
        return;
    const float alpha = colour->GetAlpha();
    sprite->mLocal.color = TColor(colour->GetRed(), colour->GetGreen(), colour->GetBlue(), alpha);
    // Without withOpacity the draw opacity keeps its earlier value, although alpha still goes into
    // the tint.
    if (withOpacity)
        sprite->mLocal.alpha = alpha;
}

unsigned DrawableWidth(const TSprite* sprite)
{
    const std::shared_ptr<TTexture> drawable = sprite ? sprite->GetDrawable() : nullptr;
    // A negative texture width is clamped to 0 before the unsigned cast, so it never wraps to a
    // huge size.
    return drawable ? static_cast<unsigned>(std::max(0, drawable->GetWidth())) : 0u;
}

unsigned DrawableHeight(const TSprite* sprite)
{
    const std::shared_ptr<TTexture> drawable = sprite ? sprite->GetDrawable() : nullptr;
    return drawable ? static_cast<unsigned>(std::max(0, drawable->GetHeight())) : 0u;
}

} // namespace TS50::spritewrap
