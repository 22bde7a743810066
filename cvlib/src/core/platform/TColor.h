#pragma once

#include <cstdint>

namespace TS50
{

struct TColor32;

// Colour of four floats, each from 0 to 1.
struct TColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr TColor() = default;
    constexpr TColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const TColor& o) const = default;

    void SetFromBytes(unsigned red, unsigned green, unsigned blue, unsigned alpha);
    void SetFromColor32(TColor32 c);
    // Hue, saturation and lightness in 0 to 1; the hue wraps around once per channel.
    static TColor FromHsl(float h, float s, float l, float a);
};

// Packed colour in the device layout: alpha in the top byte, then red, green, blue.
struct TColor32
{
    uint32_t value = 0;

    constexpr TColor32() = default;
    constexpr explicit TColor32(uint32_t argb) : value(argb) {}
    constexpr bool operator==(const TColor32& o) const = default;

    constexpr void SetRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        value = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
    constexpr void SetARGB(uint32_t argb) { value = argb; }
    // Components outside 0 to 1 are the caller's fault and are not clamped.
    void SetFromColor(const TColor& c);

    constexpr uint8_t GetA() const { return uint8_t(value >> 24); }
    constexpr uint8_t GetR() const { return uint8_t(value >> 16); }
    constexpr uint8_t GetG() const { return uint8_t(value >> 8); }
    constexpr uint8_t GetB() const { return uint8_t(value); }
    constexpr void SetA(uint8_t a) { value = (value & 0x00FFFFFFu) | uint32_t(a) << 24; }
};

} // namespace TS50
