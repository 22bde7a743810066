#pragma once

// The one gateway through which the engine and the game draw. Every frame is bracketed by
// BeginDraw and EndDraw, drawing into a texture by BeginRenderTarget and EndRenderTarget;
// inside such a block the caller enters 2D or 3D mode, sends vertex sets and leaves the mode
// again. The front end keeps the drawing state machine and the renderer mutex, routes every
// vertex set through the current effect chain into the draw cache, resolves proxy textures,
// keeps the clip and viewport stacks and sets the matrices. A process-wide singleton, used on
// the main thread.

#include "core/platform/TColor.h"
#include "core/platform/TMat4.h"
#include "core/platform/TRect.h"
#include "core/platform/TString.h"
#include "core/render/TVertexSet.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TEffect;
class T2dEffect;
class TRendererData;
class TRendererImpl;
class TTexture;

class TRenderer
{
public:
    // Created on first use (which starts the device layer).
    static TRenderer* Instance();
    // The renderer when it exists, without making it.
    static TRenderer* Existing();
    static void DestroyInstance();

    // ---- frame and target blocks ----
    // Locks the renderer mutex for the frame; false (and no lock) when no scene began.
    bool BeginDraw();
    void EndDraw(bool flag = true);
    // Refused inside a frame or another target block.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture);
    void EndRenderTarget();
    bool IsDrawing() const;
    bool IsDrawingToScreen() const;
    // Flips the statistics overlay; true when it is now off.
    bool ToggleDebugInfo();

    // ---- modes ----
    bool Begin2d();
    void End2d();
    bool Begin3d();
    void End3d();
    bool In2d() const;
    bool In3d() const;

    // ---- drawing ----
    void DrawVertices(int primitiveType, const TVertexSet& set);
    void DrawIndexedVertices(int primitiveType, const TVertexSet& set, const uint16_t* indices,
                             int indexCount);
    // Ignored in 2D mode, which always draws through the default 2D effect.
    void SetEffect(const std::shared_ptr<TEffect>& effect);
    std::shared_ptr<T2dEffect> GetDefault2dEffect() const;

    // ---- matrices ----
    void SetWorldMatrix(const TMat4& m);
    void SetViewMatrix(const TMat4& m);
    void SetProjectionMatrix(const TMat4& m);
    void Set2dProjection(float nearZ, float farZ);
    // The device's transforms; nothing is written without a device.
    void GetWorldMatrix(TMat4* out) const;
    void GetViewMatrix(TMat4* out) const;
    void GetProjectionMatrix(TMat4* out) const;
    TMat4 WorldMatrix() const;
    TMat4 ViewMatrix() const;
    TMat4 ProjectionMatrix() const;
    void ClearZBuffer(float depth);
    TColor GetAmbientColor() const;

    // ---- clip rectangles (the scissor) ----
    void PushClipRect(const TRect& rect);
    // The bottom entry stays.
    void PopClipRect();
    void GetClipRect(TRect* out) const;

    // ---- viewports ----
    void SetViewport(const TRect& rect);
    // Keeps the viewport in force below the new one.
    void PushViewport(const TRect& rect);
    void PopViewport();
    TRect GetViewport() const;

    // ---- fills, capture, values ----
    // Fills a rectangle of the screen (no target), of a render-target texture or of a plain
    // texture's pixels; the pixels are replaced, not blended.
    void FillRect(const TRect& rect, const TColor& colour,
                  const std::shared_ptr<TTexture>& target = nullptr);
    // A one-shot request: the back buffer is copied into the texture after the next frame's
    // scene ends. Only a surface texture of the screen's size is taken; empty clears it.
    void SetCaptureTexture(const std::shared_ptr<TTexture>& texture);
    std::shared_ptr<TTexture> GetCaptureTexture() const;
    void SetValue(const TString& key, const TString& value);
    TString GetValue(const TString& key) const;

    TRendererData* GetData() const { return mData; }
    TRendererImpl* GetImpl() const { return mImpl; }

private:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    void Flush();
    // Records the frame's time and thrash and draws the overlay when it is on.
    void UpdateFrameStatistics();
    // Draws a set once per effect of the chain; indices null for a plain draw.
    void DrawThroughEffects(int primitiveType, const TVertexSet& set, const uint16_t* indices,
                            int indexCount);

    TRendererData* mData = nullptr;
    TRendererImpl* mImpl = nullptr;
};

// Leaves 2D mode when it goes out of scope with its flag set.
class TEnd2dGuard
{
public:
    explicit TEnd2dGuard(bool active = true) : mActive(active) {}
    ~TEnd2dGuard();
    TEnd2dGuard(const TEnd2dGuard&) = delete;
    TEnd2dGuard& operator=(const TEnd2dGuard&) = delete;
    bool mActive;
};

} // namespace TS50
