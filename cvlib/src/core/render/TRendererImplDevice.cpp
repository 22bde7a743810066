// The implementation's device life: phases, scenes, render targets, the back-buffer capture,
// matrices, the depth clear, the cursor and the adapter quirks.

#include "core/render/TRendererImpl.h"

#include "core/files/TLoader.h"
#include "core/platform/Log.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/TDxEnumeration.h"
#include "core/platform/device/TDxState.h"
#include "core/render/DeviceStateCache.h"
#include "core/render/RenderTextures.h"
#include "core/render/RendererCheck.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererData.h"
#include "os/window/PlatInput.h"

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

GfxMatrix ToGfx(const TMat4& m)
{
    GfxMatrix out;
    for (int r = 0; r < 4; ++r)
    {
        out.m[r][0] = m.m[r].x;
        out.m[r][1] = m.m[r].y;
        out.m[r][2] = m.m[r].z;
        out.m[r][3] = m.m[r].w;
    }
    return out;
}

TMat4 FromGfx(const GfxMatrix& m)
{
    TMat4 out;
    for (int r = 0; r < 4; ++r)
        out.m[r] = TVec4(m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
    return out;
}

bool BackBufferMultisampled()
{
    int multisample = 0;
    if (TPlatform* root = TPlatform::Instance())
        root->GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &multisample);
    return multisample > 0;
}

} // namespace

// ---- loader ---------------------------------------------------------------------------------

// A load in progress may wait for the renderer mutex while it holds the loader lock, so the
// loader is suspended and resumed with the mutex given up for the moment.
void TRendererImpl::SuspendLoader()
{
    // The release object gives up the renderer mutex for the rest of this scope, so a load waiting
    // on it can finish; the caller, OnDeviceEvent, sets mLoaderPaused after this returns.
    TMutexRelease release(&mOwner->GetData()->mutex);
    if (TLoader* loader = TLoader::Instance())
        loader->SuspendForDeviceLoss();
}

void TRendererImpl::ResumeLoader()
{
    // Resumes only a loader this class suspended; the flag is cleared before the mutex is
    // released, so a second reset phase does nothing here.
    if (!mLoaderPaused)
        return;
    mLoaderPaused = false;
    TMutexRelease release(&mOwner->GetData()->mutex);
    if (TLoader* loader = TLoader::Instance())
        loader->ResumeAfterDeviceReset();
}

// ---- phases ---------------------------------------------------------------------------------

void TRendererImpl::OnDeviceEvent(int phase)
{
    // A reset resumes the loader before the device state below is rebuilt.
    if (phase == kPhaseReset)
        ResumeLoader();
    // Only the first lost phase of a run suspends the loader: a repeated lost phase, or one
    // arriving while the loader is already paused, is ignored.
    if (phase == kPhaseLost && mLastPhase != kPhaseLost && !mLoaderPaused)
    {
        SuspendLoader();
        mLoaderPaused = true;
    }
    // The cube map is built only on the step from reset to reset finished, and only when none
    // survives; for example, phases Lost, Reset, ResetFinished build it once.
    if (phase == kPhaseResetFinished && mLastPhase == kPhaseReset && !mCubeMap)
        CreateToonCubeMap();
    // Recorded here, so each check above compares against the previous phase and not the current
    // one.
    mLastPhase = phase;

    // After a reset the device has forgotten its states: the viewport is set to the whole target,
    // every light in the request list is switched off, and both the applied record and the device
    // state caches are marked unknown, so the next draw sends everything again.
    if (phase == kPhaseReset)
    {
        mDeviceLost = false;
        SetViewport(0, 0, mTargetRect.right - mTargetRect.left,
                    mTargetRect.bottom - mTargetRect.top);
        if (GfxDevice* device = DxGetDevice())
        {
            for (size_t i = 0; i < mRequested.lights.size(); ++i)
                CHECK(device->LightEnable(static_cast<uint32_t>(i), false));
        }
        mApplied.Invalidate();
        ResetDeviceStateCaches();
    }
    // The saved surfaces belong to the old device and are dropped whenever it is created,
    // destroyed or lost.
    if (phase == kPhaseCreated || phase == kPhaseDestroyed || phase == kPhaseLost)
    {
        mSavedBackBuffer.reset();
        mSavedDepthSurface.reset();
    }
    if (phase == kPhaseDestroyed || phase == kPhaseLost)
        mCubeMap.reset();
}

// ---- scenes ---------------------------------------------------------------------------------

bool TRendererImpl::BeginDraw()
{
    GfxDevice* device = DxGetDevice();
    // mDeviceLost is set only below and cleared only by the reset phase, so after one lost
    // BeginScene every scene is refused until the device is reset.
    if (!device || mDeviceLost)
        return false;
    GfxResult result = device->BeginScene();
    if (result == GFX_ERR_DEVICELOST)
    {
        DebugLog("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene");
        mDeviceLost = true;
        return false;
    }
    // Any other failure is logged by CHECK and reported as false without marking the device lost.
    return GfxSucceeded(CHECK(result));
}

void TRendererImpl::EndDraw(bool)
{
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    CHECK(device->EndScene());
    // The capture runs after EndScene, so it copies the finished frame; the flag argument is not
    // read.
    if (mOwner->GetCaptureTexture())
        CaptureBackBuffer();
}

// Copies the back buffer into the capture texture: a one-shot request, kept for the next
// frame when the copy could not even start.
void TRendererImpl::CaptureBackBuffer()
{
    GfxDevice* device = DxGetDevice();
    std::shared_ptr<TTexture> capture = mOwner->GetCaptureTexture();
    GfxTexture* target = DeviceTexture(capture);
    // A missing device texture leaves the request set, so the copy is tried again after the next
    // scene.
    if (!target)
    {
        DebugLog("Error getting the DX surface for a capture texture!");
        return;
    }
    std::shared_ptr<GfxSurface> backBuffer;
    // Failing to fetch the back buffer drops the request instead of retrying it.
    if (GfxFailed(CHECK(device->GetBackBuffer(0, 0, backBuffer))) || !backBuffer)
    {
        DebugLog("Failed to get a back buffer surface from DirectX");
        mOwner->SetCaptureTexture(nullptr);
        return;
    }
    GfxSurfaceDesc desc;
    CHECK(backBuffer->GetDesc(desc));
    std::shared_ptr<GfxSurface> copy;
    // The back buffer cannot be locked for reading, so its contents go through a system-memory
    // surface of the same size and format, filled by GetRenderTargetData.
    if (GfxFailed(CHECK(device->CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                            GfxPool::SystemMem, copy))))
        return;
    CHECK(device->GetRenderTargetData(backBuffer.get(), copy.get()));
    backBuffer.reset();

    // Negative texture sizes clamp to zero, which makes the loop below copy nothing.
    const uint32_t width = static_cast<uint32_t>(std::max(0, TextureWidth(capture)));
    const uint32_t height = static_cast<uint32_t>(std::max(0, TextureHeight(capture)));
    GfxLockedRect source;
    GfxLockedRect dest;
    // Only 4-byte pixel formats are copied, clipped to the smallest of both sizes; for example, a
    // 640x480 back buffer into a 512x512 capture texture copies 480 rows of 512 pixels.
    if (GfxBytesPerPixel(desc.format) == 4 &&
        GfxSucceeded(CHECK(copy->LockRect(source, nullptr, GFX_LOCK_READONLY))))
    {
        if (GfxSucceeded(CHECK(target->LockRect(0, dest, nullptr, 0))))
        {
            // The back buffer has no alpha worth keeping: the copy is opaque.
            const uint32_t rows = std::min(height, desc.height);
            const uint32_t columns = std::min({width, desc.width, target->Width()});
            for (uint32_t y = 0; y < rows && y < target->Height(); ++y)
            {
                const uint32_t* from = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(source.bits) + size_t(y) * source.pitch);
                uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dest.bits) +
                                                           size_t(y) * dest.pitch);
                for (uint32_t x = 0; x < columns; ++x)
                    to[x] = from[x] | 0xFF000000u;
            }
            CHECK(target->UnlockRect(0));
        }
        CHECK(copy->UnlockRect());
    }
    // Reached after a copy, a wrong format or a failed lock alike, so the request is cleared in
    // each of these cases.
    mOwner->SetCaptureTexture(nullptr);
}

// ---- render targets -------------------------------------------------------------------------

bool TRendererImpl::BeginRenderTarget(const std::shared_ptr<TTexture>& texture)
{
    // Only textures made as render targets are accepted.
    if (!IsRenderTargetTexture(texture))
        return false;
    GfxDevice* device = DxGetDevice();
    if (!device)
    {
        DebugLog("BeginRenderTarget called with no D3D device active.");
        return false;
    }
    GfxTexture* deviceTexture = DeviceTexture(texture);
    std::shared_ptr<GfxSurface> level;
    // The current render target is kept in mSavedBackBuffer for RestoreAfterRenderTarget; a
    // failure here returns before the target rectangle or viewport change.
    if (GfxFailed(CHECK(device->GetRenderTarget(0, mSavedBackBuffer))) || !deviceTexture ||
        GfxFailed(CHECK(deviceTexture->GetSurfaceLevel(0, level))))
        return false;

    // The texture's usable size; its device surface may be larger, as measured below.
    const int width = TextureWidth(texture);
    const int height = TextureHeight(texture);
    // The old target rectangle is saved for the restore, and the viewport pushed here is popped
    // again by RestoreAfterRenderTarget.
    mSavedTargetRect = mTargetRect;
    mTargetRect = TRect(0, 0, width, height);
    mOwner->PushViewport(TRect(0, 0, width, height));

    // A padded texture (or a multisampled back buffer) cannot share the back buffer's depth
    // surface.
    const uint32_t surfaceWidth = deviceTexture->Width();
    const uint32_t surfaceHeight = deviceTexture->Height();
    // For example, a 300x200 texture on a 512x256 surface gets its own 512x256 depth surface, D16
    // first and D32 when that fails; the old depth surface is saved either way, so the restore
    // puts it back even when neither could be made.
    if (surfaceWidth > static_cast<uint32_t>(width) ||
        surfaceHeight > static_cast<uint32_t>(height) || BackBufferMultisampled())
    {
        CHECK(device->GetDepthStencilSurface(mSavedDepthSurface));
        std::shared_ptr<GfxSurface> depth;
        GfxResult made = device->CreateDepthStencilSurface(
            surfaceWidth, surfaceHeight, GfxFormat::D16, GFX_MULTISAMPLE_NONE, 0, true, depth);
        if (GfxFailed(made))
            made = device->CreateDepthStencilSurface(surfaceWidth, surfaceHeight, GfxFormat::D32,
                                                     GFX_MULTISAMPLE_NONE, 0, true, depth);
        if (GfxSucceeded(made) && depth)
            CHECK(device->SetDepthStencilSurface(depth.get()));
    }

    CHECK(device->SetRenderTarget(0, level.get()));
    // Setting a render target resets the device viewport to the whole surface.
    mOwner->SetViewport(TRect(0, 0, width, height));
    level.reset();
    // The scene opened here is closed by EndRenderTarget.
    if (BeginDraw())
        return true;
    // A block whose scene did not begin is not open: the device goes back to the back buffer
    // and the viewport pushed above comes off again.
    RestoreAfterRenderTarget();
    return false;
}

void TRendererImpl::EndRenderTarget()
{
    if (!DxGetDevice())
    {
        DebugLog("EndRenderTarget called with no D3D device active.");
        return;
    }
    // The render target's scene ends, and a pending capture runs, before the back buffer comes
    // back.
    EndDraw(false);
    RestoreAfterRenderTarget();
}

void TRendererImpl::RestoreAfterRenderTarget()
{
    GfxDevice* device = DxGetDevice();
    // A separate depth surface was saved only when BeginRenderTarget made one, so only then is the
    // old one put back.
    if (mSavedDepthSurface)
    {
        CHECK(device->SetDepthStencilSurface(mSavedDepthSurface.get()));
        mSavedDepthSurface.reset();
    }
    CHECK(device->SetRenderTarget(0, mSavedBackBuffer.get()));
    mSavedBackBuffer.reset();
    mTargetRect = mSavedTargetRect;
    mOwner->PopViewport();
}

// ---- matrices and depth ---------------------------------------------------------------------

void TRendererImpl::SetTransform(GfxTransformState state, const TMat4& m)
{
    // Without a device the matrix is dropped and nothing is recorded.
    if (GfxDevice* device = DxGetDevice())
        CHECK(device->SetTransform(state, ToGfx(m)));
}

void TRendererImpl::GetTransform(GfxTransformState state, TMat4* out) const
{
    GfxDevice* device = DxGetDevice();
    GfxMatrix m;
    // *out stays untouched when there is no device, out is null or the read fails.
    if (device && out && GfxSucceeded(CHECK(device->GetTransform(state, m))))
        *out = FromGfx(m);
}

void TRendererImpl::SetWorldMatrix(const TMat4& m)
{
    SetTransform(GfxTransformState::World, m);
}

void TRendererImpl::SetViewMatrix(const TMat4& m)
{
    SetTransform(GfxTransformState::View, m);
}

void TRendererImpl::SetProjectionMatrix(const TMat4& m)
{
    SetTransform(GfxTransformState::Projection, m);
}

void TRendererImpl::GetWorldMatrix(TMat4* out) const
{
    GetTransform(GfxTransformState::World, out);
}

void TRendererImpl::GetViewMatrix(TMat4* out) const
{
    GetTransform(GfxTransformState::View, out);
}

void TRendererImpl::GetProjectionMatrix(TMat4* out) const
{
    GetTransform(GfxTransformState::Projection, out);
}

void TRendererImpl::Set2dProjection(float nearZ, float farZ)
{
    const TRect& v = mViewportRect;
    const TRect& t = mTargetRect;
    // Example: viewport (-10,-20,650,500) on target (0,0,640,480) gives x0 10, y0 20, w 660-10 =
    // 650 and h 520-20 = 500, so left 10.5, right 650.5, bottom 500.5 and top 20.5; top below
    // bottom makes y grow downwards.
    const int x0 = v.left < t.left ? t.left - v.left : 0;
    const int y0 = v.top < t.top ? t.top - v.top : 0;
    int w = v.right - v.left;
    int h = v.bottom - v.top;
    if (v.right > t.right)
        w -= v.right - t.right;
    if (v.bottom > t.bottom)
        h -= v.bottom - t.bottom;
    // Half a pixel off so integer coordinates fall on pixel corners, as the device's pixel
    // centres lie on integers.
    TMat4 projection;
    projection.SetOrthoOffCenter(static_cast<float>(x0) + 0.5f, static_cast<float>(w) + 0.5f,
                                 static_cast<float>(h) + 0.5f, static_cast<float>(y0) + 0.5f, nearZ,
                                 farZ);
    SetProjectionMatrix(projection);
}

void TRendererImpl::ClearZBuffer(float depth)
{
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    GfxViewport saved;
    CHECK(device->GetViewport(saved));
    // The device clears only inside its viewport, so the viewport is widened to the whole target
    // for the clear and then restored.
    GfxViewport whole = saved;
    whole.x = 0;
    whole.y = 0;
    whole.width = static_cast<uint32_t>(std::max(0, mTargetRect.right - mTargetRect.left));
    whole.height = static_cast<uint32_t>(std::max(0, mTargetRect.bottom - mTargetRect.top));
    CHECK(device->SetViewport(whole));
    CHECK(device->Clear(0, nullptr, GFX_CLEAR_ZBUFFER, 0, depth, 0));
    CHECK(device->SetViewport(saved));
}

// ---- mouse ----------------------------------------------------------------------------------

void TRendererImpl::GetMousePosition(int* x, int* y) const
{
    PlatPoint point{0, 0};
    // The cursor position is read against the windowed handle; the platform's screen offset is
    // subtracted only while drawing to the screen, so inside a render-target block the position is
    // left unshifted.
    PlatGetCursorPos(DxGetWindowedHwnd(), &point);
    int offsetX = 0;
    int offsetY = 0;
    TPlatform* root = TPlatform::Instance();
    if (DrawingToScreen() && root && root->GetPlatformData())
        root->GetPlatformData()->GetScreenOffset(&offsetX, &offsetY);
    if (x)
        *x = point.x - offsetX;
    if (y)
        *y = point.y - offsetY;
}

void TRendererImpl::SetMousePosition(int x, int y, int* outX, int* outY)
{
    GfxDevice* device = DxGetDevice();
    // An x of -1 leaves the cursor where it is and only reads it back; y is not checked.
    if (x != -1 && device)
        device->SetCursorPosition(x, y, 0);
    GetMousePosition(outX, outY);
}

void TRendererImpl::SetMouseCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY)
{
    if (!texture)
        return;
    // The texture is loaded first so its device texture exists; its top surface level becomes the
    // cursor image, with the hot spot in its pixels.
    LoadIfNeeded(texture);
    GfxTexture* deviceTexture = DeviceTexture(texture);
    if (!deviceTexture)
    {
        DebugLog("ERROR setting cursor: Cursor surface null.");
        return;
    }
    std::shared_ptr<GfxSurface> level;
    GfxResult result = deviceTexture->GetSurfaceLevel(0, level);
    if (GfxFailed(result))
    {
        DebugLog("ERROR setting cursor: GetSurfaceLevel failed.");
        CHECK(result);
        return;
    }
    if (GfxDevice* device = DxGetDevice())
        CHECK(device->SetCursorProperties(static_cast<uint32_t>(hotX), static_cast<uint32_t>(hotY),
                                          level.get()));
}

// ---- adapter quirks -------------------------------------------------------------------------

bool TRendererImpl::AdapterQuirk(int32_t& known, const char* name)
{
    // known is a three-state cache: 2 not yet checked, 0 name found, 1 not found; with no adapter
    // info it stays 2, so the lookup is tried again on the next call.
    if (known != 2)
        return known == 0;
    const TDxAdapterInfo* adapter = DxGetCurrentAdapterInfo();
    if (!adapter)
        return false;
    TString description(adapter->identifier.description.c_str());
    // A plain substring search of the adapter description; a match anywhere in it counts as found.
    const bool found = description.Find(TString(name), TSearchFlags()) >= 0;
    known = found ? 0 : 1;
    return found;
}

bool TRendererImpl::IsMirage3Adapter()
{
    return AdapterQuirk(mMirage3Adapter, "Mirage 3");
}

bool TRendererImpl::IsRadeon9600XtAdapter()
{
    return AdapterQuirk(mRadeon9600XtAdapter, "Radeon 9600 XT");
}

bool TRendererImpl::DrawingToScreen() const
{
    return mOwner->IsDrawingToScreen();
}

} // namespace TS50
