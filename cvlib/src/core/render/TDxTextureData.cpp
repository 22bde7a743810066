/*
 * Loads image files into device textures and gives callers 32-bit pixel access to them. LoadFile
 * reads options from the name, resolves and decodes the file, merges an optional mask into alpha,
 * and then Create makes the device texture and Upload converts the pixels into it. Lock hands out
 * either the locked A8R8G8B8 surface itself or a staging copy, and Unlock writes that copy back.
 * Render targets are read through a system-memory surface. Formats picked by ChooseFormats, an
 * optional device injected by UseDevice, and one mutex for device work are shared by every
 * texture. Restore recreates a missing texture and, with kKeepPixels, refills it from the kept
 * pixel copy.
 */
#include "core/render/TDxTextureData.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "core/files/TLoader.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TMutex.h"
#include "core/platform/TPlatform.h"
#include "core/platform/device/DxErrorText.h"
#include "core/platform/device/TDxState.h"
#include "core/render/PixelConversion.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TTexture.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace TS50
{

// What a texture name's options ("<file>?alpha,mipmap,mask=<name>") ask of the texture.
struct TTextureOptions
{
    std::string file; // the name without its options
    std::string mask; // the mask argument, or the name of the "mask=" option
    // True when a mask argument was passed or the options name one with "mask=".
    bool hasMask = false;
    // Set by "slow" or "simple" anywhere in the options text.
    bool slow = false;
    bool noRotate = false;
    bool noAlpha = false;
    // Only set when "noalpha" is absent, since "noalpha" also contains "alpha".
    bool alpha = false;
    bool mipmap = false;
    bool maskOption = false;
};

namespace
{

// These stay Unknown until ChooseFormats has run.
std::atomic<GfxFormat> gAlphaFormat{GfxFormat::Unknown};
std::atomic<GfxFormat> gRenderTargetFormat{GfxFormat::Unknown};
std::atomic<GfxFormat> gOpaqueFormat{GfxFormat::Unknown};

std::atomic<GfxDevice*> gDeviceOverride{nullptr};
// Written by UseDevice before the device pointer is stored, and read only while an override device
// is set.
GfxCaps gCapsOverride;

// A8R3G3B2 has no masks to convert with, so it is not offered for alpha textures.
constexpr GfxFormat kAlphaFormats[] = {GfxFormat::A8R8G8B8,    GfxFormat::A8B8G8R8,
                                       GfxFormat::A1R5G5B5,    GfxFormat::A4R4G4B4,
                                       GfxFormat::A2B10G10R10, GfxFormat::A2R10G10B10};
// Order is preference: ChooseFormats takes the first entry the device accepts.
constexpr GfxFormat kOpaqueFormats[] = {GfxFormat::X8R8G8B8, kFormatX8B8G8R8,
                                        GfxFormat::R8G8B8,   GfxFormat::R5G6B5,
                                        GfxFormat::X1R5G5B5, GfxFormat::X4R4G4B4};

// The result is at least 2: 1 gives 2, 100 gives 128 and 128 stays 128.
int32_t RoundUpPow2(int32_t side)
{
    int32_t size = 2;
    while (size < side)
        size *= 2;
    return size;
}

// Matches anywhere, so any option word that contains another word also sets it.
bool Contains(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

// The decoder of an image file, chosen by the end of its name (a folder named "x.png" or a
// file "a.png.jpg" says nothing about the picture).
enum class TImageCodec
{
    kNone,
    kPng,
    kJpeg,
    kJpeg2000,
    kPvr,
};

TImageCodec CodecFor(const std::string& file)
{
    // The match is case-sensitive, so "A.PNG" gives kNone.
    if (file.ends_with(".png"))
        return TImageCodec::kPng;
    if (file.ends_with(".jpg"))
        return TImageCodec::kJpeg;
    if (file.ends_with(".jp2"))
        return TImageCodec::kJpeg2000;
    if (file.ends_with(".pvr"))
        return TImageCodec::kPvr;
    return TImageCodec::kNone;
}

// Decoded pixels (32-bit, the decoders' byte order), given back to the allocator of the
// decoder that made them.
struct TDecodedImage
{
    // The default deleter is only a placeholder; Decode installs the free function of the decoder
    // that made the pixels.
    std::unique_ptr<uint32_t[], void (*)(uint32_t*)> pixels{nullptr, FreePngImage};
    int width = 0;
    int height = 0;
    bool alpha = false; // the file carries alpha (PNG and JPEG 2000 only)
};

// PNG, JPEG and JPEG 2000; false for other codecs and for files that do not decode.
bool Decode(TImageCodec codec, const TString& path, TDecodedImage* image)
{
    uint32_t* pixels = nullptr;
    bool ok = false;
    void (*release)(uint32_t*) = nullptr;
    switch (codec)
    {
    case TImageCodec::kPng:
    {
        // The decoder's background colour is read and then discarded.
        uint32_t background = 0;
        ok = LoadPngImage(path, &pixels, &image->width, &image->height, &background, &image->alpha);
        release = FreePngImage;
        break;
    }
    case TImageCodec::kJpeg:
        ok = LoadJpegImage(path, &pixels, &image->width, &image->height);
        release = FreeJpegImage;
        break;
    case TImageCodec::kJpeg2000:
        ok = LoadJpeg2000Image(path, &pixels, &image->width, &image->height, &image->alpha);
        release = FreeJpeg2000Image;
        break;
    default:
        // PVR and unknown codecs return false with the image left empty.
        return false;
    }
    // Ownership is taken even when decoding failed, so any buffer the decoder returned is freed by
    // its own function; a null pointer is never passed to it.
    image->pixels = {pixels, release};
    return ok;
}

// For "hero.png?alpha,mipmap,mask=hero_a.png" the result has file "hero.png", alpha and mipmap
// set, maskOption and hasMask set, and mask "hero_a.png". A name without '?' keeps only the mask
// argument.
TTextureOptions ReadTextureOptions(std::string file, std::string mask)
{
    TTextureOptions read;
    read.hasMask = !mask.empty();
    const size_t question = file.find('?');
    if (question != std::string::npos)
    {
        const std::string options = file.substr(question);
        read.slow = Contains(options, "slow") || Contains(options, "simple");
        read.noRotate = Contains(options, "norotate");
        read.noAlpha = Contains(options, "noalpha");
        read.alpha = !read.noAlpha && Contains(options, "alpha");
        read.mipmap = Contains(options, "mipmap");
        const size_t at = options.find("mask=");
        if (at != std::string::npos)
        {
            read.maskOption = true;
            read.hasMask = true;
            // Skips the five characters of "mask=".
            const size_t start = at + 5;
            // The mask name ends at the next ',' or '?', or at the end of the text.
            const size_t end = options.find_first_of(",?", start);
            mask =
                options.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        // Removes every option from the file name, from '?' to the end.
        file.erase(question);
    }
    read.file = std::move(file);
    read.mask = std::move(mask);
    return read;
}

// The mask's red channel becomes the image's alpha, over the part both cover. Only PNG and
// JPEG masks are read; a mask of another kind leaves the image as it is.
bool MergeMask(const std::string& maskFile, TDecodedImage& image, const TString& fileName,
               const TString& maskName)
{
    // A mask of another codec is never decoded: its size stays 0 by 0, so the loop copies nothing,
    // the size mismatch is logged and the call still returns true.
    TDecodedImage mask;
    const TImageCodec codec = CodecFor(maskFile);
    if ((codec == TImageCodec::kPng || codec == TImageCodec::kJpeg) &&
        !Decode(codec, TString(maskFile.c_str()), &mask))
        return false;
    const int rows = std::min(image.height, mask.height);
    const int columns = std::min(image.width, mask.width);
    // Pixels are four bytes each. Byte 2 of each mask pixel becomes byte 3 of the image pixel.
    // Each row is indexed with its own image's width, so over the shared rectangle both reads stay
    // inside their buffers.
    auto* bytes = reinterpret_cast<uint8_t*>(image.pixels.get());
    const auto* maskBytes = reinterpret_cast<const uint8_t*>(mask.pixels.get());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            bytes[(ptrdiff_t(y) * image.width + x) * 4 + 3] =
                maskBytes[(ptrdiff_t(y) * mask.width + x) * 4 + 2];
    if (image.width != mask.width || image.height != mask.height)
        DebugLog(TString::Format("ERROR: Attempting to merge two textures that don't have "
                                 "identical dimensions! [%s][%s]",
                                 fileName.CStr(), maskName.CStr()));
    return true;
}

// Passes the call site so the log shows where the device call failed.
#define CV_REPORT_DX(result) ReportDxFailure((result), __FILE__, __LINE__)

} // namespace

GfxResult ReportDxFailure(GfxResult result, const char* file, int line)
{
    // Running out of video memory is reported to the platform before the message is logged. The
    // result is returned unchanged so callers can pass it on.
    if (result == GFX_ERR_OUTOFVIDEOMEMORY)
        if (TPlatform* root = TPlatform::Instance())
            root->OnOutOfVideoMemory();
    DebugLog(TString::Format("DX Error: %s (0x%x), File %s, Line %d",
                             DxErrorText(int32_t(result)).CStr(), uint32_t(result), file, line));
    return result;
}

bool TTextureData::LoadPvr(const TString& colorFile, const TString& alphaFile)
{
    // This build always logs and fails here, for any pair of files.
    DebugLog(TString::Format(
        "PVR textures can not be loaded on devices other than iPhone. Color = %s\tAlpha = %s",
        colorFile.CStr(), alphaFile.CStr()));
    return false;
}

// ---- device link ----

void TDxTextureData::UseDevice(GfxDevice* device, const GfxCaps* caps)
{
    // A null caps pointer leaves default caps, and the caps are written before the device pointer.
    gCapsOverride = caps ? *caps : GfxCaps();
    gDeviceOverride.store(device);
}

GfxDevice* TDxTextureData::GetDevice()
{
    // An injected device wins over the one DxGetDevice returns.
    GfxDevice* device = gDeviceOverride.load();
    return device ? device : DxGetDevice();
}

bool TDxTextureData::IsDeviceReady()
{
    // With an injected device the renderer is not asked.
    if (gDeviceOverride.load())
        return true;
    TRendererImpl* impl = TRendererImpl::Instance();
    return DxGetDevice() && impl && impl->IsDeviceReady();
}

bool TDxTextureData::RequiresPow2Textures()
{
    // With an injected device the answer comes from its caps bit; without a renderer it is false.
    if (gDeviceOverride.load())
        return gCapsOverride.textureCaps & GFX_PTEXTURECAPS_POW2;
    TRendererImpl* impl = TRendererImpl::Instance();
    return impl && impl->RequiresPow2Textures();
}

bool TDxTextureData::RequiresSquareTextures()
{
    if (gDeviceOverride.load())
        return gCapsOverride.textureCaps & GFX_PTEXTURECAPS_SQUAREONLY;
    TRendererImpl* impl = TRendererImpl::Instance();
    return impl && impl->RequiresSquareTextures();
}

TMutex& TDxTextureData::GetRendererMutex()
{
    // One per process: the renderer holds it for its frames and texture work takes it too,
    // with or without a renderer.
    static TMutex mutex;
    return mutex;
}

bool TDxTextureData::IsPausedLoaderThread()
{
    // No loader instance means not paused.
    TLoader* loader = TLoader::Instance();
    return loader && loader->IsPausedLoaderThread();
}

// ---- formats ----

bool TDxTextureData::CheckFormat(GfxSystem* system, uint32_t adapter, GfxDeviceType deviceType,
                                 GfxFormat adapterFormat, GfxFormat format, uint32_t usage)
{
    // A null system counts as an unsupported format.
    return system &&
           GfxSucceeded(system->CheckDeviceFormat(adapter, deviceType, adapterFormat, usage,
                                                  GfxResourceType::Texture, format));
}

bool TDxTextureData::ChooseFormats(GfxSystem* system, uint32_t adapter, GfxDeviceType deviceType,
                                   GfxFormat adapterFormat)
{
    // Returns the first format in list that the device accepts for usage, or Unknown if none does.
    auto first = [&](const auto& list, uint32_t usage)
    {
        for (GfxFormat f : list)
            if (CheckFormat(system, adapter, deviceType, adapterFormat, f, usage))
                return f;
        return GfxFormat::Unknown;
    };
    gAlphaFormat = first(kAlphaFormats, 0);
    // Render-target textures also need alpha, so they are picked from the alpha list with
    // render-target usage.
    gRenderTargetFormat = first(kAlphaFormats, GFX_USAGE_RENDERTARGET);
    gOpaqueFormat = first(kOpaqueFormats, 0);
    // All three globals are written even when this returns false. A format that was not found
    // stays Unknown.
    return gAlphaFormat != GfxFormat::Unknown && gRenderTargetFormat != GfxFormat::Unknown &&
           gOpaqueFormat != GfxFormat::Unknown;
}

GfxFormat TDxTextureData::GetAlphaFormat()
{
    return gAlphaFormat;
}
GfxFormat TDxTextureData::GetRenderTargetFormat()
{
    return gRenderTargetFormat;
}
GfxFormat TDxTextureData::GetOpaqueFormat()
{
    return gOpaqueFormat;
}

// ---- life ----

TDxTextureData::~TDxTextureData()
{
    // Any lock still held is released before the device objects go, so nothing is freed while
    // locked.
    if (mReadBackLocked && readBack)
        readBack->UnlockRect();
    if (mTextureLocked && texture)
        texture->UnlockRect(0);
    ReleaseDeviceObjects();
}

void TDxTextureData::ReleaseDeviceObjects()
{
    texture.reset();
    readBack.reset();
    mTextureLocked = false;
    mReadBackLocked = false;
}

void TDxTextureData::ComputeSurfaceSize(int32_t w, int32_t h)
{
    int32_t sw = w;
    int32_t sh = h;
    // With kSlow the surface keeps the requested size. Otherwise 300 by 100 becomes 512 by 128 on
    // a power-of-two device, and 512 by 512 if it also needs square textures.
    if (!HasFlag(kSlow))
    {
        if (RequiresPow2Textures())
        {
            sw = RoundUpPow2(sw);
            sh = RoundUpPow2(sh);
        }
        if (sw != sh && RequiresSquareTextures())
            sw = sh = std::max(sw, sh);
    }
    surfaceWidth = sw;
    surfaceHeight = sh;
}

std::shared_ptr<GfxTexture> TDxTextureData::CreateD3DTexture(int32_t w, int32_t h, GfxFormat format)
{
    TMutexLock lock(&GetRendererMutex());
    GfxDevice* device = GetDevice();
    if (!device)
        return nullptr;
    const bool mipmap = HasFlag(kMipmap);
    // With a mipmap, a level count of 0 asks the device for the full chain, generated
    // automatically.
    uint32_t usage = mipmap ? GFX_USAGE_AUTOGENMIPMAP : 0;
    // Render-target usage wins over dynamic when both flags are set.
    if (HasFlag(kRenderTarget))
        usage |= GFX_USAGE_RENDERTARGET;
    else if (HasFlag(kDynamic))
        usage |= GFX_USAGE_DYNAMIC;
    // Slow textures go in the scratch pool, dynamic and render-target textures in the default
    // pool, and the rest in the managed pool.
    GfxPool pool = GfxPool::Managed;
    if (HasFlag(kSlow))
        pool = GfxPool::Scratch;
    else if (HasFlag(kDynamic) || HasFlag(kRenderTarget))
        pool = GfxPool::Default;
    std::shared_ptr<GfxTexture> made;
    const GfxResult r =
        device->CreateTexture(uint32_t(w), uint32_t(h), mipmap ? 0 : 1, usage, format, pool, made);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return nullptr;
    }
    return made;
}

bool TDxTextureData::Create(int32_t w, int32_t h, bool clear)
{
    if (w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    ComputeSurfaceSize(w, h);
    // The kept copy is zeroed only when its size changes; one already w by h keeps its pixels.
    if (HasFlag(kKeepPixels) && pixelCopy.size() != size_t(w) * size_t(h))
        pixelCopy.assign(size_t(w) * size_t(h), 0);
    // With no ready device the sizes are recorded and true is returned without a device texture.
    if (!IsDeviceReady())
        return true;
    GfxFormat format = HasFlag(kAlpha) ? GetAlphaFormat() : GetOpaqueFormat();
    // A render target uses its own format whatever the alpha flag says.
    if (HasFlag(kRenderTarget))
        format = GetRenderTargetFormat();
    texture = CreateD3DTexture(surfaceWidth, surfaceHeight, format);
    if (!texture)
        return false;
    levelCount = int32_t(texture->GetLevelCount());
    // Render targets are not cleared here, because Clear returns at once for them.
    if (clear && !HasFlag(kRenderTarget))
        Clear();
    return true;
}

void TDxTextureData::ComputeUVWindow()
{
    // When the surface is larger the window covers its used part: 300 by 100 on a 512 by 128
    // surface gives du 0.5859375 and dv 0.78125.
    if (width == surfaceWidth && height == surfaceHeight)
    {
        SetFlag(kUVScaled, false);
        return;
    }
    SetFlag(kUVScaled, true);
    u = 0.0f;
    v = 0.0f;
    du = surfaceWidth > 0 ? float(width) / float(surfaceWidth) : 1.0f;
    dv = surfaceHeight > 0 ? float(height) / float(surfaceHeight) : 1.0f;
}

// ---- pixels ----

bool TDxTextureData::Upload(int32_t w, int32_t h, const uint32_t* pixels)
{
    TMutexLock lock(&GetRendererMutex());
    if (!texture)
        return false;
    return FillSurface(w, h, pixels);
}

bool TDxTextureData::FillSurface(int32_t w, int32_t h, const uint32_t* pixels)
{
    // While the loader thread is paused nothing is written and false is returned.
    if (IsPausedLoaderThread() || !texture)
        return false;
    TMutexLock lock(&GetRendererMutex());
    GfxLockedRect locked;
    // Dynamic textures discard their old contents on lock, since every pixel is rewritten.
    const uint32_t lockFlags = HasFlag(kDynamic) ? GFX_LOCK_DISCARD : 0;
    GfxResult r = texture->LockRect(0, locked, nullptr, lockFlags);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return false;
    }
    GfxSurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    // Converts into the surface's own format. The surface is unlocked even when conversion fails,
    // and the conversion result is returned afterwards.
    const bool converted = ConvertPixels(locked, desc, w, h, HasFlag(kAlpha), pixels);
    r = texture->UnlockRect(0);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return false;
    }
    return converted;
}

// Render-target contents are copied with GetRenderTargetData into a system-memory surface of the
// same size and format. That surface is made once, zeroed when made, and reused by later locks.
bool TDxTextureData::LockReadBack(uint32_t** pixels, int32_t* pitch, const GfxSurfaceDesc& desc)
{
    GfxDevice* device = GetDevice();
    if (!device)
        return false;
    if (!readBack)
    {
        GfxResult r = device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                          GfxPool::SystemMem, readBack);
        if (GfxFailed(r))
        {
            CV_REPORT_DX(r);
            return false;
        }
        GfxLockedRect zero;
        if (GfxSucceeded(readBack->LockRect(zero, nullptr, 0)))
        {
            const uint32_t rowBytes = desc.width * GfxBytesPerPixel(desc.format);
            for (uint32_t y = 0; y < desc.height; ++y)
                std::memset(static_cast<uint8_t*>(zero.bits) + ptrdiff_t(y) * zero.pitch, 0,
                            rowBytes);
            readBack->UnlockRect();
        }
    }
    std::shared_ptr<GfxSurface> level;
    GfxResult r = texture->GetSurfaceLevel(0, level);
    // The short-circuit keeps in r whichever of the two calls failed, so the report names it.
    if (GfxFailed(r) || GfxFailed(r = device->GetRenderTargetData(level.get(), readBack.get())))
    {
        CV_REPORT_DX(r);
        return false;
    }
    // The level surface is released before the read-back lock, since only the copy is needed.
    level.reset();

    if (IsPausedLoaderThread())
        return false;
    TMutexLock lock(&GetRendererMutex());
    GfxLockedRect locked;
    r = readBack->LockRect(locked, nullptr, 0);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return false;
    }
    // For A8R8G8B8 the caller works in the locked read-back surface itself. The pitch is in
    // pixels, bytes divided by 4, and the surface stays locked until Unlock.
    if (desc.format == GfxFormat::A8R8G8B8)
    {
        *pixels = static_cast<uint32_t*>(locked.bits);
        *pitch = locked.pitch / 4;
        mReadBackLocked = true;
        return true;
    }
    // Other formats are converted into staging, with a pitch of width, and the read-back surface
    // is unlocked at once.
    staging.assign(size_t(desc.width) * desc.height, 0);
    const bool ok = ExtractSurface(desc, int32_t(desc.width), int32_t(desc.height), HasFlag(kAlpha),
                                   staging.data(), locked);
    readBack->UnlockRect();
    if (!ok)
    {
        staging.clear();
        return false;
    }
    *pixels = staging.data();
    *pitch = int32_t(desc.width);
    return true;
}

bool TDxTextureData::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    if (!texture || !pixels || !pitch)
        return false;
    GfxSurfaceDesc desc;
    GfxResult r = texture->GetLevelDesc(0, desc);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return false;
    }
    // Cleared so a read-only state left from an earlier lock cannot suppress this one's
    // write-back.
    readOnlyLock = false;
    // Render targets always go through the read-back copy, whatever mode was asked for.
    if (HasFlag(kRenderTarget))
        return LockReadBack(pixels, pitch, desc);

    uint32_t lockFlags = 0;
    switch (mode)
    {
    case kLockReadWrite:
        break;
    case kLockReadOnly:
        lockFlags = GFX_LOCK_READONLY;
        readOnlyLock = true;
        break;
    case kLockWriteDiscard:
        lockFlags = HasFlag(kDynamic) ? GFX_LOCK_DISCARD : 0;
        break;
    // An unknown mode fails before anything is locked.
    default:
        return false;
    }
    GfxLockedRect locked;
    r = texture->LockRect(0, locked, nullptr, lockFlags);
    if (GfxFailed(r))
    {
        CV_REPORT_DX(r);
        return false;
    }
    // For A8R8G8B8 the texture stays locked and the caller writes straight into level 0 until
    // Unlock.
    if (desc.format == GfxFormat::A8R8G8B8)
    {
        *pixels = static_cast<uint32_t*>(locked.bits);
        *pitch = locked.pitch / 4;
        mTextureLocked = true;
        return true;
    }
    // Other formats use a zeroed staging copy, with a pitch of width. Write-discard skips
    // extraction, since the caller overwrites everything. The texture is unlocked at once, and
    // Unlock uploads the copy.
    staging.assign(size_t(desc.width) * desc.height, 0);
    bool ok = true;
    if (mode != kLockWriteDiscard)
        ok = ExtractSurface(desc, int32_t(desc.width), int32_t(desc.height), HasFlag(kAlpha),
                            staging.data(), locked);
    texture->UnlockRect(0);
    if (!ok)
    {
        staging.clear();
        return false;
    }
    *pixels = staging.data();
    *pitch = int32_t(desc.width);
    return true;
}

void TDxTextureData::Unlock()
{
    // Read-only and render-target locks are never written back.
    const bool wrote = !readOnlyLock && !HasFlag(kRenderTarget);
    // The three branches match the three ways Lock hands out pixels: staging, a directly locked
    // read-back surface, and a directly locked texture.
    if (!staging.empty())
    {
        GfxSurfaceDesc desc;
        if (texture && GfxSucceeded(texture->GetLevelDesc(0, desc)))
        {
            // The staging copy goes back through Upload, which converts it to the surface format.
            if (wrote)
                Upload(int32_t(desc.width), int32_t(desc.height), staging.data());
        }
        else
        {
            CV_REPORT_DX(GFX_ERR_INVALIDCALL);
        }
        // The kept copy is refreshed row by row over the smaller of the two sizes; staging rows
        // are desc.width pixels long.
        if (wrote && pixelCopy.size() == size_t(width) * size_t(height))
            for (int32_t y = 0; y < std::min<int32_t>(height, int32_t(desc.height)); ++y)
                std::memcpy(pixelCopy.data() + ptrdiff_t(y) * width,
                            staging.data() + ptrdiff_t(y) * desc.width,
                            size_t(std::min<int32_t>(width, int32_t(desc.width))) * 4);
        staging.clear();
        // Releases the staging memory, not only its contents.
        staging.shrink_to_fit();
    }
    else if (mReadBackLocked)
    {
        mReadBackLocked = false;
        if (readBack)
        {
            const GfxResult r = readBack->UnlockRect();
            if (GfxFailed(r))
                CV_REPORT_DX(r);
        }
    }
    else if (mTextureLocked)
    {
        mTextureLocked = false;
        if (!texture)
            return;
        // Reads level 0's image bytes, which hold what the caller wrote through the lock, before
        // unlocking.
        if (wrote && pixelCopy.size() == size_t(width) * size_t(height))
        {
            // The kept copy follows every write, so a restore brings back what was drawn.
            GfxImage& image = texture->Image(0, 0);
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(pixelCopy.data() + ptrdiff_t(y) * width,
                            image.bytes.data() + ptrdiff_t(y) * image.pitch, size_t(width) * 4);
        }
        const GfxResult r = texture->UnlockRect(0);
        if (GfxFailed(r))
            CV_REPORT_DX(r);
    }
    readOnlyLock = false;
}

void TDxTextureData::CopyRect(int32_t x, int32_t y, const TRect* source,
                              const std::shared_ptr<TTexture>& target)
{
    // This texture is locked read-only and the target read-write, and pixels go to x and y in the
    // target. With source {left 10, top 5, right 30, bottom 8} and x = y = 0, three rows of 20
    // pixels are copied and row 5 lands on target row 0. A rect whose right is below its left
    // copies nothing.
    if (!target || IsPausedLoaderThread())
        return;
    TMutexLock lock(&GetRendererMutex());
    uint32_t* from = nullptr;
    int32_t fromPitch = 0;
    if (!Lock(&from, &fromPitch, kLockReadOnly))
        return;
    uint32_t* to = nullptr;
    int32_t toPitch = 0;
    if (target->Lock(&to, &toPitch, kLockReadWrite))
    {
        const TRect r = source ? *source : TRect(0, 0, width, height);
        for (int32_t row = r.top; row < r.bottom; ++row)
            std::memcpy(to + ptrdiff_t(y + row - r.top) * toPitch + x,
                        from + ptrdiff_t(row) * fromPitch + r.left,
                        size_t(std::max(0, r.right - r.left)) * 4);
        target->Unlock();
    }
    Unlock();
}

void TDxTextureData::Clear()
{
    // Render targets are skipped, and so is work while the loader thread is paused.
    if (!texture || HasFlag(kRenderTarget) || IsPausedLoaderThread())
        return;
    TMutexLock lock(&GetRendererMutex());
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!Lock(&pixels, &pitch, kLockWriteDiscard))
    {
        DebugLog("TDxTextureData::Clear failed to lock");
        return;
    }
    // pitch is in pixels, so each row starts pitch pixels after the last even when the surface is
    // wider than the texture.
    for (int32_t y = 0; y < height; ++y)
        std::memset(pixels + ptrdiff_t(y) * pitch, 0, size_t(width) * 4);
    Unlock();
}

void TDxTextureData::PreLoad()
{
    // Does nothing until a device texture exists.
    if (texture)
        texture->PreLoad();
}

void TDxTextureData::Restore()
{
    // Only unnamed textures, or ones keeping their pixels, are rebuilt here.
    if (name.IsNotEmpty() && !HasFlag(kKeepPixels))
        return;
    const bool refill = HasFlag(kKeepPixels) && !pixelCopy.empty();
    if (!texture)
    {
        // A clear would also wipe the kept copy the texture is about to be refilled from.
        if (!Create(width, height, !refill))
        {
            DebugLog(
                TString::Format("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)",
                                width, height, surfaceWidth, surfaceHeight));
            // Records the failure as a renderer value as well as logging it.
            if (TRendererImpl* impl = TRendererImpl::Instance())
                impl->SetValue("failure", "texture:create");
            return;
        }
    }
    // The kept copy is written back even when the texture already existed.
    if (refill)
        FillSurface(width, height, pixelCopy.data());
}

// ---- loading ----

bool TDxTextureData::LoadFile(const TString& fileNameArg, const TString& maskArg)
{
    // The options set the flags before the file is read, so decoding and creation see them.
    const TTextureOptions options = ReadTextureOptions(fileNameArg.CStr(), maskArg.CStr());
    ApplyOptions(options);
    bool hasMask = options.hasMask;

    // An empty resolved name fails the load, and so does an empty resolved mask when a mask was
    // asked for.
    const std::string resolved = ResolveTextureName(TString(options.file.c_str())).CStr();
    if (resolved.empty())
        return false;
    std::string resolvedMask;
    if (hasMask)
    {
        resolvedMask = ResolveTextureName(TString(options.mask.c_str())).CStr();
        if (resolvedMask.empty())
            return false;
    }

    const TImageCodec codec = CodecFor(resolved);
    // PVR files take the name and mask here and go straight to LoadPvr, skipping decoding.
    if (codec == TImageCodec::kPvr)
    {
        name = fileNameArg;
        maskName = TString(resolvedMask.c_str());
        return LoadPvr(TString(resolved.c_str()), maskName);
    }
    // "art/b.jpg" looks for "art/b.mask.png"; dropping four characters removes ".jpg".
    if (codec == TImageCodec::kJpeg && !hasMask)
    {
        // A JPEG takes its alpha from a mask beside it, unless the name said "noalpha".
        const std::string besideMask = resolved.substr(0, resolved.size() - 4) + ".mask.png";
        if (FileExists(TString(besideMask.c_str())))
        {
            resolvedMask = besideMask;
            hasMask = true;
            SetFlag(kAlpha, !options.noAlpha);
        }
    }

    TDecodedImage image;
    if (!Decode(codec, TString(resolved.c_str()), &image))
        return false;
    // With kAutoAlpha the alpha flag follows what a PNG or JPEG 2000 file carries. JPEG is left
    // out because its decoder never reports alpha.
    if (codec != TImageCodec::kJpeg && HasFlag(kAutoAlpha))
        SetFlag(kAlpha, image.alpha);
    // JPEG 2000 textures always keep a pixel copy.
    if (codec == TImageCodec::kJpeg2000)
        SetFlag(kKeepPixels, true);
    if (hasMask && !MergeMask(resolvedMask, image, fileNameArg, maskArg))
        return false;
    if (!FitsTheDevice(image.width, image.height))
        return false;

    // The names are set only after decoding, merging and the size check have passed.
    name = fileNameArg;
    maskName = TString(resolvedMask.c_str());
    const uint32_t* pixels = image.pixels.get();
    // With no ready device, Create returns true without a texture and Upload does nothing. The
    // kept copy below then holds the only pixels.
    if (Create(image.width, image.height, false))
        Upload(image.width, image.height, pixels);
    // Replaces the zeroed copy Create made with the decoded pixels.
    if (HasFlag(kKeepPixels))
        pixelCopy.assign(pixels, pixels + size_t(image.width) * size_t(image.height));
    return true;
}

void TDxTextureData::ApplyOptions(const TTextureOptions& options)
{
    if (options.slow)
        SetFlag(kSlow, true);
    if (options.noRotate)
        stateFlags |= kNoRotate;
    // An explicit alpha or noalpha sets the alpha flag and turns automatic alpha off.
    if (options.noAlpha || options.alpha)
    {
        SetFlag(kAlpha, options.alpha);
        SetFlag(kAutoAlpha, false);
    }
    if (options.mipmap)
        SetFlag(kMipmap, true);
    // Applied last, so "x.png?noalpha,mask=m.png" still ends with alpha on.
    if (options.maskOption)
    {
        SetFlag(kAlpha, true);
        SetFlag(kAutoAlpha, false);
    }
}

// Larger than the device's texture size only when slow (or made slow by "autoslow").
bool TDxTextureData::FitsTheDevice(int32_t w, int32_t h)
{
    // With a 4096 limit, an 8192 by 100 image fails unless the texture is slow or the "autoslow"
    // setting makes it slow. Slow textures skip the power-of-two and square sizing and go in the
    // scratch pool.
    const int32_t limit = TTexture::GetMaxTextureSize();
    if ((w <= limit && h <= limit) || HasFlag(kSlow))
        return true;
    if (!GetSettingBool("autoslow"))
        return false;
    SetFlag(kSlow, true);
    return true;
}

} // namespace TS50
