#pragma once

// A colour handed to framework sprites: red, green, blue and alpha, each 0 to 1.

namespace TS50
{

class kxIColour
{
public:
    virtual void SetRed(float) {}
    virtual void SetGreen(float) {}
    virtual void SetBlue(float) {}
    virtual void SetAlpha(float) {}
    // Blue comes before green among the getters; callers use them by name only.
    virtual float GetRed() const { return 0.0f; }
    virtual float GetBlue() const { return 0.0f; }
    virtual float GetGreen() const { return 0.0f; }
    virtual float GetAlpha() const { return 0.0f; }
    virtual ~kxIColour() = default;
};

} // namespace TS50
