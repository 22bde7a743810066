// The objects a graphics device makes: textures (plain and cube), surfaces, shaders, vertex
// declarations and queries.
//
// Objects are held by std::shared_ptr; dropping the last reference releases the object (the
// device keeps its own reference to what is bound, so a caller may release a shader or
// texture right after setting it). Every lockable resource keeps a CPU copy of its pixels:
// a lock hands that copy out (rows `pitch` bytes apart, which may exceed width x 4), an
// unlock gives it to the back end unless the lock was read-only. 32-bit pixels are bytes
// B, G, R, A in memory.
#pragma once

#include "os/gfx/GfxDrawTypes.h"
#include "os/gfx/GfxTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TS50
{

// Bytes per pixel of a colour format (0 for formats without CPU pixels, such as depth).
uint32_t GfxBytesPerPixel(GfxFormat format);
// Formats whose alpha byte is not stored: reads give 255.
bool GfxFormatIgnoresAlpha(GfxFormat format);

class GfxSurface : public std::enable_shared_from_this<GfxSurface>
{
public:
    virtual ~GfxSurface() = default;
    virtual GfxResult GetDesc(GfxSurfaceDesc& desc) = 0;
    // rect (null = whole surface) must lie inside the surface; one lock at a time.
    virtual GfxResult LockRect(GfxLockedRect& locked, const GfxRect* rect, uint32_t flags) = 0;
    virtual GfxResult UnlockRect() = 0;
};

// The pixels of one face and level, as a lock hands them out.
struct GfxImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0;
    std::vector<uint8_t> bytes; // empty until first needed
    bool locked = false;
    uint32_t lockFlags = 0;
};

// A texture: 2D (GetType() == Texture) or cube (CubeTexture, six square faces). Levels 0
// at creation means the whole chain down to 1x1; an AUTOGENMIPMAP texture shows one level
// and the device makes the others from it.
class GfxTexture : public std::enable_shared_from_this<GfxTexture>
{
public:
    GfxTexture(GfxResourceType type, uint32_t width, uint32_t height, uint32_t levels,
               uint32_t usage, GfxFormat format, GfxPool pool);
    virtual ~GfxTexture() = default;

    GfxResourceType GetType() const { return type; }
    uint32_t GetLevelCount() const { return levelCount; }
    GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc& desc) const;
    // A level of a 2D texture as a surface (a render target for a RENDERTARGET texture).
    GfxResult GetSurfaceLevel(uint32_t level, std::shared_ptr<GfxSurface>& surface);
    // Locks of a 2D texture.
    GfxResult LockRect(uint32_t level, GfxLockedRect& locked, const GfxRect* rect, uint32_t flags);
    GfxResult UnlockRect(uint32_t level);
    // Locks of one face of a cube texture.
    GfxResult LockRect(GfxCubeFace face, uint32_t level, GfxLockedRect& locked, const GfxRect* rect,
                       uint32_t flags);
    GfxResult UnlockRect(GfxCubeFace face, uint32_t level);
    // Hints that the texture is drawn soon (uploads what is pending).
    virtual void PreLoad() {}

    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    uint32_t Usage() const { return usage; }
    GfxFormat Format() const { return format; }
    GfxPool Pool() const { return pool; }
    uint32_t FaceCount() const { return type == GfxResourceType::CubeTexture ? 6 : 1; }
    // Levels the back end stores (the whole chain for AUTOGENMIPMAP).
    uint32_t StoredLevels() const { return storedLevels; }
    // The CPU copy of a face and level (allocated when first asked for).
    GfxImage& Image(uint32_t face, uint32_t level);

protected:
    // Back-end hooks: fill the CPU copy from the device before a lock that reads it (render
    // targets), and send it to the device after a lock that wrote it.
    virtual GfxResult FetchImage(uint32_t face, uint32_t level);
    virtual GfxResult StoreImage(uint32_t face, uint32_t level);

private:
    GfxResult Lock(uint32_t face, uint32_t level, GfxLockedRect& locked, const GfxRect* rect,
                   uint32_t flags);
    GfxResult Unlock(uint32_t face, uint32_t level);

    GfxResourceType type;
    uint32_t width;
    uint32_t height;
    uint32_t levelCount;
    uint32_t storedLevels;
    uint32_t usage;
    GfxFormat format;
    GfxPool pool;
    std::vector<GfxImage> images; // face-major
};

// A level of a texture seen as a surface.
class GfxTextureSurface : public GfxSurface
{
public:
    GfxTextureSurface(std::shared_ptr<GfxTexture> ofTexture, uint32_t atLevel)
        : texture(std::move(ofTexture)), level(atLevel)
    {
    }
    GfxResult GetDesc(GfxSurfaceDesc& desc) override;
    GfxResult LockRect(GfxLockedRect& locked, const GfxRect* rect, uint32_t flags) override;
    GfxResult UnlockRect() override;

    const std::shared_ptr<GfxTexture>& Texture() const { return texture; }
    uint32_t Level() const { return level; }

private:
    std::shared_ptr<GfxTexture> texture;
    uint32_t level;
};

// A surface of its own: off-screen plain surfaces (CPU memory, lockable), depth surfaces and
// back buffers (device memory, not lockable). Back ends keep their object's name in handle.
class GfxPlainSurface : public GfxSurface
{
public:
    enum class Kind
    {
        Memory,
        Depth,
        BackBuffer,
    };
    GfxPlainSurface(Kind kind, const GfxSurfaceDesc& desc);
    ~GfxPlainSurface() override;
    GfxResult GetDesc(GfxSurfaceDesc& desc) override;
    GfxResult LockRect(GfxLockedRect& locked, const GfxRect* rect, uint32_t flags) override;
    GfxResult UnlockRect() override;

    Kind GetKind() const { return kind; }
    const GfxSurfaceDesc& Desc() const { return desc; }
    GfxImage& Image() { return image; }
    uint32_t handle = 0;
    // Called with handle when the surface goes (back ends free their object).
    std::function<void(uint32_t)> onRelease;

private:
    Kind kind;
    GfxSurfaceDesc desc;
    GfxImage image;
};

// Shader programs are GLSL source text (see GfxDevice::CreateVertexShader).
class GfxShader : public std::enable_shared_from_this<GfxShader>
{
public:
    explicit GfxShader(std::string text) : source(std::move(text)) {}
    virtual ~GfxShader() = default;
    const std::string& Source() const { return source; }

private:
    std::string source;
};
class GfxVertexShader : public GfxShader
{
public:
    using GfxShader::GfxShader;
};
class GfxPixelShader : public GfxShader
{
public:
    using GfxShader::GfxShader;
};

class GfxVertexDeclaration : public std::enable_shared_from_this<GfxVertexDeclaration>
{
public:
    GfxVertexDeclaration(std::vector<GfxVertexElement> declared, const GfxVertexLayout& laidOut)
        : elements(std::move(declared)), layout(laidOut)
    {
    }
    const std::vector<GfxVertexElement>& Elements() const { return elements; }
    const GfxVertexLayout& Layout() const { return layout; }

private:
    std::vector<GfxVertexElement> elements;
    GfxVertexLayout layout;
};

// The layout of a declaration on stream 0 (position, normal, colour, texture set 0); false
// for elements the layer does not draw. The stride is the end of the last element.
bool GfxLayoutFromDeclaration(const std::vector<GfxVertexElement>& elements,
                              GfxVertexLayout& layout);

class GfxQuery
{
public:
    virtual ~GfxQuery() = default;
    virtual GfxQueryType GetType() const = 0;
    virtual GfxResult Issue(uint32_t flags) = 0;
    // GFX_OK with the data, GFX_FALSE while not ready yet.
    virtual GfxResult GetData(void* data, uint32_t size, uint32_t flags) = 0;
};

} // namespace TS50
