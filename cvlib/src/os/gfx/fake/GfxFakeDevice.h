// A fake device: a back buffer in memory, the state the device-level calls set, and an
// entry in the world's call log for each call.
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
    GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, const GfxImageView& image) override;
    void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) override;
    bool ShowCursor(bool show) override;
    GfxResult SetDialogBoxMode(bool on) override;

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

private:
    void ApplyParameters(const GfxPresentParameters& params);

    std::shared_ptr<GfxFakeWorld> world;
    uint32_t adapter;
    GfxDeviceType type;
    uint32_t behaviorFlags;
    std::vector<uint32_t> backBuffer;
    bool cursorVisible = false;
    uint32_t cursorHotX = 0;
    uint32_t cursorHotY = 0;
    uint32_t cursorWidth = 0;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    bool dialogBoxMode = false;
    int presents = 0;
};

} // namespace TS50
