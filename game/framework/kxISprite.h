#pragma once

// A framework image sprite: one rectangle of a framework texture.

#include "game/framework/kxISpriteBase.h"

#include <cstddef>
#include <string>

namespace TS50
{

class kxCSpriteCV;

class kxISprite : public kxISpriteBase
{
public:
    virtual void SetFiltered(bool filtered) = 0;
    virtual void SetSourceRect(int x, int y, int w, int h) = 0;
    virtual void SwapTextures(std::shared_ptr<kxCSpriteCV> other) = 0;
    // rgba holds byteCount bytes, four per pixel (red, green, blue, alpha), row after row;
    // fewer than the texture needs are refused.
    virtual void SetPixels(const unsigned char* rgba, size_t byteCount) = 0;
    virtual void SetHeight(int pixels) = 0;
    virtual void SetWidth(int pixels) = 0;
    virtual void Rotate(float delta) = 0;
    virtual void SetRotation(float radians) = 0;
    // A negative alphaThreshold tests the bounds only.
    virtual bool HitTest(const TVec2i& point, int alphaThreshold, bool evenIfNotInScene) = 0;
    virtual void SetTexture(std::string name) = 0;
    virtual void CreateFromTexture(int width, int height, int layer) = 0;
    // hitMap would ask for a pixel hit map; the engine's hit test reads the drawn alpha
    // instead, so it is not needed.
    virtual void Load(std::string name, int layer, bool hitMap = false) = 0;
};

} // namespace TS50
