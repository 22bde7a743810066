/*
 * Keeps CPU copies of texture and surface pixels and hands them out through locks, and turns
 * vertex declarations into the layouts the layer draws. A texture builds one image per face and
 * level at construction, but allocates the pixel bytes only on first lock or first Image call.
 * Texture locks go through Lock and Unlock, which call the FetchImage and StoreImage hooks that
 * back ends override; here those hooks do nothing. LockImage is shared by textures and plain
 * surfaces and keeps the rule of one lock per image.
 */
#include "os/gfx/GfxResources.h"

#include <algorithm>

namespace TS50
{

// Formats not listed give 0, and Lock and GfxPlainSurface::LockRect refuse such formats.
uint32_t GfxBytesPerPixel(GfxFormat format)
{
    switch (format)
    {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
    case GfxFormat::A8B8G8R8:
    case GfxFormat::A2B10G10R10:
    case GfxFormat::A2R10G10B10:
        return 4;
    case GfxFormat::R8G8B8:
        return 3;
    case GfxFormat::R5G6B5:
    case GfxFormat::X1R5G5B5:
    case GfxFormat::A1R5G5B5:
    case GfxFormat::A4R4G4B4:
    case GfxFormat::X4R4G4B4:
    case GfxFormat::A8R3G3B2:
        return 2;
    case GfxFormat::R3G3B2:
        return 1;
    case GfxFormat::A16B16G16R16:
        return 8;
    default:
        return 0;
    }
}

bool GfxFormatIgnoresAlpha(GfxFormat format)
{
    return format == GfxFormat::X8R8G8B8;
}

namespace
{
// Counts the levels by halving each side until both are 1. For example, 256x64 gives 256x64,
// 128x32, 64x16, 32x8, 16x4, 8x2, 4x1, 2x1 and 1x1, which is 9 levels; a 0x0 size gives 1.
uint32_t FullChain(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    while (w > 1 || h > 1)
        w = std::max(w / 2, 1u), h = std::max(h / 2, 1u), ++n;
    return n;
}

// Rows start on 64-byte boundaries, so a pitch exceeds width x 4 for most widths and the
// engine's use of the pitch is exercised.
uint32_t PitchFor(uint32_t width, GfxFormat format)
{
    // Example: a width of 10 at 4 bytes per pixel is 40 bytes, and (40 + 63) & ~63 gives 64. A
    // format with 0 bytes per pixel gives a pitch of 0.
    return (width * GfxBytesPerPixel(format) + 63u) & ~63u;
}

GfxResult LockImage(GfxImage& image, GfxFormat format, GfxLockedRect& locked, const GfxRect* rect,
                    uint32_t flags)
{
    // A second lock of the same image fails until it is unlocked.
    if (image.locked)
        return GFX_ERR_INVALIDCALL;
    // Right and bottom are exclusive, so an empty, reversed or out-of-range rectangle is refused
    // before anything is allocated.
    GfxRect r = rect ? *rect : GfxRect{0, 0, int32_t(image.width), int32_t(image.height)};
    if (r.left < 0 || r.top < 0 || r.right > int32_t(image.width) ||
        r.bottom > int32_t(image.height) || r.left >= r.right || r.top >= r.bottom)
        return GFX_ERR_INVALIDCALL;
    // The first lock allocates zero-filled bytes, and they stay allocated after unlock.
    if (image.bytes.empty())
        image.bytes.assign(size_t(image.pitch) * image.height, 0);
    image.locked = true;
    image.lockFlags = flags;
    locked.pitch = int32_t(image.pitch);
    // Bits points at the rectangle's top-left pixel, while pitch stays the whole image's row
    // stride, so callers step rows by pitch.
    locked.bits = image.bytes.data() + size_t(r.top) * image.pitch +
                  size_t(r.left) * GfxBytesPerPixel(format);
    return GFX_OK;
}
} // namespace

GfxTexture::GfxTexture(GfxResourceType type_, uint32_t width_, uint32_t height_, uint32_t levels,
                       uint32_t usage_, GfxFormat format_, GfxPool pool_)
    : type(type_), width(width_), height(height_), usage(usage_), format(format_), pool(pool_)
{
    const uint32_t full = FullChain(width, height);
    // A level count of 0, or one longer than the chain, becomes the full chain; a 256x64 texture
    // asked for 20 levels stores 9.
    storedLevels = levels == 0 ? full : std::min(levels, full);
    // With AUTOGENMIPMAP the back end keeps every level, but only level 0 gets an image, a
    // description or a lock.
    if (usage & GFX_USAGE_AUTOGENMIPMAP)
    {
        storedLevels = full;
        levelCount = 1;
    }
    else
        levelCount = storedLevels;
    // Images are face-major: face f, level l sits at f * levelCount + l.
    images.resize(size_t(FaceCount()) * levelCount);
    for (uint32_t f = 0; f < FaceCount(); ++f)
        for (uint32_t l = 0; l < levelCount; ++l)
        {
            GfxImage& image = images[f * levelCount + l];
            // Each level halves both sides and never goes below 1; for example, width 256 at level
            // 3 is 32.
            image.width = std::max(width >> l, 1u);
            image.height = std::max(height >> l, 1u);
            image.pitch = PitchFor(image.width, format);
        }
}

GfxImage& GfxTexture::Image(uint32_t face, uint32_t level)
{
    // Allocates the zeroed copy on first access with the same size rule as LockImage.
    GfxImage& image = images[face * levelCount + level];
    if (image.bytes.empty())
        image.bytes.assign(size_t(image.pitch) * image.height, 0);
    return image;
}

GfxResult GfxTexture::GetLevelDesc(uint32_t level, GfxSurfaceDesc& desc) const
{
    if (level >= levelCount)
        return GFX_ERR_INVALIDCALL;
    desc = {};
    desc.format = format;
    desc.type = GfxResourceType::Surface;
    desc.usage = usage;
    desc.pool = pool;
    // Reads face 0's entry, which has the same sizes as every other face's at that level.
    desc.width = images[level].width;
    desc.height = images[level].height;
    return GFX_OK;
}

GfxResult GfxTexture::GetSurfaceLevel(uint32_t level, std::shared_ptr<GfxSurface>& surface)
{
    surface.reset();
    if (type != GfxResourceType::Texture || level >= levelCount)
        return GFX_ERR_INVALIDCALL;
    // The surface holds a shared_ptr to the texture, which keeps the texture alive.
    // shared_from_this needs the texture to be owned by a std::shared_ptr already.
    surface = std::make_shared<GfxTextureSurface>(shared_from_this(), level);
    return GFX_OK;
}

GfxResult GfxTexture::LockRect(uint32_t level, GfxLockedRect& locked, const GfxRect* rect,
                               uint32_t flags)
{
    if (type != GfxResourceType::Texture)
        return GFX_ERR_INVALIDCALL;
    // A 2D texture has only face 0.
    return Lock(0, level, locked, rect, flags);
}

GfxResult GfxTexture::UnlockRect(uint32_t level)
{
    if (type != GfxResourceType::Texture)
        return GFX_ERR_INVALIDCALL;
    return Unlock(0, level);
}

GfxResult GfxTexture::LockRect(GfxCubeFace face, uint32_t level, GfxLockedRect& locked,
                               const GfxRect* rect, uint32_t flags)
{
    if (type != GfxResourceType::CubeTexture || uint32_t(face) >= 6)
        return GFX_ERR_INVALIDCALL;
    return Lock(uint32_t(face), level, locked, rect, flags);
}

GfxResult GfxTexture::UnlockRect(GfxCubeFace face, uint32_t level)
{
    if (type != GfxResourceType::CubeTexture || uint32_t(face) >= 6)
        return GFX_ERR_INVALIDCALL;
    return Unlock(uint32_t(face), level);
}

GfxResult GfxTexture::Lock(uint32_t face, uint32_t level, GfxLockedRect& locked,
                           const GfxRect* rect, uint32_t flags)
{
    // Cleared first, so every refusal leaves null bits and a zero pitch.
    locked = {};
    if (level >= levelCount || GfxBytesPerPixel(format) == 0)
        return GFX_ERR_INVALIDCALL;
    GfxImage& image = images[face * levelCount + level];
    if (image.locked)
        return GFX_ERR_INVALIDCALL;
    // A discarding lock promises to rewrite everything, so the device's pixels are not read.
    if (!(flags & GFX_LOCK_DISCARD))
    {
        // A failed fetch returns before the image is marked locked, so no unlock is owed.
        GfxResult r = FetchImage(face, level);
        if (GfxFailed(r))
            return r;
    }
    return LockImage(image, format, locked, rect, flags);
}

GfxResult GfxTexture::Unlock(uint32_t face, uint32_t level)
{
    if (level >= levelCount)
        return GFX_ERR_INVALIDCALL;
    GfxImage& image = images[face * levelCount + level];
    if (!image.locked)
        return GFX_ERR_INVALIDCALL;
    // Cleared before the store, so a failing StoreImage still leaves the image unlockable again.
    image.locked = false;
    // A read-only lock neither forces alpha nor hands the pixels to the back end.
    if (image.lockFlags & GFX_LOCK_READONLY)
        return GFX_OK;
    // For X8R8G8B8 the alpha byte, at offset 3 of each B, G, R, A pixel, is set to 255 across the
    // whole image, not just the locked rectangle, so later reads give 255.
    if (GfxFormatIgnoresAlpha(format))
        for (uint32_t y = 0; y < image.height; ++y)
        {
            uint8_t* row = image.bytes.data() + size_t(y) * image.pitch;
            for (uint32_t x = 0; x < image.width; ++x)
                row[x * 4 + 3] = 0xFF;
        }
    return StoreImage(face, level);
}

// Plain textures have nothing on a device to read or write; back ends override both hooks.
GfxResult GfxTexture::FetchImage(uint32_t, uint32_t)
{
    return GFX_OK;
}

GfxResult GfxTexture::StoreImage(uint32_t, uint32_t)
{
    return GFX_OK;
}

// ---------------------------------------------------------------------------------------------

GfxResult GfxTextureSurface::GetDesc(GfxSurfaceDesc& desc)
{
    // A texture surface only forwards to its texture at its level, using the 2D-texture calls.
    return texture->GetLevelDesc(level, desc);
}

GfxResult GfxTextureSurface::LockRect(GfxLockedRect& locked, const GfxRect* rect, uint32_t flags)
{
    return texture->LockRect(level, locked, rect, flags);
}

GfxResult GfxTextureSurface::UnlockRect()
{
    return texture->UnlockRect(level);
}

GfxPlainSurface::GfxPlainSurface(Kind kind_, const GfxSurfaceDesc& desc_) : kind(kind_), desc(desc_)
{
    image.width = desc.width;
    image.height = desc.height;
    // Plain surfaces have a single image and no levels; the pitch follows the same 64-byte
    // rounding as textures.
    image.pitch = PitchFor(desc.width, desc.format);
}

GfxPlainSurface::~GfxPlainSurface()
{
    // Lets a back end free its object by handle when the last reference goes.
    if (onRelease)
        onRelease(handle);
}

GfxResult GfxPlainSurface::GetDesc(GfxSurfaceDesc& out)
{
    out = desc;
    return GFX_OK;
}

GfxResult GfxPlainSurface::LockRect(GfxLockedRect& locked, const GfxRect* rect, uint32_t flags)
{
    locked = {};
    // Only surfaces in CPU memory can be locked.
    if (kind != Kind::Memory || GfxBytesPerPixel(desc.format) == 0)
        return GFX_ERR_INVALIDCALL;
    // Bytes are allocated on the first lock, as with textures.
    return LockImage(image, desc.format, locked, rect, flags);
}

GfxResult GfxPlainSurface::UnlockRect()
{
    if (!image.locked)
        return GFX_ERR_INVALIDCALL;
    // Nothing is stored anywhere and the lock flags are not consulted; the bytes simply stay in
    // the CPU copy.
    image.locked = false;
    return GFX_OK;
}

// Walks the elements up to the stream-0xFF end marker. Each accepted element fills one slot of the
// layout, and the stride grows to the furthest element end; out is written only when all elements
// pass and a position is present.
bool GfxLayoutFromDeclaration(const std::vector<GfxVertexElement>& elements, GfxVertexLayout& out)
{
    GfxVertexLayout l;
    for (const GfxVertexElement& e : elements)
    {
        if (e.stream == 0xFF)
            break;
        // Byte size of each element type, indexed by e.type; the next check keeps e.type within
        // this table.
        static const uint32_t sizes[] = {4, 8, 12, 16, 4};
        if (e.stream != 0 || e.type > GFX_DECLTYPE_COLOR)
            return false;
        int32_t* slot = nullptr;
        if (e.usage == GFX_DECLUSAGE_POSITION && e.usageIndex == 0 && e.type == GFX_DECLTYPE_FLOAT3)
            slot = &l.position;
        else if (e.usage == GFX_DECLUSAGE_NORMAL && e.usageIndex == 0 &&
                 e.type == GFX_DECLTYPE_FLOAT3)
            slot = &l.normal;
        else if (e.usage == GFX_DECLUSAGE_COLOR && e.usageIndex == 0 &&
                 e.type == GFX_DECLTYPE_COLOR)
            slot = &l.diffuse;
        else if (e.usage == GFX_DECLUSAGE_TEXCOORD && e.usageIndex == 0 &&
                 e.type == GFX_DECLTYPE_FLOAT2)
            slot = &l.texCoord0;
        // Refuses a usage, index or type combination that has no slot. A slot already at 0 or more
        // was set by an earlier element, so a repeat is refused too.
        if (!slot || *slot >= 0)
            return false;
        *slot = e.offset;
        // Example: an element at offset 12 whose type takes 8 bytes makes the stride at least 20.
        l.stride = std::max<uint32_t>(l.stride, e.offset + sizes[e.type]);
    }
    if (l.position < 0)
        return false;
    out = l;
    return true;
}

} // namespace TS50
