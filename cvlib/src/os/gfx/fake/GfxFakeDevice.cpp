/*
 * Implements the fake device over a shared GfxFakeWorld: every call appends a line to the world's
 * log, either through Record or through Note, which also logs two numbers. The GfxDeviceBase
 * checks do the validation, and the faults object can inject lost-device and creation failures.
 * The constructor registers the device in world->liveDevices under the world mutex, and the
 * destructor removes it. ApplyParameters rebuilds the back buffer, the optional auto depth
 * surface, the viewport and the base states. Reset first completes the new present parameters
 * against the world's adapters and client size. Resource creation checks formats against the
 * adapter lists in the world description.
 */
#include "os/gfx/fake/GfxFakeDevice.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/fake/GfxFakeSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TS50
{

namespace
{
// Answers "not ready" once after each issue, then counters of zero.
class GfxFakeQuery : public GfxQuery
{
public:
    // The only query type the fake creates, so the type is fixed.
    GfxQueryType GetType() const override { return GfxQueryType::ResourceManager; }
    GfxResult Issue(uint32_t flags) override
    {
        // Only an end issue is accepted; any other flags value is refused.
        if (flags != GFX_ISSUE_END)
            return GFX_ERR_INVALIDCALL;
        pending = true;
        return GFX_OK;
    }
    GfxResult GetData(void* data, uint32_t size, uint32_t) override
    {
        // The first GetData after each Issue reports GFX_FALSE (not ready) and clears the flag, so
        // a polling caller loops exactly once more.
        if (pending)
        {
            pending = false;
            return GFX_FALSE;
        }
        // A zero size with any data pointer is a plain readiness poll. Otherwise the buffer must
        // be non-null and exactly GFX_RESOURCEMANAGER_BYTES long.
        if (size != 0 && (!data || size != GFX_RESOURCEMANAGER_BYTES))
            return GFX_ERR_INVALIDCALL;
        // Zero-filling makes every counter read as 0.
        if (data)
            std::memset(data, 0, size);
        return GFX_OK;
    }

private:
    bool pending = false;
};

// Writes color into each 32-bit pixel of rows top..bottom-1 and columns left..right-1. No bounds
// are checked here, so the rectangles must already lie inside the image.
void FillImage(GfxImage& image, const GfxRect& rect, uint32_t color)
{
    for (int32_t y = rect.top; y < rect.bottom; ++y)
    {
        // pitch is in bytes, so the row starts at y*pitch and is then indexed in whole pixels. For
        // example, y=3 with pitch 3200 starts at byte 9600.
        auto* row = reinterpret_cast<uint32_t*>(image.bytes.data() + size_t(y) * image.pitch);
        std::fill(row + rect.left, row + rect.right, color);
    }
}
} // namespace

GfxFakeDevice::GfxFakeDevice(std::shared_ptr<GfxFakeWorld> w, uint32_t adapter_,
                             GfxDeviceType type_, uint32_t behaviorFlags_, const GfxCaps& caps_,
                             const GfxPresentParameters& params_)
    : GfxDeviceBase(caps_), world(std::move(w)), adapter(adapter_), type(type_),
      behaviorFlags(behaviorFlags_)
{
    // Builds the back buffer, depth surface and viewport before the device becomes visible in
    // liveDevices.
    ApplyParameters(params_);
    // liveDevices belongs to the shared world, so it is changed only under the world mutex.
    std::lock_guard lock(world->mutex);
    world->liveDevices.push_back(this);
}

GfxFakeDevice::~GfxFakeDevice()
{
    {
        std::lock_guard lock(world->mutex);
        auto& live = world->liveDevices;
        // Erase-remove drops every entry equal to this device.
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    world->Record("Release");
}

// Logs "call a b", for example "CreateTexture 256 128". Calls that pass only a name log "name 0 0"
// through the defaults. Text beyond 95 characters is truncated by snprintf.
void GfxFakeDevice::Note(const char* call, uint32_t a, uint32_t b)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s %u %u", call, a, b);
    world->Record(line);
}

const GfxFakeAdapter* GfxFakeDevice::AdapterDesc() const
{
    const auto& adapters = world->description.adapters;
    // Gives null when the adapter index is past the world's adapter list.
    return adapter < adapters.size() ? &adapters[adapter] : nullptr;
}

void GfxFakeDevice::ApplyParameters(const GfxPresentParameters& p)
{
    params = p;
    // The viewport resets to the whole new back buffer, with depth range 0..1.
    viewport = {0, 0, p.backBufferWidth, p.backBufferHeight, 0.0f, 1.0f};
    GfxSurfaceDesc desc;
    GetBackBufferDesc(desc);
    // The back buffer's contents are undefined after a reset; the fake starts it black.
    backBuffer = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::BackBuffer, desc);
    // Sizes the pixel store as pitch * height bytes, all zero, so every pixel reads as 0x00000000.
    backBuffer->Image().bytes.assign(size_t(backBuffer->Image().pitch) * desc.height, 0);
    // Any previous depth surface is dropped even when the new parameters disable it. A new one
    // reuses the back buffer desc with only the format and usage changed.
    autoDepth.reset();
    if (p.enableAutoDepthStencil)
    {
        desc.format = p.autoDepthStencilFormat;
        desc.usage = GFX_USAGE_DEPTHSTENCIL;
        autoDepth = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::Depth, desc);
    }
    ResetStates();
}

GfxResult GfxFakeDevice::TestCooperativeLevel()
{
    world->Record("TestCooperativeLevel");
    return faults.OnTestCooperativeLevel();
}

GfxResult GfxFakeDevice::Reset(GfxPresentParameters& p)
{
    world->Record("Reset");
    // An injected fault fails the reset before anything is checked or changed.
    GfxResult r = faults.OnReset();
    if (GfxFailed(r))
        return r;
    r = CheckDefaultPoolReleased();
    if (GfxFailed(r))
        return r;
    GfxFakeSystem system(world);
    // Completes a copy, so the caller's parameters and the device stay untouched if completion
    // fails.
    GfxPresentParameters completed = p;
    r = GfxCompletePresentParameters(system, adapter, type, world->description.clientWidth,
                                     world->description.clientHeight, completed);
    if (GfxFailed(r))
        return r;
    // Hands the completed values (for example filled-in sizes or formats) back to the caller.
    p = completed;
    ApplyParameters(completed);
    // A reset ends any open scene.
    inScene = false;
    faults.OnResetDone();
    return GFX_OK;
}

GfxResult GfxFakeDevice::Present()
{
    world->Record("Present");
    GfxResult r = faults.OnPresent();
    if (GfxFailed(r))
        return r;
    // Presenting inside a scene is refused, and only successful presents are counted.
    if (inScene)
        return GFX_ERR_INVALIDCALL;
    ++presents;
    return GFX_OK;
}

GfxResult GfxFakeDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags,
                               uint32_t color, float z, uint32_t stencil)
{
    (void)z;
    (void)stencil;
    world->Record("Clear");
    // Flag validation runs before the lost check, so bad flags fail even on a lost device.
    GfxResult r = CheckClear(flags);
    if (GfxFailed(r))
        return r;
    // A lost device accepts drawing calls and does nothing.
    if (faults.IsLost() || !(flags & GFX_CLEAR_TARGET))
        return GFX_OK;
    GfxTexture* texture = TargetTexture();
    // Fills the bound render texture's Image(0, 0) when a texture is the target, otherwise the
    // back buffer.
    GfxImage& image = texture ? texture->Image(0, 0) : backBuffer->Image();
    for (const GfxRect& rect : GfxClearRects(rectCount, rects, viewport))
        FillImage(image, rect, color);
    return GFX_OK;
}

GfxResult GfxFakeDevice::SetViewport(const GfxViewport& v)
{
    world->Record("SetViewport");
    uint32_t w = 0, h = 0;
    TargetSize(w, h);
    // The viewport must fit the current target's size, and the fault hook can also refuse it. On
    // either failure the old viewport stays.
    if (!GfxViewportFits(v, w, h) || !faults.OnSetViewport())
        return GFX_ERR_INVALIDCALL;
    viewport = v;
    return GFX_OK;
}

GfxResult GfxFakeDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY,
                                             const GfxImageView& image)
{
    world->Record("SetCursorProperties");
    // Each row needs at least width*4 bytes (width 32 needs a pitch of 128 or more), and the
    // hotspot must lie inside the image.
    if (!image.pixels || image.width == 0 || image.height == 0 || image.pitch < image.width * 4 ||
        hotX >= image.width || hotY >= image.height)
        return GFX_ERR_INVALIDCALL;
    cursorHotX = hotX;
    cursorHotY = hotY;
    cursorWidth = image.width;
    // Keeps only the first pixel and the width for tests. memcpy avoids an unaligned 32-bit read.
    std::memcpy(&cursorFirstPixel, image.pixels, 4);
    return GFX_OK;
}

void GfxFakeDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    world->Record("SetCursorPosition");
    cursorX = x;
    cursorY = y;
}

bool GfxFakeDevice::ShowCursor(bool show)
{
    world->Record(show ? "ShowCursor 1" : "ShowCursor 0");
    bool was = cursorVisible;
    cursorVisible = show;
    // Returns the previous visibility, not the new one.
    return was;
}

GfxResult GfxFakeDevice::SetDialogBoxMode(bool on)
{
    world->Record(on ? "SetDialogBoxMode 1" : "SetDialogBoxMode 0");
    dialogBoxMode = on;
    return GFX_OK;
}

uint32_t GfxFakeDevice::BackBufferPixel(uint32_t x, uint32_t y) const
{
    // Out-of-range coordinates read as 0, which is the same as a black pixel.
    if (x >= params.backBufferWidth || y >= params.backBufferHeight)
        return 0;
    const GfxImage& image = backBuffer->Image();
    uint32_t pixel = 0;
    // The byte offset is y*pitch + x*4; for x=2, y=1 and pitch 3200 that is 3208.
    std::memcpy(&pixel, image.bytes.data() + size_t(y) * image.pitch + size_t(x) * 4, 4);
    return pixel;
}

// ---------------------------------------------------------------------------------------------

GfxResult GfxFakeDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                       uint32_t usage, GfxFormat format, GfxPool pool,
                                       std::shared_ptr<GfxTexture>& texture)
{
    Note("CreateTexture", width, height);
    // The output is cleared first, so every failure leaves it null.
    texture.reset();
    GfxResult r = CheckTextureRequest(width, height, levels, usage, pool);
    if (GfxFailed(r))
        return r;
    const GfxFakeAdapter* a = AdapterDesc();
    // Render-target usage is checked against the adapter's render-target formats, and any other
    // usage against its texture formats.
    const auto& formats =
        (usage & GFX_USAGE_RENDERTARGET) ? a->renderTargetFormats : a->textureFormats;
    // A listed format is still refused when GfxBytesPerPixel reports 0 for it.
    if (std::find(formats.begin(), formats.end(), format) == formats.end() ||
        GfxBytesPerPixel(format) == 0)
        return GFX_ERR_INVALIDCALL;
    r = faults.OnCreateResource();
    if (GfxFailed(r))
        return r;
    texture = std::make_shared<GfxTexture>(GfxResourceType::Texture, width, height, levels, usage,
                                           format, pool);
    // Default-pool resources are tracked so that Reset's CheckDefaultPoolReleased can see whether
    // they are still held.
    if (pool == GfxPool::Default)
        TrackDefaultPool(texture);
    return GFX_OK;
}

GfxResult GfxFakeDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                           GfxFormat format, GfxPool pool,
                                           std::shared_ptr<GfxTexture>& texture)
{
    Note("CreateCubeTexture", edge, levels);
    texture.reset();
    GfxResult r = CheckTextureRequest(edge, edge, levels, usage, pool);
    // Cube render targets are refused. A failure from the base check is returned in preference to
    // that refusal.
    if (GfxFailed(r) || (usage & GFX_USAGE_RENDERTARGET))
        return GfxFailed(r) ? r : GFX_ERR_INVALIDCALL;
    const auto& formats = AdapterDesc()->textureFormats;
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return GFX_ERR_INVALIDCALL;
    r = faults.OnCreateResource();
    if (GfxFailed(r))
        return r;
    texture = std::make_shared<GfxTexture>(GfxResourceType::CubeTexture, edge, edge, levels, usage,
                                           format, pool);
    if (pool == GfxPool::Default)
        TrackDefaultPool(texture);
    return GFX_OK;
}

GfxResult GfxFakeDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height,
                                                     GfxFormat format, GfxPool pool,
                                                     std::shared_ptr<GfxSurface>& surface)
{
    Note("CreateOffscreenPlainSurface", width, height);
    return MakeMemorySurface(width, height, format, pool, surface);
}

GfxResult GfxFakeDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                   GfxFormat format, GfxMultiSampleType multiSample,
                                                   uint32_t, bool,
                                                   std::shared_ptr<GfxSurface>& surface)
{
    Note("CreateDepthStencilSurface", width, height);
    surface.reset();
    const auto& formats = AdapterDesc()->depthFormats;
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return GFX_ERR_INVALIDCALL;
    std::shared_ptr<GfxPlainSurface> made;
    GfxResult r = MakeDepthSurface(width, height, format, multiSample, made);
    // made is copied out whatever r is.
    surface = made;
    return r;
}

GfxResult GfxFakeDevice::CreateQuery(GfxQueryType queryType, std::shared_ptr<GfxQuery>& query)
{
    Note("CreateQuery", uint32_t(queryType));
    query.reset();
    // Only resource-manager queries exist, and only when the world description enables them.
    if (queryType != GfxQueryType::ResourceManager || !world->description.resourceQueriesAvailable)
        return GFX_ERR_NOTAVAILABLE;
    query = std::make_shared<GfxFakeQuery>();
    return GFX_OK;
}

GfxResult GfxFakeDevice::GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination)
{
    Note("GetRenderTargetData");
    GfxSurfaceDesc desc;
    // CheckReadBack validates the pair and fills desc with the size to copy.
    GfxResult r = CheckReadBack(renderTarget, destination, desc);
    if (GfxFailed(r))
        return r;
    GfxImage* source = nullptr;
    // Only the back buffer or a texture level can be read back. Any other surface gives
    // GFX_ERR_INVALIDCALL.
    if (renderTarget == backBuffer.get())
        source = &backBuffer->Image();
    else if (auto* level = dynamic_cast<GfxTextureSurface*>(renderTarget))
        source = &level->Texture()->Image(0, level->Level());
    if (!source)
        return GFX_ERR_INVALIDCALL;
    GfxImage& dest = static_cast<GfxPlainSurface*>(destination)->Image();
    // The destination store is resized to pitch * height, then desc.height rows of desc.width*4
    // bytes are copied. A width of 640 copies 2560 bytes per row.
    dest.bytes.resize(size_t(dest.pitch) * dest.height);
    for (uint32_t y = 0; y < desc.height; ++y)
        std::memcpy(dest.bytes.data() + size_t(y) * dest.pitch,
                    source->bytes.data() + size_t(y) * source->pitch, size_t(desc.width) * 4);
    return GFX_OK;
}

GfxResult GfxFakeDevice::CheckDrawCall(const char* name, GfxPrimitiveType primitiveType,
                                       uint32_t primitiveCount, const void* vertices,
                                       uint32_t stride)
{
    Note(name, uint32_t(primitiveType), primitiveCount);
    GfxVertexLayout layout;
    uint32_t vertexCount = 0;
    GfxResult r = CheckDraw(primitiveType, primitiveCount, vertices, stride, layout, vertexCount);
    // A lost device returns success without counting the draw, just as it ignores clears.
    if (GfxFailed(r) || faults.IsLost())
        return r;
    ++draws;
    // Primitives accumulate in 64 bits across every counted draw.
    primitives += primitiveCount;
    return GFX_OK;
}

GfxResult GfxFakeDevice::DrawPrimitiveUP(GfxPrimitiveType primitiveType, uint32_t primitiveCount,
                                         const void* vertices, uint32_t stride)
{
    return CheckDrawCall("DrawPrimitiveUP", primitiveType, primitiveCount, vertices, stride);
}

GfxResult GfxFakeDevice::DrawIndexedPrimitiveUP(GfxPrimitiveType primitiveType, uint32_t minIndex,
                                                uint32_t vertexCount, uint32_t primitiveCount,
                                                const void* indices, GfxIndexFormat indexFormat,
                                                const void* vertices, uint32_t stride)
{
    // Indices are checked against minIndex, vertexCount and the vertex count the primitive type
    // needs. Any failure becomes GFX_ERR_INVALIDCALL before CheckDrawCall, so no log line is
    // written.
    if (GfxFailed(CheckIndices(minIndex, vertexCount, GfxVertexCount(primitiveType, primitiveCount),
                               indices, indexFormat)))
        return GFX_ERR_INVALIDCALL;
    return CheckDrawCall("DrawIndexedPrimitiveUP", primitiveType, primitiveCount, vertices, stride);
}

} // namespace TS50
