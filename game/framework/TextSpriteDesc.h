#pragma once

// What a framework text sprite is made from.

#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class kxIFont;
class kxIColour;

struct TextSpriteDesc
{
    TextSpriteDesc(std::shared_ptr<kxIFont> font_, TString text_,
                   std::shared_ptr<kxIColour> colour_, int16_t x_, int16_t y_, int16_t width_,
                   int16_t height_, int32_t alignment_)
        : font(std::move(font_)), text(std::move(text_)), colour(std::move(colour_)), x(x_), y(y_),
          width(width_), height(height_), alignment(alignment_)
    {
    }

    std::shared_ptr<kxIFont> font;
    TString text;
    std::shared_ptr<kxIColour> colour;
    // Carried along; the sprite is placed with SetPosition.
    int16_t x;
    int16_t y;
    // The text box in pixels.
    int16_t width;
    int16_t height;
    // Bits 0-1: 0 left, 1 centre, 2 right; bit 2 vertical centre (always added).
    int32_t alignment;
};

} // namespace TS50
