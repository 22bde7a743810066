#pragma once

// A picture in memory and the few shapes the demo content is drawn with. Pixels are straight
// (not premultiplied) RGBA, rows top to bottom. Every shape is drawn with a one-pixel soft edge
// and a darker rim, so items read as objects against the painted backgrounds.

#include <cstdint>
#include <string>
#include <vector>

namespace democontent
{

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColour(const std::string& text, Rgba* colour);

class Canvas
{
public:
    Canvas(int width, int height); // transparent
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    const std::vector<uint8_t>& Pixels() const { return mPixels; }
    Rgba At(int x, int y) const;

    void Fill(Rgba colour);
    void VerticalGradient(Rgba top, Rgba bottom);
    void HorizontalGradient(Rgba left, Rgba right);
    // Shapes by centre and size; a rim of `rim` pixels is drawn darker.
    void Rect(double cx, double cy, double w, double h, Rgba colour, double rim = 2);
    void Ellipse(double cx, double cy, double w, double h, Rgba colour, double rim = 2);
    void Ring(double cx, double cy, double w, double h, double thickness, Rgba colour);
    void Diamond(double cx, double cy, double w, double h, Rgba colour, double rim = 2);
    void Triangle(double cx, double cy, double w, double h, Rgba colour, double rim = 2);
    void Gear(double cx, double cy, double w, double h, int teeth, Rgba colour);
    void Cross(double cx, double cy, double w, double h, double thickness, Rgba colour);
    // Soft light from the upper left over the whole picture's opaque parts.
    void Shade(double strength);
    // Draws `other` with its top-left corner at (x, y), blending by its alpha.
    void Blit(const Canvas& other, int x, int y);

private:
    // Draws where coverage(px, py) gives 0..1 (1 inside), darkening where rim(px, py) is true.
    template <typename Coverage>
    void Paint(double cx, double cy, double w, double h, Rgba colour, Coverage coverage);
    void Blend(int x, int y, Rgba colour, double alpha);
    void Gradient(Rgba from, Rgba to, bool vertical);

    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
};

} // namespace democontent
