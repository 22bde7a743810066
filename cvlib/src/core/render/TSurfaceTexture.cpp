/*
 * Wraps a TDxTextureData that holds the pixels and device objects; the data comes from the
 * platform or, failing that, is made here. The asset manager registers each texture when a manager
 * exists. Textures come from Load (a file, possibly queued for the loader), LoadWithMask (a file
 * plus a mask, always flagged with alpha) or Create (blank, of a chosen kind). They load lazily:
 * most queries and pixel operations call EnsureLoaded first. Lock and Unlock bracket CPU access
 * and hold the shared renderer mutex between them, so each successful Lock needs its Unlock. Draw
 * emits one quad through the renderer's default 2D effect and puts back any effect settings it
 * changed.
 */
#include "core/render/TSurfaceTexture.h"

#include "core/files/ImageFiles.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TMutex.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/ThreadIndex.h"
#include "core/render/QuadBuilders.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

// Searches only the text after the first '?', and as a substring: "a.png?noqueue" matches, while a
// name with no '?' never has options.
bool HasOption(const TString& name, const char* option)
{
    const char* options = std::strchr(name.CStr(), '?');
    return options && std::strstr(options, option);
}

} // namespace

bool TSurfaceTexture::RendererIsDrawing()
{
    // False when no renderer exists, so callers treat a missing renderer as not drawing.
    TRenderer* renderer = TRenderer::Existing();
    return renderer && renderer->IsDrawing();
}

void TSurfaceTexture::FillWithTransparent(const TRect& rect)
{
    // Goes through the renderer's FillRect with this texture as target, which draws into render
    // targets and writes pixels into other textures.
    if (TRenderer* renderer = TRenderer::Existing())
        renderer->FillRect(rect, TColor(0, 0, 0, 0), std::static_pointer_cast<TTexture>(GetSelf()));
}

namespace
{

// Skips quads wholly outside the clip rectangle, when the setting asks for it.
bool IsCulled(TRenderer& renderer, const T2dVertex vertices[4])
{
    // Read once, on first use, because of the static; later changes to the setting have no effect.
    static const bool culling = GetSettingBool("softwaretextureculling");
    if (!culling)
        return false;
    TRect clip;
    renderer.GetClipRect(&clip);
    // An empty clip, including the zero rectangle the renderer reports for an empty clip stack,
    // turns culling off.
    if (clip.right <= clip.left)
        return false;
    const TRect viewport = renderer.GetViewport();
    // Vertices are relative to the viewport, so the clip is moved into the same space: clip
    // (100,50,300,200) under a viewport at (100,50) becomes (0,0,200,150).
    clip = TRect(clip.left - viewport.left, clip.top - viewport.top, clip.right - viewport.left,
                 clip.bottom - viewport.top);
    // A quad is culled only when its bounding box lies wholly past one edge; touching an edge
    // still draws.
    float minX = vertices[0].x, maxX = vertices[0].x, minY = vertices[0].y, maxY = vertices[0].y;
    for (int i = 1; i < 4; ++i)
    {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    return minX > float(clip.right) || maxX < float(clip.left) || minY > float(clip.bottom) ||
           maxY < float(clip.top);
}

} // namespace

void TSurfaceTexture::Draw(const TDrawSpec& spec)
{
    // Loading comes before the checks, so the texture loads even when nothing is drawn.
    EnsureLoaded();
    TRenderer* renderer = TRenderer::Existing();
    // Draws nothing without a renderer in 2D mode, and never draws textures flagged slow.
    if (!renderer || !renderer->In2d() || mData->HasFlag(TDxTextureData::kSlow))
        return;
    TVec2 corners[4];
    TVec2 uv[2];
    GetVertices(spec, corners, uv);
    // Tints outside 0..1 saturate instead of wrapping round to another colour.
    const TVec3 tint(std::clamp(spec.color.r, 0.0f, 1.0f), std::clamp(spec.color.g, 0.0f, 1.0f),
                     std::clamp(spec.color.b, 0.0f, 1.0f));
    T2dVertex vertices[4];
    BuildQuad(vertices, corners, uv, spec.alpha, tint);
    if (IsCulled(*renderer, vertices))
        return;

    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    effect->SetTexture(std::static_pointer_cast<TTexture>(GetSelf()));
    const int previousBlend = effect->GetBlendMode();
    const uint8_t previousAlphaRef = effect->GetAlphaRef();
    int blend = spec.blendMode != TDrawSpec::kKeepEffect ? spec.blendMode : previousBlend;
    // Example: the caller keeps the effect's alpha blend, the vertex alpha is 255 and the texture
    // has no alpha, so the quad draws opaque instead.
    if (IsOpaqueDraw(*effect, blend, vertices[0].color))
        blend = kBlendOpaque;
    // True when the caller named a mode or the opaque case replaced the effect's one; only then is
    // the blend mode set and later put back.
    const bool changed = spec.blendMode != TDrawSpec::kKeepEffect || blend != previousBlend;
    if (changed)
        effect->SetBlendMode(blend);
    const int previousFilter = effect->GetFilter();
    if (spec.textureFilter != TDrawSpec::kKeepEffect)
        effect->SetFilter(spec.textureFilter == TDrawSpec::kFilterSharp ? kFilterPoint
                                                                        : kFilterLinear);
    renderer->DrawVertices(kPrimTriangleFan, TVertexSet(vertices, 4));
    if (changed)
        effect->SetBlendMode(previousBlend);
    // A blend mode the caller never asked for leaves the alpha test as it was.
    if (spec.blendMode == TDrawSpec::kKeepEffect && blend != previousBlend)
        effect->SetAlphaRef(previousAlphaRef);
    // The filter is put back only when the caller overrode it.
    if (spec.textureFilter != TDrawSpec::kKeepEffect)
        effect->SetFilter(previousFilter);
}

// Blending a texture without alpha drawn at full opacity gives source alpha 1 everywhere:
// every pixel and its alpha come out as the texel times the vertex colour, as they do with
// blending (and the alpha test) off, which is cheaper to draw.
bool TSurfaceTexture::IsOpaqueDraw(const T2dEffect& effect, int blend, TColor32 color) const
{
    // Every condition must hold; colour or alpha writes off, a texture with alpha, or vertex alpha
    // below 255 keep the blend as asked.
    return blend == kBlendAlpha && color.GetA() == 0xFF &&
           !mData->HasFlag(TDxTextureData::kAlpha) && effect.GetColorWrite() &&
           effect.GetAlphaWrite();
}

TClassId TSurfaceTexture::ClassId()
{
    // The address of this static function is unique to the class, so it serves as the identifier
    // without a registry.
    return reinterpret_cast<TClassId>(&TSurfaceTexture::ClassId);
}

bool TSurfaceTexture::IsKindOf(TClassId id) const
{
    // Falls back to the base class so a surface texture also answers as a TTexture.
    return id == ClassId() || TTexture::IsKindOf(id);
}

// The texture data comes from the platform; where textures are used without it (tools, tests
// that register no texture services) the surface texture makes its own.
TSurfaceTexture::TSurfaceTexture() : mData(TPlatformData::CreateTextureData())
{
    // The fallback data also frees through delete in the destructor.
    if (!mData)
        mData = new TDxTextureData();
}

TSurfaceTexture::~TSurfaceTexture()
{
    // Unlocking here also releases the renderer mutex that a successful Lock holds.
    if (IsLocked())
        Unlock();
    // Only unnamed data with a registered key is removed; that is the case for Create's textures,
    // while named file textures stay registered.
    if (mData->name.IsEmpty() && mRegisteredName.IsNotEmpty())
        if (TAssetManager* manager = TAssetManager::Instance())
            manager->RemoveAsset(mRegisteredName);
    delete mData;
}

void TSurfaceTexture::EnsureLoaded()
{
    // Runs once from the not-loaded state; a failed load is not tried again.
    if (GetLoadState() != kNotLoaded)
        return;
    if (TAssetManager::Instance())
        LoadNow();
    else
        // Without an asset manager there is no loader thread: load here.
        SetLoadState(Load() ? kLoaded : kFailed);
}

// ---- life and device events ----

bool TSurfaceTexture::Load()
{
    // On failure the UV window is left as it was and EnsureLoaded marks the texture failed.
    if (!mData->LoadFile(mData->name, mData->maskName))
        return false;
    // The UV window is computed before OnTextureReady runs.
    mData->ComputeUVWindow();
    OnTextureReady();
    return true;
}

void TSurfaceTexture::OnDeviceLost()
{
    mData->ReleaseDeviceObjects();
}

void TSurfaceTexture::OnDeviceReset()
{
    mData->Restore();
    // Only named textures without kept pixels are requeued for loading from their file; created
    // and kKeepPixels textures depend on Restore alone.
    if (mData->name.IsNotEmpty() && !mData->HasFlag(TDxTextureData::kKeepPixels))
        RequestLoad(false);
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::CreateRegistered(const TString& name,
                                                                   bool unregistered)
{
    auto texture = std::make_shared<TSurfaceTexture>();
    if (unregistered)
        return texture;
    TString key = name;
    // Unnamed textures get a key built from the object's address, unique while the texture lives.
    if (key.IsEmpty())
        key = TString::Format(
            "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(texture.get())));
    if (TAssetManager* manager = TAssetManager::Instance())
    {
        // The key is stored so the destructor can remove the registration; without a manager
        // nothing is registered.
        manager->RegisterAsset(key, texture, false);
        texture->mRegisteredName = key;
    }
    return texture;
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Load(const TString& name, bool wait)
{
    // Names that do not resolve give null before any asset is looked up or made.
    if (ResolveTextureName(name).IsEmpty())
        return nullptr;
    // A registered asset under the same name is reused; if it is not a surface texture,
    // AsSurfaceTexture gives null.
    if (TAssetManager* manager = TAssetManager::Instance())
        if (std::shared_ptr<TAsset> existing = manager->FindAsset(name))
            return AsSurfaceTexture(existing);
    std::shared_ptr<TSurfaceTexture> texture = CreateRegistered(name, false);
    texture->mData->name = name;
    texture->mData->SetFlag(TDxTextureData::kAutoAlpha, true);
    // With "noqueue" nothing is loaded here; EnsureLoaded loads it on first use.
    if (!HasOption(name, "noqueue"))
    {
        // Without a manager there is no queue, so the file loads now only when the caller waits.
        if (TAssetManager::Instance())
            texture->RequestLoad(wait);
        else if (wait)
            texture->EnsureLoaded();
    }
    // A failed load is reported as null only to callers that waited; others get the texture in its
    // failed state.
    if (wait && texture->GetLoadState() == kFailed)
        return nullptr;
    return texture;
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::LoadWithMask(const TString& name,
                                                               const TString& mask, bool loadNow)
{
    if (ResolveTextureName(name).IsEmpty() || ResolveTextureName(mask).IsEmpty())
        return nullptr;
    // The key joins name and mask, so the same image with different masks is cached as separate
    // textures.
    const TString key = name + "?mask=" + mask;
    if (TAssetManager* manager = TAssetManager::Instance())
        if (std::shared_ptr<TAsset> existing = manager->FindAsset(key))
            return AsSurfaceTexture(existing);
    std::shared_ptr<TSurfaceTexture> texture = CreateRegistered(key, false);
    texture->mData->SetFlag(TDxTextureData::kAlpha, true);
    texture->mData->name = name;
    texture->mData->maskName = mask;
    // Without loadNow the texture loads lazily and the caller gets it even if the load later
    // fails.
    if (loadNow)
    {
        texture->EnsureLoaded();
        if (texture->GetLoadState() != kLoaded)
            return nullptr;
    }
    return texture;
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Create(int32_t width, int32_t height, bool alpha,
                                                         int32_t kind, bool unregistered,
                                                         bool clear)
{
    std::shared_ptr<TSurfaceTexture> texture = CreateRegistered(TString(), unregistered);
    TDxTextureData& data = *texture->mData;
    data.SetFlag(TDxTextureData::kAlpha, alpha);
    // kCreated goes into stateFlags directly rather than through SetFlag.
    data.stateFlags |= TDxTextureData::kCreated;
    // Each kind sets its flags before data.Create runs; an unknown kind sets none and makes a
    // plain texture.
    switch (kind)
    {
    case kTextureRenderTarget:
        data.SetFlag(TDxTextureData::kRenderTarget, true);
        break;
    case kTextureDynamic:
        data.SetFlag(TDxTextureData::kDynamic, true);
        break;
    case kTextureSlow:
        data.SetFlag(TDxTextureData::kSlow, true);
        break;
    case kTextureKeepPixels:
        data.SetFlag(TDxTextureData::kKeepPixels, true);
        break;
    case kTextureKeepPixelsDynamic:
        data.SetFlag(TDxTextureData::kKeepPixels, true);
        data.SetFlag(TDxTextureData::kDynamic, true);
        break;
    default:
        break;
    }
    // On failure the texture is dropped; its data has no name, so the destructor removes the
    // generated registration.
    if (!data.Create(width, height, clear))
        return nullptr;
    data.ComputeUVWindow();
    texture->OnTextureReady();
    texture->SetLoadState(kLoaded);
    return texture;
}

// ---- pixels ----

bool TSurfaceTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    // Locks do not nest: a second Lock before Unlock returns false.
    if (IsLocked())
        return false;
    // Only thread index 0 triggers loading; other threads lock whatever state the data is in.
    if (GetThreadIndex() == 0)
        EnsureLoaded();
    // Render targets lock only read-only; Clear draws into them instead.
    if (mData->HasFlag(TDxTextureData::kRenderTarget) && mode != kLockReadOnly)
        return false;
    TMutex& mutex = TDxTextureData::GetRendererMutex();
    // Waits without limit for the mutex; it stays held after a successful lock until Unlock and is
    // released at once on failure.
    mutex.Lock(TMutex::kInfinite);
    const bool locked = mData->Lock(pixels, pitch, mode);
    if (locked)
        mData->stateFlags |= TDxTextureData::kLocked;
    else
        mutex.Unlock();
    return locked;
}

void TSurfaceTexture::Unlock()
{
    if (!IsLocked())
        return;
    // The flag clears before the data unlocks, and the mutex is released last.
    mData->stateFlags &= uint8_t(~TDxTextureData::kLocked);
    mData->Unlock();
    TDxTextureData::GetRendererMutex().Unlock();
}

bool TSurfaceTexture::IsLocked() const
{
    return (mData->stateFlags & TDxTextureData::kLocked) != 0;
}

bool TSurfaceTexture::CopyPixels(int32_t x, int32_t y, const TRect* source,
                                 const std::shared_ptr<TTexture>& target)
{
    EnsureLoaded();
    TMutexLock lock(&TDxTextureData::GetRendererMutex());
    std::shared_ptr<TSurfaceTexture> to = AsSurfaceTexture(target);
    if (!to)
        return false;
    // On thread 0 the copy is refused while the renderer is drawing.
    if (GetThreadIndex() == 0 && RendererIsDrawing())
        return false;
    // Clipping example: a default source of 0..64 with x = -10 moves the source left edge to 10
    // and x to 0; a target 40 wide then caps right at 10 + 40 - 0 = 50.
    TRect r = source ? *source : TRect(0, 0, mData->width, mData->height);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, mData->width);
    r.bottom = std::min(r.bottom, mData->height);
    if (x < 0)
    {
        r.left -= x;
        x = 0;
    }
    if (y < 0)
    {
        r.top -= y;
        y = 0;
    }
    const int32_t targetWidth = to->GetWidth();
    const int32_t targetHeight = to->GetHeight();
    r.right = std::min(r.right, r.left + targetWidth - x);
    r.bottom = std::min(r.bottom, r.top + targetHeight - y);
    // Nothing left to copy: the rectangle fell outside one of the images.
    if (r.right <= r.left || r.bottom <= r.top)
        return true;
    mData->CopyRect(x, y, &r, target);
    return true;
}

void TSurfaceTexture::Clear()
{
    EnsureLoaded();
    // A render target cannot be locked for writing, so it is cleared by drawing a transparent fill
    // over its whole surface.
    if (mData->HasFlag(TDxTextureData::kRenderTarget))
    {
        FillWithTransparent(TRect(0, 0, mData->surfaceWidth, mData->surfaceHeight));
        return;
    }
    mData->Clear();
}

bool TSurfaceTexture::Save(const TString& fileName, float quality)
{
    TMutexLock lock(&TDxTextureData::GetRendererMutex());
    EnsureLoaded();
    const char* text = fileName.CStr();
    // Extensions match anywhere in the name, and ".jpg" wins: "a.png.jpg" saves as JPEG.
    const bool jpeg = std::strstr(text, ".jpg") != nullptr;
    if (!jpeg && !std::strstr(text, ".png"))
    {
        DebugLog("TSurfaceTexture::Save only supports .jpg and .png files");
        return false;
    }
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!Lock(&pixels, &pitch, kLockReadOnly))
        return false;
    // The pitch is in 32-bit pixels, so times 4 gives the byte stride both writers take.
    const bool saved =
        jpeg ? SaveJpegImage(fileName, quality, mData->width, mData->height, pitch * 4, pixels)
             : SavePngImage(fileName, pixels, mData->width, mData->height, pitch * 4);
    Unlock();
    return saved;
}

// ---- queries ----

int32_t TSurfaceTexture::GetWidth()
{
    // A zero width triggers loading; a texture whose load failed still reports 0.
    if (mData->width == 0)
        EnsureLoaded();
    return mData->width;
}

int32_t TSurfaceTexture::GetHeight()
{
    if (mData->height == 0)
        EnsureLoaded();
    return mData->height;
}

TString TSurfaceTexture::GetName() const
{
    return mData->name;
}

bool TSurfaceTexture::IsSlow()
{
    EnsureLoaded();
    return mData->HasFlag(TDxTextureData::kSlow);
}

bool TSurfaceTexture::IsRenderTarget() const
{
    return mData->HasFlag(TDxTextureData::kRenderTarget);
}

bool TSurfaceTexture::HasAlpha()
{
    EnsureLoaded();
    return mData->HasFlag(TDxTextureData::kAlpha);
}

bool TSurfaceTexture::IsNoRotate() const
{
    return (mData->stateFlags & TDxTextureData::kNoRotate) != 0;
}

bool TSurfaceTexture::GetUVRect(float uv[4], bool* rotated) const
{
    // Returns false and leaves uv untouched when the data has no UV scaling.
    if (!mData->HasFlag(TDxTextureData::kUVScaled))
        return false;
    uv[0] = mData->u;
    uv[1] = mData->v;
    uv[2] = mData->du;
    uv[3] = mData->dv;
    // This texture never reports a rotated window.
    if (rotated)
        *rotated = false;
    return true;
}

void TSurfaceTexture::GetSurfaceSize(int32_t* width, int32_t* height)
{
    EnsureLoaded();
    *width = mData->surfaceWidth;
    *height = mData->surfaceHeight;
}

std::shared_ptr<TSurfaceTexture> AsSurfaceTexture(const std::shared_ptr<TAsset>& asset)
{
    // Null for a null asset or any asset that is not a surface texture.
    if (!asset || !asset->IsKindOf(TSurfaceTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TSurfaceTexture>(asset);
}

} // namespace TS50
