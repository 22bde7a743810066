#pragma once

#include <algorithm>
#include <cstdint>

namespace TS50
{

// Integer rectangle; right and bottom are exclusive.
struct TRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    TRect() = default;
    constexpr TRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(l), top(t), right(r), bottom(b)
    {
    }
    constexpr bool operator==(const TRect& o) const = default;

    constexpr void Union(const TRect& a, const TRect& b)
    {
        *this = TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
    }
    // Callers test the result themselves: disjoint rectangles give an empty or inverted one.
    constexpr void Intersect(const TRect& a, const TRect& b)
    {
        *this = TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
    }
};

} // namespace TS50
