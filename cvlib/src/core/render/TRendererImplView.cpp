// The implementation's scissor, viewport, rectangle fills and values.

#include "core/render/TRendererImpl.h"

#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/TDxState.h"
#include "core/render/DeviceStateCache.h"
#include "core/render/RendererCheck.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"

#include <algorithm>

namespace TS50
{

namespace
{

// Null when no platform instance exists yet, so every caller here checks before using the data.
TPlatformData* Platform()
{
    TPlatform* root = TPlatform::Instance();
    return root ? root->GetPlatformData() : nullptr;
}

// The viewport scale, when the game runs hosted in another program's window.
bool HostedScale(float* scale)
{
    // False when there is no platform data or it reports no scale; callers then ignore the scale,
    // which they start at 1.
    TPlatformData* platform = Platform();
    return platform && platform->GetViewportScale(scale);
}

uint32_t Scaled(uint32_t value, float scale, float half)
{
    // Adding half before truncating rounds non-negative products to the nearest integer: 101 at
    // scale 1.5 gives 151.5 + 0.5 = 152, and 3 at scale 0.5 gives 2.
    return static_cast<uint32_t>(static_cast<float>(value) * scale + half);
}

} // namespace

// ---- scissor --------------------------------------------------------------------------------

void TRendererImpl::SetClipRect(const TRect& rect)
{
    // Stored before the device check, so the requested clip is kept, without the screen offset,
    // even when there is no device.
    mClipRect = rect;
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    int offsetX = 0;
    int offsetY = 0;
    // Only drawing to the screen takes the platform's screen offset; render targets use their own
    // coordinates.
    if (DrawingToScreen())
        if (TPlatformData* platform = Platform())
            platform->GetScreenOffset(&offsetX, &offsetY);
    // Example: rect (10,10,50,50) with offset (100,20) gives the scissor (110,30,150,70).
    GfxRect scissor{rect.left + offsetX, rect.top + offsetY, rect.right + offsetX,
                    rect.bottom + offsetY};
    CHECK(device->SetScissorRect(scissor));
    const TRect& t = mTargetRect;
    // The scissor test is on only when the clip cuts into the target: for a 640x480 target, rect
    // (0,0,640,480) turns it off and (0,0,320,480) turns it on.
    const bool clips =
        t.left < rect.left || t.right > rect.right || t.top < rect.top || t.bottom > rect.bottom;
    SetRenderStateCached(GfxRenderState::ScissorTestEnable, clips ? 1 : 0);
}

// ---- viewport -------------------------------------------------------------------------------

void TRendererImpl::SetViewport(int left, int top, int right, int bottom)
{
    if (!DxGetDevice())
        return;
    // The old rectangle comes back when the device refuses, so mViewportRect stays what the device
    // has.
    const TRect old = mViewportRect;
    mViewportRect = TRect(left, top, right, bottom);
    if (!ApplyViewport())
        mViewportRect = old;
}

bool TRendererImpl::ApplyViewport()
{
    GfxDevice* device = DxGetDevice();
    int offsetX = 0;
    int offsetY = 0;
    if (DrawingToScreen())
        if (TPlatformData* platform = Platform())
            platform->GetScreenOffset(&offsetX, &offsetY);
    const int targetWidth = mTargetRect.right - mTargetRect.left;
    const int targetHeight = mTargetRect.bottom - mTargetRect.top;
    // Clamps into the target: for a target 640 wide, left -20 and right 700 become 0 and 640, and
    // a right below left becomes left.
    int left = std::min(std::max(mViewportRect.left, 0), targetWidth - 1);
    int top = std::min(std::max(mViewportRect.top, 0), targetHeight - 1);
    int right = std::max(std::min(mViewportRect.right, targetWidth), left);
    int bottom = std::max(std::min(mViewportRect.bottom, targetHeight), top);
    // A zero-sized target makes the clamps above give -1; this pass brings left back to 0 and the
    // width to 0.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, left);
    bottom = std::max(bottom, top);

    GfxViewport viewport;
    // The offset is added after clamping, so the clamp uses target coordinates and the device gets
    // screen coordinates.
    viewport.x = static_cast<uint32_t>(left + offsetX);
    viewport.y = static_cast<uint32_t>(top + offsetY);
    viewport.width = static_cast<uint32_t>(right - left);
    viewport.height = static_cast<uint32_t>(bottom - top);
    viewport.minZ = 0.0f;
    viewport.maxZ = 1.0f;
    float scale = 1.0f;
    if (HostedScale(&scale))
    {
        viewport.x = Scaled(viewport.x, scale, 0.5f);
        viewport.y = Scaled(viewport.y, scale, 0.5f);
        viewport.width = Scaled(viewport.width, scale, 0.5f);
        viewport.height = Scaled(viewport.height, scale, 0.5f);
        // The width and height cuts below divide by the scale, so they are skipped for a zero
        // scale.
        if (scale != 0.0f)
        {
            const int clientWidth = DxGetWindowWidth();
            const int clientHeight = DxGetWindowHeight();
            // Keeps the right edge inside the host's client area: scale 2, client 800, x 1000 and
            // width 800 give 1800 / 2 = 900 > 800, so the width becomes 1600 - 1000 = 600.
            if (static_cast<float>(viewport.x + viewport.width) / scale >
                static_cast<float>(clientWidth))
                viewport.width =
                    Scaled(static_cast<uint32_t>(clientWidth), scale, 0.5f) - viewport.x;
            if (static_cast<float>(viewport.y + viewport.height) / scale >
                static_cast<float>(clientHeight))
                viewport.height =
                    Scaled(static_cast<uint32_t>(clientHeight), scale, 0.5f) - viewport.y;
        }
    }
    // The result decides whether SetViewport keeps the new rectangle or restores the old one.
    return GfxSucceeded(CHECK(device->SetViewport(viewport)));
}

void TRendererImpl::ResetViewport(int width, int height)
{
    // The target rectangle is set first so the viewport's clamp uses the new size.
    mTargetRect = TRect(0, 0, width, height);
    SetViewport(0, 0, width, height);
}

// ---- fills ----------------------------------------------------------------------------------

void TRendererImpl::FillRect(int left, int top, int right, int bottom, const TColor& colour,
                             const std::shared_ptr<TTexture>& texture)
{
    // Comparing as unsigned drops empty, inverted and negative rectangles alike: left -5 becomes a
    // huge value and fails left < right.
    if (!(static_cast<uint32_t>(left) < static_cast<uint32_t>(right) &&
          static_cast<uint32_t>(top) < static_cast<uint32_t>(bottom)))
        return;
    // With a texture its pixels are written directly; without one a quad is drawn.
    if (texture)
        FillTexture(left, top, right, bottom, colour, texture);
    else
        DrawFillQuad(left, top, right, bottom, colour);
}

void TRendererImpl::FillTexture(int left, int top, int right, int bottom, const TColor& colour,
                                const std::shared_ptr<TTexture>& texture)
{
    TColor32 packed;
    packed.SetFromColor(colour);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    // A failed lock, or one with no pixels, writes nothing and leaves nothing to unlock.
    if (!texture->Lock(&pixels, &pitch, kLockReadWrite) || !pixels)
        return;
    // Rows step by pitch, which counts 32-bit pixels; callers have already clamped the rectangle
    // to the texture.
    for (int y = top; y < bottom; ++y)
        std::fill(pixels + static_cast<ptrdiff_t>(y) * pitch + left,
                  pixels + static_cast<ptrdiff_t>(y) * pitch + right, packed.value);
    texture->Unlock();
}

void TRendererImpl::DrawFillQuad(int left, int top, int right, int bottom, const TColor& colour)
{
    TRenderer& front = *mOwner;
    float scale = 1.0f;
    // Only screen fills are scaled to the host; fills into render targets stay in target pixels.
    if (HostedScale(&scale) && DrawingToScreen())
    {
        left = static_cast<int>(static_cast<float>(static_cast<uint32_t>(left)) * scale);
        top = static_cast<int>(static_cast<float>(static_cast<uint32_t>(top)) * scale);
        right = static_cast<int>(static_cast<float>(static_cast<uint32_t>(right)) * scale);
        bottom = static_cast<int>(static_cast<float>(static_cast<uint32_t>(bottom)) * scale);
    }
    const bool wasOpen = front.IsDrawing();
    // If no draw was open and one cannot begin, nothing is changed.
    if (!wasOpen && !front.BeginDraw())
        return;
    // The requested state is restored at the end, so the texture, blend and depth settings below
    // do not leak into the caller's state.
    const TRenderState saved = mRequested;
    const bool was2d = front.In2d();
    const bool was3d = front.In3d();
    TMat4 world, view, projection;
    // The three matrices are saved before leaving 3D and set again after Begin3d, so the caller's
    // 3D state comes back as it was.
    if (was3d)
    {
        front.GetWorldMatrix(&world);
        front.GetViewMatrix(&view);
        front.GetProjectionMatrix(&projection);
        front.End3d();
    }
    // Render targets draw unscaled; the scale in force comes back afterwards.
    TPlatformData* platform = Platform();
    const bool inTarget = !DrawingToScreen();
    float savedScale = 1.0f;
    if (inTarget && platform)
    {
        platform->GetViewportScale(&savedScale);
        platform->SetViewportScale(1.0f);
    }
    if (!was2d)
        front.Begin2d();

    TColor32 packed;
    packed.SetFromColor(colour);
    // The coordinates arrive absolute, so they are made relative to the viewport again: left 150
    // under a viewport at 100 gives x0 = 50.
    const float x0 = static_cast<float>(left - mViewportRect.left);
    const float y0 = static_cast<float>(top - mViewportRect.top);
    const float x1 = static_cast<float>(right - mViewportRect.left);
    const float y1 = static_cast<float>(bottom - mViewportRect.top);
    // Corners in fan order: top-left, top-right, bottom-right, bottom-left.
    T2dVertex quad[4] = {{x0, y0, 0, packed, 0, 0},
                         {x1, y0, 0, packed, 1, 0},
                         {x1, y1, 0, packed, 1, 1},
                         {x0, y1, 0, packed, 0, 1}};
    // Without a texture and without depth test or write, the quad draws its flat colour regardless
    // of depth.
    SetTexture(nullptr);
    SetBlendMode(kBlendCopy);
    SetAlphaRef(0);
    SetZWrite(false);
    SetZTest(false);
    DrawVertices(kPrimTriangleFan, TVertexSet(quad, 4));

    // Modes are undone in reverse order of entry: 2D, then the scale, then 3D, then the draw.
    if (!was2d)
        front.End2d();
    if (inTarget && platform)
        platform->SetViewportScale(savedScale);
    if (was3d)
    {
        front.Begin3d();
        front.SetViewMatrix(view);
        front.SetWorldMatrix(world);
        front.SetProjectionMatrix(projection);
    }
    if (!wasOpen)
        front.EndDraw(true);
    // The requested state is restored last, after EndDraw.
    mRequested = saved;
}

// ---- values ---------------------------------------------------------------------------------

void TRendererImpl::SetValue(const TString& key, const TString& value)
{
    // Only "failure" is acted on, and it is logged; other keys are ignored.
    if (key == "failure")
        DebugLog(TString::Format("DirectX Failure: %s", value.CStr()));
}

TString TRendererImpl::GetValue(const TString& key) const
{
    // "gfxnull" is "1" without a Direct3D object or while the "shutdown" setting is "1"; unknown
    // keys give an empty string.
    if (key == "gfxnull")
        return (!DxGetD3D() || GetSetting("shutdown", "") == "1") ? "1" : "0";
    return TString();
}

} // namespace TS50
