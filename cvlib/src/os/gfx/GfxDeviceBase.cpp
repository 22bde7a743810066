/*
 * Keeps the drawing state and the checks that every graphics back end shares, so each back end
 * only has to apply states and make resources. Each Set call validates its arguments, stores the
 * value in a member array or field, and reports what it touched through Changed() as dirty bits.
 * The back end reads those bits and the stored state when it next draws. ResetStates sets the
 * defaults at construction and on reset. CheckDefaultPoolReleased must succeed before a reset, and
 * the Check and Make helpers are called by the back end before it creates resources or draws.
 */
#include "os/gfx/GfxDeviceBase.h"

#include "os/gfx/GfxRules.h"
#include "os/window/PlatLog.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

GfxDeviceBase::GfxDeviceBase()
{
    // Here params still holds its default-constructed values, so depth testing, the scissor and
    // the depth surface follow those values until a reset runs with real parameters.
    ResetStates();
}

GfxDeviceBase::GfxDeviceBase(const GfxCaps& caps_) : caps(caps_)
{
    ResetStates();
}

void GfxDeviceBase::ResetStates()
{
    // Zero-fills every render state first, so any state not named below defaults to 0.
    renderStates.fill(0);
    auto rs = [this](GfxRenderState s, uint32_t v) { renderStates[uint32_t(s)] = v; };
    rs(GfxRenderState::ZEnable, params.enableAutoDepthStencil ? 1 : 0);
    rs(GfxRenderState::FillMode, GFX_FILL_SOLID);
    rs(GfxRenderState::ShadeMode, GFX_SHADE_GOURAUD);
    rs(GfxRenderState::ZWriteEnable, 1);
    rs(GfxRenderState::SrcBlend, GFX_BLEND_ONE);
    rs(GfxRenderState::DestBlend, GFX_BLEND_ZERO);
    rs(GfxRenderState::CullMode, GFX_CULL_CCW);
    rs(GfxRenderState::ZFunc, GFX_CMP_LESSEQUAL);
    rs(GfxRenderState::AlphaFunc, GFX_CMP_ALWAYS);
    rs(GfxRenderState::TextureFactor, 0xFFFFFFFFu);
    rs(GfxRenderState::Clipping, 1);
    rs(GfxRenderState::Lighting, 1);
    rs(GfxRenderState::SrcBlendAlpha, GFX_BLEND_ONE);
    rs(GfxRenderState::DestBlendAlpha, GFX_BLEND_ZERO);
    // Only stage 0 modulates color and selects alpha; every later stage starts disabled, so by
    // default one texture stage is active.
    for (uint32_t s = 0; s < GFX_MAX_STAGES; ++s)
    {
        auto& st = stageStates[s];
        st.fill(0);
        st[uint32_t(GfxTextureStageState::ColorOp)] = s == 0 ? GFX_TOP_MODULATE : GFX_TOP_DISABLE;
        st[uint32_t(GfxTextureStageState::ColorArg1)] = GFX_TA_TEXTURE;
        st[uint32_t(GfxTextureStageState::ColorArg2)] = GFX_TA_CURRENT;
        st[uint32_t(GfxTextureStageState::AlphaOp)] = s == 0 ? GFX_TOP_SELECTARG1 : GFX_TOP_DISABLE;
        st[uint32_t(GfxTextureStageState::AlphaArg1)] = GFX_TA_TEXTURE;
        st[uint32_t(GfxTextureStageState::AlphaArg2)] = GFX_TA_CURRENT;
        auto& sa = samplerStates[s];
        sa.fill(0);
        sa[uint32_t(GfxSamplerState::AddressU)] = GFX_TADDRESS_WRAP;
        sa[uint32_t(GfxSamplerState::AddressV)] = GFX_TADDRESS_WRAP;
        sa[uint32_t(GfxSamplerState::MagFilter)] = GFX_TEXF_POINT;
        sa[uint32_t(GfxSamplerState::MinFilter)] = GFX_TEXF_POINT;
        sa[uint32_t(GfxSamplerState::MipFilter)] = GFX_TEXF_NONE;
        // Unbinding here releases the device's hold on each texture, which lets
        // CheckDefaultPoolReleased see those textures as expired.
        textures[s].reset();
    }
    world = view = projection = GfxMatrix{};
    lights.fill(GfxLight{});
    lightSet.fill(false);
    lightOn.fill(false);
    material = GfxMaterial{};
    fvf = 0;
    declaration.reset();
    vertexShader.reset();
    pixelShader.reset();
    vertexConstants.fill(0);
    pixelConstants.fill(0);
    // The scissor covers the whole back buffer, for example 0,0 to 800,600 for an 800x600 back
    // buffer.
    scissor = {0, 0, int32_t(params.backBufferWidth), int32_t(params.backBufferHeight)};
    // The back buffer becomes the target again even if a texture was the target before the reset.
    target = backBuffer;
    depth = params.enableAutoDepthStencil ? autoDepth : nullptr;
    // Every bit is set, so the back end reapplies all state at its next draw.
    dirty = DirtyAll;
}

GfxResult GfxDeviceBase::CheckDefaultPoolReleased()
{
    // Our own back buffer objects are held by the device itself.
    target.reset();
    depth.reset();
    size_t held = 0;
    // Counts live weak entries before pruning; expired entries are erased so the list does not
    // grow across resets.
    for (const auto& weak : defaultPool)
        held += weak.expired() ? 0 : 1;
    std::erase_if(defaultPool, [](const std::weak_ptr<void>& w) { return w.expired(); });
    // The backBuffer member holds one reference itself, so one is subtracted. For example,
    // use_count 3 means two holders outside the device.
    const long extra = backBuffer ? backBuffer.use_count() - 1 : 0;
    if (held == 0 && extra == 0)
        return GFX_OK;
    PlatLog("Graphics device: reset refused, %zu video-memory resources and %ld back-buffer "
            "references are still held",
            held, extra);
    // On refusal the back buffer and its automatic depth surface are bound again, because they
    // were unbound above for counting.
    target = backBuffer;
    depth = params.enableAutoDepthStencil ? autoDepth : nullptr;
    return GFX_ERR_INVALIDCALL;
}

GfxResult GfxDeviceBase::CheckTextureRequest(uint32_t w, uint32_t h, uint32_t levels,
                                             uint32_t usage, GfxPool pool) const
{
    const uint32_t known = GFX_USAGE_RENDERTARGET | GFX_USAGE_DYNAMIC | GFX_USAGE_AUTOGENMIPMAP;
    // Works for nonzero values, which the check below guarantees. For example, 256 & 255 is 0, so
    // 256 passes; 300 & 299 is nonzero, so 300 fails.
    auto pow2 = [](uint32_t v) { return (v & (v - 1)) == 0; };
    // Any usage bit outside the three known flags rejects the request.
    if (w == 0 || h == 0 || (usage & ~known))
        return GFX_ERR_INVALIDCALL;
    // Scratch textures are CPU memory that is never drawn: the drawing limits do not apply.
    const bool drawn = pool != GfxPool::Scratch;
    // A maximum of 0 in the caps is treated as no limit.
    if (drawn && ((caps.maxTextureWidth && w > caps.maxTextureWidth) ||
                  (caps.maxTextureHeight && h > caps.maxTextureHeight)))
        return GFX_ERR_INVALIDCALL;
    if (drawn && (((caps.textureCaps & GFX_PTEXTURECAPS_POW2) && !(pow2(w) && pow2(h))) ||
                  ((caps.textureCaps & GFX_PTEXTURECAPS_SQUAREONLY) && w != h)))
        return GFX_ERR_INVALIDCALL;
    // Render targets and dynamic textures must live in the Default pool.
    if ((usage & (GFX_USAGE_RENDERTARGET | GFX_USAGE_DYNAMIC)) && pool != GfxPool::Default)
        return GFX_ERR_INVALIDCALL;
    if ((usage & GFX_USAGE_RENDERTARGET) && levels > 1)
        return GFX_ERR_INVALIDCALL;
    // Automatic mipmaps only allow a levels value of 0 or 1, and never a Scratch texture.
    if ((usage & GFX_USAGE_AUTOGENMIPMAP) && (levels > 1 || pool == GfxPool::Scratch))
        return GFX_ERR_INVALIDCALL;
    if (pool == GfxPool::SystemMem)
        return GFX_ERR_INVALIDCALL; // textures in system memory are not drawn or kept here
    return GFX_OK;
}

GfxResult GfxDeviceBase::MakeDepthSurface(uint32_t w, uint32_t h, GfxFormat format,
                                          GfxMultiSampleType multiSample,
                                          std::shared_ptr<GfxPlainSurface>& surface)
{
    // Cleared first, so the caller gets null on every failure path.
    surface.reset();
    // GfxDepthBits of 0 rejects any format without depth bits.
    if (w == 0 || h == 0 || GfxDepthBits(format) == 0 || multiSample > GFX_MULTISAMPLE_MAX)
        return GFX_ERR_INVALIDCALL;
    // An injected fault can fail creation here, before any object is made.
    GfxResult r = faults.OnCreateResource();
    if (GfxFailed(r))
        return r;
    GfxSurfaceDesc desc;
    desc.format = format;
    desc.usage = GFX_USAGE_DEPTHSTENCIL;
    desc.pool = GfxPool::Default;
    desc.multiSampleType = multiSample;
    desc.width = w;
    desc.height = h;
    surface = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::Depth, desc);
    // Depth surfaces are Default-pool resources, so a reset is refused while one is still held.
    TrackDefaultPool(surface);
    return GFX_OK;
}

GfxResult GfxDeviceBase::MakeMemorySurface(uint32_t w, uint32_t h, GfxFormat format, GfxPool pool,
                                           std::shared_ptr<GfxSurface>& surface)
{
    surface.reset();
    // The 16384 limit applies to both sides regardless of the caps. Only SystemMem and Scratch are
    // accepted, and these surfaces are not tracked for reset.
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || GfxBytesPerPixel(format) == 0 ||
        (pool != GfxPool::SystemMem && pool != GfxPool::Scratch))
        return GFX_ERR_INVALIDCALL;
    GfxSurfaceDesc desc;
    desc.format = format;
    desc.pool = pool;
    desc.width = w;
    desc.height = h;
    surface = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::Memory, desc);
    return GFX_OK;
}

void GfxDeviceBase::TrackDefaultPool(const std::shared_ptr<void>& resource)
{
    // Expired entries are pruned only once the list passes 64, which bounds its growth without
    // scanning on every creation.
    if (defaultPool.size() > 64)
        std::erase_if(defaultPool, [](const std::weak_ptr<void>& w) { return w.expired(); });
    defaultPool.push_back(resource);
}

GfxResult GfxDeviceBase::SetRenderTarget(uint32_t index, GfxSurface* surface)
{
    // Note records the call for the fake back end's log before validation, so rejected calls are
    // logged too.
    Note("SetRenderTarget", index, surface ? 1 : 0);
    // Only one render target slot is supported.
    if (index != 0 || !surface)
        return GFX_ERR_INVALIDCALL;
    if (surface != backBuffer.get())
    {
        auto* level = dynamic_cast<GfxTextureSurface*>(surface);
        // Only level 0 of a texture created with the RENDERTARGET usage can be a target.
        if (!level || level->Level() != 0 || !(level->Texture()->Usage() & GFX_USAGE_RENDERTARGET))
            return GFX_ERR_INVALIDCALL;
        // A fresh level-0 surface object is stored, rather than the caller's pointer, so the
        // device's reference does not depend on the caller's surface object.
        target = std::make_shared<GfxTextureSurface>(level->Texture(), 0);
    }
    else
        target = backBuffer;
    // The viewport is reset to cover the new target. The scissor and transforms are flagged as
    // well, since they depend on the target size.
    ViewportToTarget();
    Changed(DirtyTarget | DirtyScissor | DirtyTransforms);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetDepthStencilSurface(GfxSurface* surface)
{
    Note("SetDepthStencilSurface", surface ? 1 : 0);
    // A null surface unbinds depth, which CheckClear then rejects for ZBUFFER and STENCIL clears.
    if (!surface)
        depth.reset();
    else if (surface == autoDepth.get())
        depth = autoDepth;
    else
    {
        auto* plain = dynamic_cast<GfxPlainSurface*>(surface);
        if (!plain || plain->GetKind() != GfxPlainSurface::Kind::Depth)
            return GFX_ERR_INVALIDCALL;
        // shared_from_this requires that the surface is already owned by a shared_ptr, as surfaces
        // made by MakeDepthSurface are.
        depth = plain->shared_from_this();
    }
    Changed(DirtyTarget);
    return GFX_OK;
}

GfxResult GfxDeviceBase::CheckReadBack(GfxSurface* renderTarget, GfxSurface* destination,
                                       GfxSurfaceDesc& source) const
{
    GfxSurfaceDesc dest;
    if (!renderTarget || !destination || GfxFailed(renderTarget->GetDesc(source)) ||
        GfxFailed(destination->GetDesc(dest)))
        return GFX_ERR_INVALIDCALL;
    auto* plain = dynamic_cast<GfxPlainSurface*>(destination);
    // The destination must be a Memory plain surface of the same width and height. Both sides need
    // 4 bytes per pixel, and the source must carry the RENDERTARGET usage.
    if (!plain || plain->GetKind() != GfxPlainSurface::Kind::Memory || dest.width != source.width ||
        dest.height != source.height || GfxBytesPerPixel(dest.format) != 4 ||
        GfxBytesPerPixel(source.format) != 4 || !(source.usage & GFX_USAGE_RENDERTARGET))
        return GFX_ERR_INVALIDCALL;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetBackBufferDesc(GfxSurfaceDesc& desc)
{
    // Built from params rather than from the backBuffer object, so it is valid even before the
    // back end makes that object.
    desc = {};
    desc.format = params.backBufferFormat;
    desc.type = GfxResourceType::Surface;
    desc.usage = GFX_USAGE_RENDERTARGET;
    desc.multiSampleType = params.multiSampleType;
    desc.multiSampleQuality = params.multiSampleQuality;
    desc.width = params.backBufferWidth;
    desc.height = params.backBufferHeight;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetDeviceCaps(GfxCaps& out)
{
    out = caps;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetPresentParameters(GfxPresentParameters& out)
{
    out = params;
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetViewport(GfxViewport& out)
{
    out = viewport;
    return GFX_OK;
}

GfxFaults& GfxDeviceBase::Faults()
{
    return faults;
}

GfxResult GfxDeviceBase::SetCursorProperties(uint32_t hotX, uint32_t hotY, GfxSurface* surface)
{
    GfxSurfaceDesc desc;
    // Only 4-byte-per-pixel surfaces are accepted, so the image view can be read as 32-bit pixels.
    if (!surface || GfxFailed(surface->GetDesc(desc)) || GfxBytesPerPixel(desc.format) != 4)
        return GFX_ERR_INVALIDCALL;
    GfxLockedRect locked;
    // Locked read-only for the whole call, so the bits in the image view stay valid while the
    // overload copies them.
    GfxResult r = surface->LockRect(locked, nullptr, GFX_LOCK_READONLY);
    if (GfxFailed(r))
        return r;
    GfxImageView image{desc.width, desc.height, uint32_t(locked.pitch),
                       static_cast<const uint8_t*>(locked.bits)};
    r = SetCursorProperties(hotX, hotY, image);
    // Unlocked whether or not the overload succeeded, and that overload's result is returned.
    surface->UnlockRect();
    return r;
}

// ---------------------------------------------------------------------------------------------

GfxResult GfxDeviceBase::BeginScene()
{
    Note("BeginScene");
    // PollLoss runs first, so a back end can mark the device lost before the check. A lost device
    // answers DEVICELOST even if a scene is already open.
    PollLoss();
    if (faults.IsLost())
        return GFX_ERR_DEVICELOST;
    // Nested BeginScene calls are refused. EndScene without BeginScene is refused as well.
    if (inScene)
        return GFX_ERR_INVALIDCALL;
    inScene = true;
    return GFX_OK;
}

GfxResult GfxDeviceBase::EndScene()
{
    Note("EndScene");
    if (!inScene)
        return GFX_ERR_INVALIDCALL;
    inScene = false;
    return GFX_OK;
}

namespace
{
// Shaders are checked when first drawn with; here only their text is kept.
template <typename Shader> GfxResult MakeShader(const char* source, std::shared_ptr<Shader>& out)
{
    // Cleared first, so the caller gets null when the source is null or empty.
    out.reset();
    if (!source || !*source)
        return GFX_ERR_INVALIDCALL;
    out = std::make_shared<Shader>(source);
    return GFX_OK;
}
} // namespace

GfxResult GfxDeviceBase::CreateVertexShader(const char* source,
                                            std::shared_ptr<GfxVertexShader>& shader)
{
    Note("CreateVertexShader");
    return MakeShader(source, shader);
}

GfxResult GfxDeviceBase::CreatePixelShader(const char* source,
                                           std::shared_ptr<GfxPixelShader>& shader)
{
    Note("CreatePixelShader");
    return MakeShader(source, shader);
}

GfxResult GfxDeviceBase::CreateVertexDeclaration(const GfxVertexElement* elements,
                                                 std::shared_ptr<GfxVertexDeclaration>& decl)
{
    Note("CreateVertexDeclaration");
    decl.reset();
    if (!elements)
        return GFX_ERR_INVALIDCALL;
    std::vector<GfxVertexElement> list;
    // The list ends at an element whose stream is 0xFF. The terminator is not copied.
    for (const GfxVertexElement* e = elements; e->stream != 0xFF; ++e)
    {
        // Sixteen elements are accepted. A seventeenth element that is not the terminator fails
        // the call, which also stops the loop from reading past a list with no terminator.
        if (list.size() >= 16)
            return GFX_ERR_INVALIDCALL; // an unterminated list
        list.push_back(*e);
    }
    GfxVertexLayout layout;
    // The elements must convert to a layout; otherwise no declaration is made.
    if (!GfxLayoutFromDeclaration(list, layout))
        return GFX_ERR_INVALIDCALL;
    decl = std::make_shared<GfxVertexDeclaration>(std::move(list), layout);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetRenderTarget(uint32_t index, std::shared_ptr<GfxSurface>& surface)
{
    Note("GetRenderTarget", index);
    // Any index other than 0, or a null target, gives a null surface and NOTAVAILABLE.
    surface = index == 0 ? target : nullptr;
    return surface ? GFX_OK : GFX_ERR_NOTAVAILABLE;
}

GfxResult GfxDeviceBase::GetDepthStencilSurface(std::shared_ptr<GfxSurface>& surface)
{
    Note("GetDepthStencilSurface");
    surface = depth;
    return surface ? GFX_OK : GFX_ERR_NOTAVAILABLE;
}

GfxResult GfxDeviceBase::GetBackBuffer(uint32_t swapChain, uint32_t index,
                                       std::shared_ptr<GfxSurface>& surface)
{
    Note("GetBackBuffer", swapChain, index);
    surface.reset();
    // Only swap chain 0 and buffer 0 exist. The call also fails before the back end has made the
    // back buffer object.
    if (swapChain != 0 || index != 0 || !backBuffer)
        return GFX_ERR_INVALIDCALL;
    surface = backBuffer;
    return GFX_OK;
}

void GfxDeviceBase::TargetSize(uint32_t& w, uint32_t& h) const
{
    GfxSurfaceDesc desc;
    // Falls back to the present parameters when no target is bound or its description cannot be
    // read.
    if (target && GfxSucceeded(target->GetDesc(desc)))
        w = desc.width, h = desc.height;
    else
        w = params.backBufferWidth, h = params.backBufferHeight;
}

void GfxDeviceBase::ViewportToTarget()
{
    uint32_t w = 0, h = 0;
    TargetSize(w, h);
    // The viewport origin is 0,0, it covers the whole target, and its depth range is 0 to 1.
    viewport = {0, 0, w, h, 0.0f, 1.0f};
}

GfxTexture* GfxDeviceBase::TargetTexture() const
{
    // The back buffer is a plain surface, so the cast fails and null is returned for it.
    auto* level = dynamic_cast<GfxTextureSurface*>(target.get());
    return level ? level->Texture().get() : nullptr;
}

GfxResult GfxDeviceBase::CheckIndices(uint32_t minIndex, uint32_t vertexCount, uint32_t indexCount,
                                      const void* indices, GfxIndexFormat format)
{
    if (!indices || vertexCount == 0 || indexCount == 0)
        return GFX_ERR_INVALIDCALL;
    // The end is computed in 64 bits so minIndex + vertexCount cannot wrap. For example, minIndex
    // 10 and vertexCount 4 allow indices 10 to 13; an index of 14 or of 9 fails.
    const uint64_t end = uint64_t(minIndex) + vertexCount;
    if (format == GfxIndexFormat::Index16)
    {
        const auto* list = static_cast<const uint16_t*>(indices);
        for (uint32_t i = 0; i < indexCount; ++i)
            if (list[i] < minIndex || list[i] >= end)
                return GFX_ERR_INVALIDCALL;
        return GFX_OK;
    }
    // Any format other than Index16 and Index32 is rejected.
    if (format != GfxIndexFormat::Index32)
        return GFX_ERR_INVALIDCALL;
    const auto* list = static_cast<const uint32_t*>(indices);
    for (uint32_t i = 0; i < indexCount; ++i)
        if (list[i] < minIndex || list[i] >= end)
            return GFX_ERR_INVALIDCALL;
    return GFX_OK;
}

uint32_t GfxDeviceBase::DepthBitsInUse() const
{
    GfxSurfaceDesc desc;
    return depth && GfxSucceeded(depth->GetDesc(desc)) ? GfxDepthBits(desc.format) : 0;
}

GfxResult GfxDeviceBase::CheckClear(uint32_t flags) const
{
    // A zero flag set, or any bit beyond TARGET, ZBUFFER and STENCIL, is rejected.
    if (flags == 0 || (flags & ~(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL)))
        return GFX_ERR_INVALIDCALL;
    GfxSurfaceDesc desc;
    const bool haveDepth = depth && GfxSucceeded(depth->GetDesc(desc));
    // Clearing depth needs a bound depth surface whose format has depth bits. Clearing stencil
    // needs one whose format has stencil bits.
    if ((flags & GFX_CLEAR_ZBUFFER) && (!haveDepth || GfxDepthBits(desc.format) == 0))
        return GFX_ERR_INVALIDCALL;
    if ((flags & GFX_CLEAR_STENCIL) && (!haveDepth || GfxStencilBits(desc.format) == 0))
        return GFX_ERR_INVALIDCALL;
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetScissorRect(const GfxRect& rect)
{
    Note("SetScissorRect");
    // An empty rectangle, where left equals right or top equals bottom, is accepted. Only inverted
    // rectangles fail.
    if (rect.left > rect.right || rect.top > rect.bottom)
        return GFX_ERR_INVALIDCALL;
    scissor = rect;
    Changed(DirtyScissor);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetScissorRect(GfxRect& rect)
{
    rect = scissor;
    return GFX_OK;
}

// ---------------------------------------------------------------------------------------------

GfxResult GfxDeviceBase::SetRenderState(GfxRenderState state, uint32_t value)
{
    Note("SetRenderState", uint32_t(state), value);
    if (uint32_t(state) >= GFX_RENDERSTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    renderStates[uint32_t(state)] = value;
    // Some states also mark other groups dirty, so those groups are reapplied with them:
    // TextureFactor marks the stages, ScissorTestEnable the scissor, and Ambient or SpecularEnable
    // the material.
    uint32_t bits = DirtyRenderStates;
    if (state == GfxRenderState::TextureFactor)
        bits |= DirtyStages;
    if (state == GfxRenderState::ScissorTestEnable)
        bits |= DirtyScissor;
    if (state == GfxRenderState::Ambient || state == GfxRenderState::SpecularEnable)
        bits |= DirtyMaterial;
    Changed(bits);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetRenderState(GfxRenderState state, uint32_t& value)
{
    if (uint32_t(state) >= GFX_RENDERSTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    value = renderStates[uint32_t(state)];
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                              uint32_t value)
{
    // Stage and state are packed into one logged value. For example, stage 2 with state 5 is
    // logged as 205.
    Note("SetTextureStageState", stage * 100 + uint32_t(state), value);
    if (stage >= GFX_MAX_STAGES || uint32_t(state) >= GFX_STAGESTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    stageStates[stage][uint32_t(state)] = value;
    Changed(DirtyStages);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                              uint32_t& value)
{
    if (stage >= GFX_MAX_STAGES || uint32_t(state) >= GFX_STAGESTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    value = stageStates[stage][uint32_t(state)];
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t value)
{
    Note("SetSamplerState", sampler * 100 + uint32_t(state), value);
    // Sampler states are bounded by GFX_STAGESTATE_COUNT because samplerStates is sized by that
    // same count.
    if (sampler >= GFX_MAX_STAGES || uint32_t(state) >= GFX_STAGESTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    samplerStates[sampler][uint32_t(state)] = value;
    Changed(DirtySamplers);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t& value)
{
    if (sampler >= GFX_MAX_STAGES || uint32_t(state) >= GFX_STAGESTATE_COUNT)
        return GFX_ERR_INVALIDCALL;
    value = samplerStates[sampler][uint32_t(state)];
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetTexture(uint32_t stage, GfxTexture* texture)
{
    Note("SetTexture", stage, texture ? 1 : 0);
    // Scratch textures cannot be bound, because they are never drawn.
    if (stage >= GFX_MAX_STAGES || (texture && texture->Pool() == GfxPool::Scratch))
        return GFX_ERR_INVALIDCALL;
    // shared_from_this keeps the texture alive while it is bound. Binding marks textures, samplers
    // and stages dirty, since all three depend on the bound texture.
    textures[stage] = texture ? texture->shared_from_this() : nullptr;
    Changed(DirtyTextures | DirtySamplers | DirtyStages);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetTransform(GfxTransformState state, const GfxMatrix& matrix)
{
    Note("SetTransform", uint32_t(state));
    // Any state other than World, View or Projection is rejected, and nothing is stored for it.
    switch (state)
    {
    case GfxTransformState::World:
        world = matrix;
        break;
    case GfxTransformState::View:
        view = matrix;
        // Lights are placed in view space, so they follow the view.
        Changed(DirtyLights);
        break;
    case GfxTransformState::Projection:
        projection = matrix;
        break;
    default:
        return GFX_ERR_INVALIDCALL;
    }
    Changed(DirtyTransforms);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetTransform(GfxTransformState state, GfxMatrix& matrix)
{
    switch (state)
    {
    case GfxTransformState::World:
        matrix = world;
        return GFX_OK;
    case GfxTransformState::View:
        matrix = view;
        return GFX_OK;
    case GfxTransformState::Projection:
        matrix = projection;
        return GFX_OK;
    }
    return GFX_ERR_INVALIDCALL;
}

GfxResult GfxDeviceBase::SetLight(uint32_t index, const GfxLight& light)
{
    Note("SetLight", index, light.type);
    // Only light types from POINT to DIRECTIONAL are stored. Setting a light does not enable it;
    // LightEnable does that.
    if (index >= GFX_MAX_LIGHTS || light.type < GFX_LIGHT_POINT ||
        light.type > GFX_LIGHT_DIRECTIONAL)
        return GFX_ERR_INVALIDCALL;
    lights[index] = light;
    lightSet[index] = true;
    Changed(DirtyLights);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetLight(uint32_t index, GfxLight& light)
{
    // GetLight fails for a slot that has never been set or enabled.
    if (index >= GFX_MAX_LIGHTS || !lightSet[index])
        return GFX_ERR_INVALIDCALL;
    light = lights[index];
    return GFX_OK;
}

GfxResult GfxDeviceBase::LightEnable(uint32_t index, bool enable)
{
    Note("LightEnable", index, enable ? 1 : 0);
    if (index >= GFX_MAX_LIGHTS)
        return GFX_ERR_INVALIDCALL;
    // Enabling a light never set switches on the default light.
    lightSet[index] = true;
    lightOn[index] = enable;
    Changed(DirtyLights);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetMaterial(const GfxMaterial& m)
{
    Note("SetMaterial");
    material = m;
    Changed(DirtyMaterial);
    return GFX_OK;
}

GfxResult GfxDeviceBase::GetMaterial(GfxMaterial& m)
{
    m = material;
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetFVF(uint32_t value)
{
    Note("SetFVF", value);
    GfxVertexLayout layout;
    // The FVF must convert to a layout. A rejected value leaves fvf and the declaration unchanged.
    if (!GfxLayoutFromFvf(value, layout))
        return GFX_ERR_INVALIDCALL;
    fvf = value;
    // An FVF replaces the declaration, as on the device this layer is shaped after.
    declaration.reset();
    Changed(DirtyVertexLayout);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetVertexDeclaration(GfxVertexDeclaration* decl)
{
    Note("SetVertexDeclaration", decl ? 1 : 0);
    // A null declaration leaves the stored FVF in force for CheckDraw.
    declaration = decl ? decl->shared_from_this() : nullptr;
    Changed(DirtyVertexLayout);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetVertexShader(GfxVertexShader* shader)
{
    Note("SetVertexShader", shader ? 1 : 0);
    vertexShader =
        shader ? std::static_pointer_cast<GfxVertexShader>(shader->shared_from_this()) : nullptr;
    Changed(DirtyShaders);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetPixelShader(GfxPixelShader* shader)
{
    Note("SetPixelShader", shader ? 1 : 0);
    pixelShader =
        shader ? std::static_pointer_cast<GfxPixelShader>(shader->shared_from_this()) : nullptr;
    Changed(DirtyShaders);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    Note("SetVertexShaderConstantF", start, count);
    // Each register is 4 floats: 32 vertex registers, 8 pixel registers. For example, start 30
    // with count 2 reaches 32 and fits; count 3 would reach 33 and fails.
    if (!data || uint64_t(start) + count > vertexConstants.size() / 4)
        return GFX_ERR_INVALIDCALL;
    // Copies count four-float registers, starting at float index start * 4.
    std::memcpy(&vertexConstants[start * 4], data, count * 4 * sizeof(float));
    Changed(DirtyConstants);
    return GFX_OK;
}

GfxResult GfxDeviceBase::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    Note("SetPixelShaderConstantF", start, count);
    if (!data || uint64_t(start) + count > pixelConstants.size() / 4)
        return GFX_ERR_INVALIDCALL;
    std::memcpy(&pixelConstants[start * 4], data, count * 4 * sizeof(float));
    Changed(DirtyConstants);
    return GFX_OK;
}

GfxResult GfxDeviceBase::CheckDraw(GfxPrimitiveType type, uint32_t primitiveCount,
                                   const void* vertices, uint32_t stride, GfxVertexLayout& layout,
                                   uint32_t& vertexCount) const
{
    // A vertex count of 0 means the primitive count makes no vertices for this type, and the draw
    // is refused.
    vertexCount = GfxVertexCount(type, primitiveCount);
    if (!vertices || vertexCount == 0 || primitiveCount > caps.maxPrimitiveCount)
        return GFX_ERR_INVALIDCALL;
    // A bound declaration takes priority over the FVF. Without one, the FVF must convert to a
    // layout.
    if (declaration)
        layout = declaration->Layout();
    else if (!GfxLayoutFromFvf(fvf, layout))
        return GFX_ERR_INVALIDCALL;
    // The stride may exceed the layout's stride, for padded vertices, but may not be smaller.
    return stride >= layout.stride ? GFX_OK : GFX_ERR_INVALIDCALL;
}

} // namespace TS50
