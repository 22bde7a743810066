// A fake device: a back buffer and textures in memory, every state the drawing calls set
// (kept by the base), and an entry in the world's call log for each call. It draws nothing:
// tests read the log, the states and the counters. Clears do fill the target's pixels, so
// cleared render targets and read-backs can be checked.
#pragma once

#include "os/gfx/GfxDeviceBase.h"

#include <memory>
#include <vector>

namespace TS50
{

struct GfxFakeWorld;

class GfxFakeDevice : public GfxDeviceBase
{
public:
    GfxFakeDevice(std::shared_ptr<GfxFakeWorld> world, uint32_t adapter, GfxDeviceType type,
                  uint32_t behaviorFlags, const GfxCaps& caps, const GfxPresentParameters& params);
    ~GfxFakeDevice() override;

    GfxResult TestCooperativeLevel() override;
    GfxResult Reset(GfxPresentParameters& params) override;
    GfxResult Present() override;
    GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t color,
                    float z, uint32_t stencil) override;
    GfxResult SetViewport(const GfxViewport& viewport) override;
    using GfxDeviceBase::SetCursorProperties;
    GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, const GfxImageView& image) override;
    void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override;
    bool ShowCursor(bool show) override;
    GfxResult SetDialogBoxMode(bool on) override;

    GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                            GfxFormat format, GfxPool pool,
                            std::shared_ptr<GfxTexture>& texture) override;
    GfxResult CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, GfxFormat format,
                                GfxPool pool, std::shared_ptr<GfxTexture>& texture) override;
    GfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format,
                                          GfxPool pool,
                                          std::shared_ptr<GfxSurface>& surface) override;
    GfxResult CreateDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format,
                                        GfxMultiSampleType multiSample, uint32_t quality,
                                        bool discard,
                                        std::shared_ptr<GfxSurface>& surface) override;
    GfxResult CreateQuery(GfxQueryType type, std::shared_ptr<GfxQuery>& query) override;
    GfxResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination) override;
    GfxResult DrawPrimitiveUP(GfxPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                              uint32_t stride) override;
    GfxResult DrawIndexedPrimitiveUP(GfxPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                     uint32_t primitiveCount, const void* indices,
                                     GfxIndexFormat indexFormat, const void* vertices,
                                     uint32_t stride) override;

    // What a test inspects.
    uint32_t BackBufferPixel(uint32_t x, uint32_t y) const;
    uint32_t Adapter() const { return adapter; }
    GfxDeviceType DeviceType() const { return type; }
    uint32_t BehaviorFlags() const { return behaviorFlags; }
    bool CursorVisible() const { return cursorVisible; }
    uint32_t CursorHotX() const { return cursorHotX; }
    uint32_t CursorHotY() const { return cursorHotY; }
    uint32_t CursorWidth() const { return cursorWidth; }
    int32_t CursorX() const { return cursorX; }
    int32_t CursorY() const { return cursorY; }
    bool DialogBoxMode() const { return dialogBoxMode; }
    int PresentCount() const { return presents; }
    bool InScene() const { return inScene; }
    int DrawCount() const { return draws; }
    uint64_t PrimitivesDrawn() const { return primitives; }
    // The render target in use is a texture (not the back buffer).
    bool DrawingToTexture() const { return TargetTexture() != nullptr; }
    // The first pixel of the cursor image last set (0xAARRGGBB).
    uint32_t CursorFirstPixel() const { return cursorFirstPixel; }
    // The four floats of a shader constant register as last set (vertex 0-31, pixel 0-7).
    const float* VertexConstant(uint32_t reg) const { return &vertexConstants[size_t(reg) * 4]; }
    const float* PixelConstant(uint32_t reg) const { return &pixelConstants[size_t(reg) * 4]; }
    // The texture bound to a stage, or null.
    GfxTexture* BoundTexture(uint32_t stage) const { return textures[stage].get(); }

protected:
    void Note(const char* call, uint32_t a = 0, uint32_t b = 0) override;

private:
    void ApplyParameters(const GfxPresentParameters& params);
    const struct GfxFakeAdapter* AdapterDesc() const;
    GfxResult CheckDrawCall(const char* name, GfxPrimitiveType type, uint32_t primitiveCount,
                            const void* vertices, uint32_t stride);

    std::shared_ptr<GfxFakeWorld> world;
    uint32_t adapter;
    GfxDeviceType type;
    uint32_t behaviorFlags;
    bool cursorVisible = false;
    uint32_t cursorHotX = 0;
    uint32_t cursorHotY = 0;
    uint32_t cursorWidth = 0;
    uint32_t cursorFirstPixel = 0;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    bool dialogBoxMode = false;
    int presents = 0;
    int draws = 0;
    uint64_t primitives = 0;
};

} // namespace TS50
