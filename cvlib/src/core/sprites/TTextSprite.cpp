/*
 * Text sprites wrap a text graphic that lays out and draws the text, and most setters hand their
 * value straight to it. SetAlignment also derives the anchor offset that Draw subtracts from the
 * sprite's position. Drawing keeps the base order of lower children, image and upper children,
 * with the text drawn between the image and the upper children; its position, scale and rotation
 * are read back from the composed matrix.
 */
#include "core/sprites/TTextSprite.h"

#include "core/render/text/TTextGraphic.h"
#include "core/sprites/TSpriteTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TS50
{

TClassId TTextSprite::ClassId()
{
    return reinterpret_cast<TClassId>(&TTextSprite::ClassId);
}

TTextSpritePtr TTextSprite::Create(int width, int height, int alignment, const TString& fontName,
                                   int fontSize, const TColor& color, int layer)
{
    // The graphic starts empty, at size 10 and in black; Create then applies the caller's values.
    auto sprite = std::make_shared<TTextSprite>(width, height, layer);
    sprite->SetColor(color);
    // Alignment 0 is skipped, which leaves the graphic's default alignment.
    if (alignment != 0)
        sprite->SetAlignment(alignment);
    if (!fontName.IsEmpty())
        sprite->SetFont(fontName);
    sprite->SetFontSize(fontSize);
    return sprite;
}

TTextSprite::TTextSprite(int width, int height, int layer)
    : TSprite(layer), mWidth(width), mHeight(height),
      mGraphic(TTextGraphic::Create(TString(), width, height, 0, TString(), 10, TColor(0, 0, 0, 1)))
{
}

TTextSprite::~TTextSprite() = default;

void TTextSprite::SetText(const TString& text)
{
    mGraphic->SetText(text);
}

const TString& TTextSprite::GetText() const
{
    return mGraphic->GetText();
}

void TTextSprite::SetColor(const TColor& color)
{
    mGraphic->SetColor(color);
}

void TTextSprite::SetFont(const TString& name)
{
    mGraphic->SetFont(name);
}

void TTextSprite::SetFontSize(int size)
{
    mGraphic->SetFontSize(size);
}

void TTextSprite::SetAlignment(int flags)
{
    mAlignment = flags;
    mGraphic->SetAlignment(flags);
    const float w = float(mWidth), h = float(mHeight);
    // Centre is tested before right: for a width of 200, flags 1|2 give an offset of 100, not 200.
    mDrawOffset.x = (flags & TTextGraphic::kCenter)  ? w * 0.5f
                    : (flags & TTextGraphic::kRight) ? w
                                                     : 0.0f;
    mDrawOffset.y = (flags & TTextGraphic::kMiddle)   ? h * 0.5f
                    : (flags & TTextGraphic::kBottom) ? h
                                                      : 0.0f;
}

void TTextSprite::Draw(const TDrawSpec& parent, int depth)
{
    if (!mVisible)
        return;
    TDrawSpec world;
    ComposeSpriteTransform(mLocal, world, parent);
    DrawChildren(world, depth, true);
    DrawSelf(world);

    const TVec3& row0 = world.transform.m[0];
    const TVec3& row2 = world.transform.m[2];
    // Subtracting the offset puts the anchor on the sprite's position; with a width of 200 and
    // centred text, a sprite at x 300 draws its text from x 200.
    const TVec2 position(row2.x - mDrawOffset.x, row2.y - mDrawOffset.y);
    // The length of the first row; under a non-uniform scale this reads the x scale alone.
    const float scale = std::sqrt(row0.x * row0.x + row0.y * row0.y);
    // Converts the radians from atan2 into degrees; a first row of (0, 1) gives 90.
    const float degrees = std::atan2(row0.y, row0.x) / (2.0f * std::numbers::pi_v<float>)*360.0f;
    // The text turns about its anchor point.
    mGraphic->SetRotation(degrees, int(mDrawOffset.x), int(mDrawOffset.y));
    // A negative height is passed on as 0.
    mGraphic->Draw(position, unsigned(std::max(mHeight, 0)), scale, world.alpha);

    DrawChildren(world, depth, false);
}

bool TTextSprite::HitTest(int x, int y, const TDrawSpec& parent, int, int depth)
{
    TRect bounds;
    GetBounds(bounds, parent, depth);
    return x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom;
}

} // namespace TS50
