#pragma once

// A framework text sprite: a box of text whose position is the box's horizontal centre
// whatever its alignment.

#include "core/platform/TString.h"
#include "game/framework/kxISpriteBase.h"

namespace TS50
{

class kxIFont;

class kxITextSprite : public kxISpriteBase
{
public:
    virtual int GetTextWidth() = 0;
    virtual void ReservedA(int, int, int, int) {}
    virtual void SetText(TString text) = 0;
    virtual TString GetText() = 0;
    virtual void SetFont(std::shared_ptr<kxIFont> font) = 0;
    // 0 left, 1 centre, 2 right; the vertical centring stays.
    virtual void SetAlignment(int horizontal) = 0;
};

} // namespace TS50
