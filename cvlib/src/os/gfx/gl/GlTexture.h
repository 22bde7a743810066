// A texture of the GL device: a GL texture (RGBA8, whatever the format, uploaded from the
// engine's B, G, R, A bytes) behind the CPU copy GfxTexture keeps. Unlocks upload the level
// (and rebuild the mipmaps of an AUTOGENMIPMAP texture); locks of a render target read the
// level back first.
#pragma once

#include "os/gfx/GfxResources.h"
#include "os/gfx/gl/GlShared.h"

#include <atomic>
#include <memory>

namespace TS50
{

class GlTexture : public GfxTexture
{
public:
    GlTexture(std::shared_ptr<GlShared> shared, GfxResourceType type, uint32_t width,
              uint32_t height, uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool);
    ~GlTexture() override;

    // Makes the GL texture; GFX_ERR_OUTOFVIDEOMEMORY when GL has no room.
    GfxResult Build();

    GLuint Name() const { return name; }
    GLenum Target() const { return target; }
    // Before the drawing thread first uses the texture: waits for uploads made on another
    // thread.
    void WaitForUploads(const GlFunctions& gl);

    // Sampler parameters last given to the GL texture (the device sets them per draw).
    struct SamplerParams
    {
        GLint wrapS = GL_REPEAT;
        GLint wrapT = GL_REPEAT;
        GLint minFilter = GL_NEAREST;
        GLint magFilter = GL_NEAREST;
        bool operator==(const SamplerParams&) const = default;
    };
    SamplerParams applied;

protected:
    GfxResult FetchImage(uint32_t face, uint32_t level) override;
    GfxResult StoreImage(uint32_t face, uint32_t level) override;

private:
    GLenum FaceTarget(uint32_t face) const;
    // Binds the texture on the unit kept for resource work, away from the drawing units.
    void BindForWork() const;
    void FenceUploads(bool uploading);

    std::shared_ptr<GlShared> shared;
    GLuint name = 0;
    GLenum target;
    GLsync sync = nullptr; // guarded by shared->mutex
    std::atomic<bool> syncPending{false};
};

} // namespace TS50
