/*
 * A colour of four floats whose setters and getters only store and return the public fields, with
 * no clamping or conversion.
 */
#pragma once

#include "game/framework/kxIColour.h"

namespace TS50
{

class kxCColourCV : public kxIColour
{
public:
    kxCColourCV(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

    void SetRed(float v) override { red = v; }
    void SetGreen(float v) override { green = v; }
    void SetBlue(float v) override { blue = v; }
    void SetAlpha(float v) override { alpha = v; }
    float GetRed() const override { return red; }
    float GetBlue() const override { return blue; }
    float GetGreen() const override { return green; }
    float GetAlpha() const override { return alpha; }

    // The sprite wrappers read these directly.
    float red;
    float green;
    float blue;
    float alpha;
};

} // namespace TS50
