#pragma once

// The device side of the renderer: follows the graphics device through its phases, keeps the
// requested and applied render states and sends only their differences before each draw,
// begins and ends scenes, switches to render-target textures and back, captures the back
// buffer, sets viewport, scissor and matrices, fills rectangles and drives the hardware cursor.
// One per process, owned by the renderer front end; main thread only.

#include "core/platform/TColor.h"
#include "core/platform/TMat4.h"
#include "core/platform/TRect.h"
#include "core/platform/TString.h"
#include "core/render/TRenderState.h"
#include "core/render/TVertexSet.h"
#include "os/gfx/GfxDevice.h"

#include <memory>

namespace TS50
{

class TRenderer;
class TTexture;

// Device phases, as the platform passes them.
constexpr int kPhaseResetFinished = 0;
constexpr int kPhaseReset = 1;
constexpr int kPhaseCreated = 2;
constexpr int kPhaseDestroyed = 3;
constexpr int kPhaseLost = 4;

class TRendererImpl
{
public:
    // Starts the device layer; owner is the front end the implementation draws for.
    explicit TRendererImpl(TRenderer* owner);
    // Resumes a suspended loader and shuts the device layer down.
    ~TRendererImpl();
    TRendererImpl(const TRendererImpl&) = delete;
    TRendererImpl& operator=(const TRendererImpl&) = delete;

    // Null before the renderer exists.
    static TRendererImpl* Instance();

    // ---- device phases and scenes ----
    // A lost device suspends the background loader (its uploads would fail) until the next
    // reset; a finished reset makes the toon pass's cube map when it is missing, and the map
    // goes with the device.
    void OnDeviceEvent(int phase);
    bool IsDeviceReady() const { return !mDeviceLost; }
    bool BeginDraw();
    void EndDraw(bool flag);
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture);
    void EndRenderTarget();

    // ---- matrices and depth ----
    void SetWorldMatrix(const TMat4& m);
    void SetViewMatrix(const TMat4& m);
    void SetProjectionMatrix(const TMat4& m);
    void GetWorldMatrix(TMat4* out) const;
    void GetViewMatrix(TMat4* out) const;
    void GetProjectionMatrix(TMat4* out) const;
    // The orthographic projection of 2D drawing: integer viewport coordinates land on pixel
    // corners, y grows downwards, and a viewport reaching past the target is cut off as the
    // clamped device viewport is.
    void Set2dProjection(float nearZ, float farZ);
    void ClearZBuffer(float depth);

    // ---- cursor and adapter quirks ----
    void GetMousePosition(int* x, int* y) const;
    void SetMousePosition(int x, int y, int* outX, int* outY);
    void SetMouseCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
    bool IsMirage3Adapter();
    bool IsRadeon9600XtAdapter();

    // ---- viewport, scissor, fills, values ----
    void SetClipRect(const TRect& rect);
    void SetViewport(int left, int top, int right, int bottom);
    void ResetViewport(int width, int height);
    const TRect& GetViewportRect() const { return mViewportRect; }
    const TRect& GetTargetRect() const { return mTargetRect; }
    void FillRect(int left, int top, int right, int bottom, const TColor& colour,
                  const std::shared_ptr<TTexture>& texture);
    void SetValue(const TString& key, const TString& value);
    TString GetValue(const TString& key) const;

    // ---- requests (stored; sent at the next draw) ----
    void SetShadeMode(int mode) { mRequested.shadeMode = mode; }
    void SetBlendMode(int mode) { mRequested.blendMode = mode; }
    void SetTextureFilter(int filter) { mRequested.textureFilter = filter; }
    void SetTextureAddress(int u, int v, int stage);
    void SetCullMode(int mode) { mRequested.cullMode = mode; }
    void SetTexture(const std::shared_ptr<TTexture>& texture) { mRequested.texture = texture; }
    const std::shared_ptr<TTexture>& GetTexture() const { return mRequested.texture; }
    // The shading texture of the toon-shading pass (shade mode 3).
    void SetToonTexture(const std::shared_ptr<TTexture>& texture)
    {
        mRequested.rampTexture = texture;
    }
    void SetZWrite(bool on) { mRequested.depthWrite = on ? 1 : 0; }
    void SetZTest(bool on) { mRequested.depthTest = on ? 1 : 0; }
    void SetColorWrite(bool on) { mRequested.colorWrite = on ? 1 : 0; }
    void SetAlphaWrite(bool on) { mRequested.alphaWrite = on ? 1 : 0; }
    void SetAlphaRef(uint8_t ref) { mRequested.alphaRef = ref; }
    void SetAmbientColor(const TColor& colour) { mRequested.ambient = colour; }
    void SetMaterial(const TMaterial& material) { mRequested.material = material; }
    // Grows the light list with default lights up to the index; the list never shrinks.
    void SetLight(int index, const TLight& light);

    TRenderState& Requested() { return mRequested; }
    const TRenderState& Applied() const { return mApplied; }
    // Marks the applied record unknown, so the next draw sends every state again.
    void InvalidateApplied() { mApplied.Invalidate(); }

    // The front end's 2D and 3D device states (sent at once, through the caches).
    bool Begin2dStates();
    bool Begin3dStates();
    void End2dStates() {}
    void End3dStates() {}
    // Hook at the end of a frame; nothing to do on this device.
    void EndOfFrame(bool) {}
    // Direct3D's resource-manager statistics in the log (FrameStatistics.cpp).
    void EnableResourceQuery(bool on);
    void ReportResourceUsage();

    // ---- drawing ----
    void ApplyRenderState();
    // Applies the request and selects the vertex kind; returns the primitive count.
    int PrepareDraw(int32_t kind, int primitiveType, int count);
    void DrawVertices(int primitiveType, const TVertexSet& set);
    void DrawIndexedVertices(int primitiveType, const TVertexSet& set, const uint16_t* indices,
                             int indexCount);

    // ---- toon shading (TRendererImplToon.cpp) ----
    // Sets up a draw of lit vertices in shade mode 3 instead of the fixed-function vertex
    // format: the toon shader pair, its constants from the device's matrices and the first
    // light, the cube map, ramp and colour textures. The next ordinary draw selects fixed
    // function again and binds its own stage-0 texture.
    void PrepareToonShading();
    // Creates both shaders from their programs and sets them.
    void SetShaders(const char* pixelProgram, const char* vertexProgram);
    // The normalisation cube map: it exists from the first finished reset to the next loss or
    // destruction of the device.
    GfxTexture* GetToonCubeMap() const { return mCubeMap.get(); }

    // ---- capabilities ----
    bool RequiresSquareTextures() const;
    bool RequiresPow2Textures() const;
    uint32_t GetMaxPrimitiveCount() const;

private:
    bool ApplyBlendMode(int mode);
    void ApplyTextureStages();
    void ApplyTexture();
    bool ApplyLights();
    void SelectVertexKind(int32_t kind);
    bool AdapterQuirk(int32_t& known, const char* name);
    bool ApplyViewport();
    void DrawFillQuad(int left, int top, int right, int bottom, const TColor& colour);
    void FillTexture(int left, int top, int right, int bottom, const TColor& colour,
                     const std::shared_ptr<TTexture>& texture);
    void CaptureBackBuffer();
    // Back to the back buffer, its depth surface, rectangle and viewport.
    void RestoreAfterRenderTarget();
    void SetTransform(GfxTransformState state, const TMat4& m);
    void GetTransform(GfxTransformState state, TMat4* out) const;
    // Not inside a render-target block of the front end.
    bool DrawingToScreen() const;
    void SuspendLoader();
    void ResumeLoader();
    // Each texel of the cube map holds the direction from the cube's centre through it.
    void CreateToonCubeMap();
    void SetToonConstants(GfxDevice& device);
    void BindToonStages(GfxDevice& device);

    TRenderer* mOwner;
    int32_t mMirage3Adapter = 2;
    int32_t mRadeon9600XtAdapter = 2;
    bool mDeviceLost = false;
    TRenderState mRequested;
    TRenderState mApplied;
    TRect mTargetRect{0, 0, 0, 0};
    TRect mSavedTargetRect{0, 0, 0, 0};
    TRect mViewportRect{0, 0, 0, 0};
    TRect mClipRect{0, 0, 0, 0};
    bool mLoaderPaused = false;
    int32_t mLastPhase = 0;
    std::shared_ptr<GfxSurface> mSavedBackBuffer;
    std::shared_ptr<GfxSurface> mSavedDepthSurface;
    std::shared_ptr<GfxTexture> mCubeMap;
};

} // namespace TS50
