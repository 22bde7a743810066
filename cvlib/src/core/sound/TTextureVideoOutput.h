#pragma once

// The movie window's pictures in the engine's own textures, drawn through the renderer's
// default 2D effect: the output every movie window uses unless another is registered.

#include "core/sound/TVideoOutput.h"

namespace TS50
{

class TTextureVideoOutput : public TVideoOutput
{
public:
    // A dynamic texture (kind kTextureDynamic) of the size without alpha; empty without a
    // device.
    std::shared_ptr<TVideoTexture> CreateTexture(int32_t width, int32_t height) override;
    // Enters 2D drawing when it is not in it yet (and leaves it again). The renderer maps the
    // texture coordinates into the texture's padding window itself, so the image's own extent
    // is (1, 1).
    void DrawQuad(TVideoTexture& texture, float x, float y, float width, float height, float u,
                  float v) override;
};

} // namespace TS50
