#pragma once

// What the movie window needs for its pictures: a dynamic texture it writes each picture into,
// and one textured quad drawn in the window's coordinates. The engine's textures and renderer
// provide them (TTextureVideoOutput); a test registers its own over the graphics device.

#include <cstdint>
#include <memory>

namespace TS50
{

class TVideoTexture
{
public:
    virtual ~TVideoTexture() = default;
    // Write-discard lock of the 32-bit pixels (0xAARRGGBB); pitch in pixels.
    virtual bool Lock(uint32_t** pixels, int32_t* pitch) = 0;
    virtual void Unlock() = 0;
    // The share of the texture the image covers on each axis: below 1 when the texture was
    // padded (to a power of two, say), so a draw never shows the padding.
    virtual void GetExtent(float* u, float* v) const = 0;
};

class TVideoOutput
{
public:
    virtual ~TVideoOutput() = default;
    // A dynamic texture without alpha for an image of the size; empty when none can be made.
    virtual std::shared_ptr<TVideoTexture> CreateTexture(int32_t width, int32_t height) = 0;
    // One white quad from (x, y) to (x + width, y + height) in the window's coordinates with
    // texture coordinates (0, 0) to (u, v), clamped addressing, inside 2D drawing.
    virtual void DrawQuad(TVideoTexture& texture, float x, float y, float width, float height,
                          float u, float v) = 0;
};

// The output every movie window uses; null (the default) means the engine's textures and
// renderer.
void SetVideoOutput(TVideoOutput* output);
TVideoOutput* GetVideoOutput();

} // namespace TS50
