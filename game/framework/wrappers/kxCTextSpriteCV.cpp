/*
 * Wraps an engine text sprite that is made once from the description's font name and size, colour,
 * box and alignment, always with vertical centring added. SetPosition turns the framework's centre
 * point into the engine's anchor from the current horizontal alignment bits, using the stored box
 * width. SetAlignment replaces only those bits.
 */
#include "game/framework/wrappers/kxCTextSpriteCV.h"

#include "core/platform/TRect.h"
#include "core/render/text/TTextGraphic.h"
#include "game/framework/kxIColour.h"
#include "game/framework/kxIFont.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/SpriteWrapping.h"

namespace TS50
{
namespace
{

// The two low bits hold the horizontal alignment: 0 is moved as left, kAlignRight as right, and
// any other value is left unshifted.
constexpr int kHorizontalBits = 3;
constexpr int kAlignRight = 2;
constexpr int kAlignMiddle = 4;

// A null colour means opaque white.
TColor ColourOf(const kxIColour* colour)
{
    return colour
               ? TColor(colour->GetRed(), colour->GetGreen(), colour->GetBlue(), colour->GetAlpha())
               : TColor(1, 1, 1, 1);
}

} // namespace

kxCTextSpriteCV::kxCTextSpriteCV(const TextSpriteDesc& desc)
    : mWidth(desc.width), mHeight(desc.height)
{
    // Without a font, the engine gets an empty name and size 0.
    const TString font = desc.font ? desc.font->GetName() : TString();
    const int size = desc.font ? desc.font->GetSize() : 0;
    mSprite = TTextSprite::Create(desc.width, desc.height, desc.alignment | kAlignMiddle, font,
                                  size, ColourOf(desc.colour.get()), 1);
    mSprite->SetText(desc.text);
}

kxCTextSpriteCV::~kxCTextSpriteCV()
{
    spritewrap::Detach(mSprite);
}

int kxCTextSpriteCV::GetLayer()
{
    return spritewrap::Layer(mSprite.get());
}

void kxCTextSpriteCV::SetLayer(int layer)
{
    spritewrap::SetLayer(mSprite.get(), layer);
}

void kxCTextSpriteCV::SetPosition(const TVec2i& position)
{
    TVec3 p(float(position.x), float(position.y), 1.0f);
    // For example, a 200-wide box placed at x 400 is anchored at 300 when left-aligned, 500 when
    // right-aligned and 400 otherwise; halving drops any odd pixel.
    switch (mSprite->GetAlignment() & kHorizontalBits)
    {
    case 0:
        p.x = float(position.x - mWidth / 2);
        break;
    case kAlignRight:
        p.x = float(position.x + mWidth / 2);
        break;
    default:
        break;
    }
    spritewrap::SetTranslation(mSprite.get(), p);
}

TVec2i kxCTextSpriteCV::GetPosition()
{
    return spritewrap::Translation(mSprite.get());
}

void kxCTextSpriteCV::SetColour(std::shared_ptr<kxIColour> colour)
{
    // Unlike the constructor, a null colour here leaves the current colour unchanged.
    if (colour)
        mSprite->SetColor(ColourOf(colour.get()));
}

void kxCTextSpriteCV::SetVisible(bool visible)
{
    spritewrap::SetVisible(mSprite.get(), visible);
}

bool kxCTextSpriteCV::IsInScene()
{
    return spritewrap::IsInScene(mSprite.get());
}

void kxCTextSpriteCV::RemoveFromScene()
{
    spritewrap::Detach(mSprite);
}

void kxCTextSpriteCV::AddToScene()
{
    if (kxIScene* scene = GetGameScene())
        scene->AddTextSprite(this);
}

int kxCTextSpriteCV::GetTextWidth()
{
    TTextGraphic* graphic = mSprite->GetTextGraphic();
    if (!graphic)
        return 0;
    // The width is measured at scale 1 from the laid-out text, and it is 0 while there is no
    // graphic.
    TRect bounds{0, 0, 0, 0};
    graphic->GetTextBounds(bounds, 1.0f);
    return bounds.right - bounds.left;
}

void kxCTextSpriteCV::SetText(TString text)
{
    mSprite->SetText(text);
}

TString kxCTextSpriteCV::GetText()
{
    return mSprite->GetText();
}

void kxCTextSpriteCV::SetAlignment(int horizontal)
{
    // For example, alignment 6 set to 0 becomes 4. The anchor is not moved again, so a sprite
    // realigned after SetPosition keeps its old anchor until it is positioned anew.
    mSprite->SetAlignment((mSprite->GetAlignment() & ~kHorizontalBits) | horizontal);
}

} // namespace TS50
