#pragma once

// What the renderer asks of textures, in one place: the null texture, loading on first draw,
// a proxy's parent, the device texture behind a surface texture, and the texture tracker's
// notifications.

#include "os/gfx/GfxResources.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TTexture;

// The process-wide null texture: it differs from every real texture and from the empty
// pointer, which makes it the "unknown" value of render-state records.
const std::shared_ptr<TTexture>& NullTexture();
// Loads a texture that is still waiting for its load.
void LoadIfNeeded(const std::shared_ptr<TTexture>& texture);
// A proxy's parent surface texture; empty for every other kind.
std::shared_ptr<TTexture> ProxyParent(const std::shared_ptr<TTexture>& texture);
// The device texture of a surface texture (null for other kinds or before it exists).
GfxTexture* DeviceTexture(const std::shared_ptr<TTexture>& texture);
// A surface texture made as a render target.
bool IsRenderTargetTexture(const std::shared_ptr<TTexture>& texture);
bool IsSurfaceTexture(const std::shared_ptr<TTexture>& texture);
// Image size in pixels; 0 without a texture.
int32_t TextureWidth(const std::shared_ptr<TTexture>& texture);
int32_t TextureHeight(const std::shared_ptr<TTexture>& texture);

// The texture tracker's notifications. The tracker fills them when it exists; until then
// they do nothing.
struct TTextureTrackerHooks
{
    // A frame begins (the renderer's BeginDraw).
    void (*beginFrame)() = [] {};
    // The draw cache sends vertices drawn with the texture (possibly empty).
    void (*textureUsed)(const std::shared_ptr<TTexture>&) = [](const std::shared_ptr<TTexture>&) {};
    // The renderer goes: forget every texture.
    void (*reset)() = [] {};
    // Texture bytes that entered the simulated video memory this frame (the statistics).
    int (*thrashBytes)() = [] { return 0; };
};
TTextureTrackerHooks& TextureTrackerHooks();

} // namespace TS50
