/*
 * Keeps a GL texture behind the CPU copy that GfxTexture holds. Build allocates every face and
 * stored level. StoreImage uploads a level from the CPU copy, and FetchImage reads a render-target
 * level back into it. Each method works inside a GlContextUse on the shared context and binds on a
 * separate unit, so the draw bindings stay intact. After uploads, a fence is placed and flushed;
 * WaitForUploads, on the drawing thread, makes the GPU wait for that fence and then deletes it.
 */
#include "os/gfx/gl/GlTexture.h"

#include "os/window/PlatLog.h"

namespace TS50
{

namespace
{
// Resource work binds on this unit, so the drawing units keep their bindings.
constexpr GLenum kWorkUnit = GL_TEXTURE7;
} // namespace

GlTexture::GlTexture(std::shared_ptr<GlShared> shared_, GfxResourceType type_, uint32_t width_,
                     uint32_t height_, uint32_t levels_, uint32_t usage_, GfxFormat format_,
                     GfxPool pool_)
    : GfxTexture(type_, width_, height_, levels_, usage_, format_, pool_),
      shared(std::move(shared_)),
      target(type_ == GfxResourceType::CubeTexture ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D)
{
}

GlTexture::~GlTexture()
{
    // A name of 0 means Build never made a GL texture, so there is nothing to release.
    if (name)
        shared->Release(name);
    if (sync)
    {
        // A fence is freed with the texture by whichever context is current, if any.
        std::lock_guard guard(shared->mutex);
        // DeleteSync needs a current context and a live shared GL; without both, the fence is not
        // deleted here.
        if (shared->alive && SDL_GL_GetCurrentContext())
            shared->gl.DeleteSync(sync);
    }
}

GLenum GlTexture::FaceTarget(uint32_t face) const
{
    // Cube face targets are consecutive from POSITIVE_X, so faces 0 to 5 give +X, -X, +Y, -Y, +Z,
    // -Z.
    return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

void GlTexture::BindForWork() const
{
    shared->gl.ActiveTexture(kWorkUnit);
    glBindTexture(target, name);
}

GfxResult GlTexture::Build()
{
    GlContextUse use(*shared);
    if (!use.Ok())
        return GFX_ERR_DEVICELOST;
    // Clears any earlier error, so the check after the allocations reports only errors from this
    // build.
    glGetError();
    glGenTextures(1, &name);
    BindForWork();
    // Limits the mip chain to the stored levels so GL treats the texture as complete; for example,
    // 3 stored levels give a maximum level of 2.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(StoredLevels() - 1));
    // Nearest filtering matches the defaults in SamplerParams, so the first per-draw comparison
    // matches what GL actually holds.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Each level halves the size down to a minimum of 1; for example, 256x64 at level 7 is 2x1.
    for (uint32_t face = 0; face < FaceCount(); ++face)
        for (uint32_t level = 0; level < StoredLevels(); ++level)
            glTexImage2D(FaceTarget(face), GLint(level), GL_RGBA8,
                         GLsizei(std::max(Width() >> level, 1u)),
                         GLsizei(std::max(Height() >> level, 1u)), 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // BGRA with the 8_8_8_8_REV type puts the bytes in B, G, R, A order in memory, matching the
    // engine's layout. A null pointer only reserves storage.
    GLenum error = glGetError();
    FenceUploads(use.Uploading());
    if (error != GL_NO_ERROR)
    {
        PlatLog("Graphics device: texture %ux%u could not be made (0x%x)", Width(), Height(),
                error);
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    return GFX_OK;
}

GfxResult GlTexture::FetchImage(uint32_t face, uint32_t level)
{
    // Only render targets change behind the CPU copy.
    if (!(Usage() & GFX_USAGE_RENDERTARGET))
        return GFX_OK;
    GlContextUse use(*shared);
    if (!use.Ok())
        return GFX_ERR_DEVICELOST;
    GfxImage& image = Image(face, level);
    BindForWork();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row length is counted in pixels, so pitch / 4 places each row at its pitch; for example,
    // pitch 1024 with width 200 gives 256. The row length is reset to 0 afterwards so later packs
    // use tight rows.
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(image.pitch / 4));
    glGetTexImage(FaceTarget(face), GLint(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  image.bytes.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL keeps an alpha channel even for formats that ignore alpha, so byte 3 (A) of every pixel
    // read back is forced to 0xFF.
    if (GfxFormatIgnoresAlpha(Format()))
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
                image.bytes[size_t(y) * image.pitch + x * 4 + 3] = 0xFF;
    return GFX_OK;
}

GfxResult GlTexture::StoreImage(uint32_t face, uint32_t level)
{
    GlContextUse use(*shared);
    if (!use.Ok())
        return GFX_ERR_DEVICELOST;
    GfxImage& image = Image(face, level);
    BindForWork();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.pitch / 4));
    glTexSubImage2D(FaceTarget(face), GLint(level), 0, 0, GLsizei(image.width),
                    GLsizei(image.height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    image.bytes.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Mipmaps are rebuilt only when level 0 changes, because every other level is derived from it.
    if ((Usage() & GFX_USAGE_AUTOGENMIPMAP) && level == 0)
        shared->gl.GenerateMipmap(target);
    FenceUploads(use.Uploading());
    return GFX_OK;
}

void GlTexture::FenceUploads(bool uploading)
{
    if (!uploading)
        return;
    // Called with shared->mutex held by the context use.
    if (sync)
        shared->gl.DeleteSync(sync);
    sync = shared->gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    syncPending = sync != nullptr;
    // Flushing submits the fence, so a wait from another context can see it signal.
    glFlush();
}

void GlTexture::WaitForUploads(const GlFunctions& gl)
{
    // Reading the atomic flag lets the usual case, with nothing pending, skip the mutex.
    if (!syncPending)
        return;
    GLsync pending = nullptr;
    {
        syncPending = false;
        std::lock_guard guard(shared->mutex);
        // Takes the fence out under the mutex, so FenceUploads and the destructor cannot delete it
        // at the same time.
        std::swap(pending, sync);
    }
    if (!pending)
        return;
    // WaitSync makes the GPU wait, not the CPU, and GL requires GL_TIMEOUT_IGNORED here.
    gl.WaitSync(pending, 0, GL_TIMEOUT_IGNORED);
    gl.DeleteSync(pending);
}

} // namespace TS50
