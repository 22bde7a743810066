#pragma once

// The game's integer point. Framework positions are the centre of a window, element or sprite.

#include <cstdint>

namespace TS50
{

struct TVec2i
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr TVec2i() = default;
    constexpr TVec2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    constexpr bool operator==(const TVec2i& o) const = default;
    constexpr TVec2i operator+(const TVec2i& o) const { return {x + o.x, y + o.y}; }
    constexpr TVec2i operator-(const TVec2i& o) const { return {x - o.x, y - o.y}; }
};

} // namespace TS50
