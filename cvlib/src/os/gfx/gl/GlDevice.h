// The OpenGL device: a GL context on the game window and a virtual back buffer (a
// framebuffer object of exactly the requested size, multisampled when asked). Present
// scales the back buffer into the window with kept aspect and black bars, then swaps.
#pragma once

#include "os/gfx/GfxDeviceBase.h"
#include "os/gfx/gl/GlFunctions.h"
#include "os/gfx/gl/GlSystem.h"

#include <memory>

namespace TS50
{

class GlDevice : public GfxDeviceBase
{
public:
    // Checks and completes the parameters, makes the context and the back buffer, and puts
    // the window into the asked form.
    static GfxResult Create(const GlSystem& system, uint32_t adapter, PlatWindow window,
                            GfxPresentParameters& params, std::unique_ptr<GfxDevice>& device);
    ~GlDevice() override;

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

    // Maps a position in the window's client area to a back-buffer pixel; false outside the
    // picture (on the bars).
    bool ClientToBackBuffer(int32_t clientX, int32_t clientY, int32_t& x, int32_t& y) const;

private:
    GlDevice(std::unique_ptr<GlSystem> system, uint32_t adapter, PlatWindow window);

    // The SDL window while the layer window lives, else null.
    SDL_Window* Sdl() const;
    bool MakeCurrent();
    static void MapClientPoint(void* device, int* x, int* y);
    // Polls the driver for a context reset and turns one into a lost device.
    void CheckContextReset();
    GfxResult BuildBackBuffer();
    void FreeBackBuffer();
    void ApplyWindowForm(bool windowed);
    void ApplySwapInterval();
    void ApplyViewport();
    // Where the back buffer lands in the window's client area.
    GfxRect PictureInWindow() const;

    std::unique_ptr<GlSystem> system;
    uint32_t adapter;
    PlatWindow window;
    SDL_GLContext context = nullptr;
    GlFunctions gl;
    bool robust = false;
    bool contextResetSeen = false;
    GLuint fbo = 0;
    GLuint colorRb = 0;
    GLuint depthRb = 0;
    GLuint resolveFbo = 0;
    GLuint resolveRb = 0;
    SDL_Cursor* cursor = nullptr;
    bool dialogBoxMode = false;
};

} // namespace TS50
