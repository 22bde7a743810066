/*
 * Converts among float colours, packed 32-bit colours and hue-saturation-lightness; packed values
 * go through TColor32's byte accessors.
 */
#include "core/platform/TColor.h"

namespace TS50
{

void TColor::SetFromBytes(unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    r = float(red) / 255.0f;
    g = float(green) / 255.0f;
    b = float(blue) / 255.0f;
    a = float(alpha) / 255.0f;
}

void TColor::SetFromColor32(TColor32 c)
{
    SetFromBytes(c.GetR(), c.GetG(), c.GetB(), c.GetA());
}

namespace
{

constexpr float kOneThird = 0.33333334f;
constexpr float kOneSixth = 0.16666667f;
constexpr float kTwoThirds = 0.6666667f;

// After one wrap of t into 0 to 1, the channel rises from p to q over the first sixth, stays at q
// until one half, falls back to p by two thirds, then stays at p.
float HueChannel(float p, float q, float t)
{
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    if (t < kOneSixth)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < kTwoThirds)
        return p + (q - p) * 6.0f * (kTwoThirds - t);
    return p;
}

} // namespace

TColor TColor::FromHsl(float h, float s, float l, float a)
{
    // For h = 0, s = 1 and l = 0.5, q = 1 and p = 0, so red (t = 1/3) gets q = 1 and green (t = 0)
    // gets p = 0.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    return TColor(HueChannel(p, q, h + kOneThird), HueChannel(p, q, h),
                  HueChannel(p, q, h - kOneThird), a);
}

void TColor32::SetFromColor(const TColor& c)
{
    // Truncation toward zero, as the float-to-integer conversion does.
    SetRGBA(uint8_t(int(c.r * 255.0f)), uint8_t(int(c.g * 255.0f)), uint8_t(int(c.b * 255.0f)),
            uint8_t(int(c.a * 255.0f)));
}

} // namespace TS50
