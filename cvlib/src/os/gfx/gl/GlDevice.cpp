#include "os/gfx/gl/GlDevice.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/gl/GlContext.h"
#include "os/window/PlatLog.h"
#include "os/window/PlatWindow.h"
#include "os/window/PlatWindowSdl.h"

namespace TS50
{

namespace
{
// Keeps the GL state a device-level call changes and puts it back, so the renderer's
// states survive clears and presents.
class GlStateKeeper
{
public:
    GlStateKeeper()
    {
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, box);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    }
    ~GlStateKeeper()
    {
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glDepthMask(depthMask);
        glStencilMask(GLuint(stencilMask));
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    }

private:
    GLboolean scissor = GL_FALSE;
    GLint box[4] = {};
    GLboolean colorMask[4] = {};
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = 0;
    GLfloat clearColor[4] = {};
};

} // namespace

GfxResult GlDevice::Create(const GlSystem& sys, uint32_t adapter, PlatWindow window,
                           GfxPresentParameters& params, std::unique_ptr<GfxDevice>& out)
{
    SDL_Window* sdl = PlatGetSdlWindow(window);
    if (!sdl)
    {
        PlatLog("Graphics device creation refused: the window does not exist");
        return GFX_ERR_INVALIDCALL;
    }
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL))
    {
        PlatLog("Graphics device creation refused: the window was not made for OpenGL");
        return GFX_ERR_NOTAVAILABLE;
    }
    std::unique_ptr<GlDevice> device(
        new GlDevice(std::make_unique<GlSystem>(sys.Probe()), adapter, window));
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    GfxPresentParameters p = params;
    GfxResult r =
        GfxCompletePresentParameters(*device->system, adapter, GfxDeviceType::Hal,
                                     uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0)), p);
    if (GfxFailed(r))
        return r;
    GlContextResult context = GlCreateContext(sdl);
    if (!context.context)
        return GFX_ERR_NOTAVAILABLE;
    device->context = context.context;
    device->robust = context.robust;
    if (!device->gl.Load())
    {
        PlatLog("Graphics device: OpenGL framebuffer objects are missing");
        return GFX_ERR_NOTAVAILABLE;
    }
    if (!device->robust)
        device->gl.GetGraphicsResetStatus = nullptr;
    device->params = p;
    device->system->GetDeviceCaps(adapter, GfxDeviceType::Hal, device->caps);
    r = device->BuildBackBuffer();
    if (GfxFailed(r))
        return r;
    device->ApplyWindowForm(p.windowed);
    device->ApplySwapInterval();
    // Mouse positions reach the game in back-buffer pixels.
    PlatSetClientPointMapper(window, &GlDevice::MapClientPoint, device.get());
    params = p;
    out = std::move(device);
    return GFX_OK;
}

GlDevice::GlDevice(std::unique_ptr<GlSystem> sys, uint32_t adapter_, PlatWindow window_)
    : system(std::move(sys)), adapter(adapter_), window(window_)
{
}

GlDevice::~GlDevice()
{
    PlatSetClientPointMapper(window, nullptr, nullptr);
    if (context)
    {
        // Without its window the context goes with everything in it.
        if (Sdl() && MakeCurrent())
            FreeBackBuffer();
        SDL_GL_MakeCurrent(Sdl(), nullptr);
        SDL_GL_DeleteContext(context);
    }
    if (cursor)
    {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor);
    }
}

SDL_Window* GlDevice::Sdl() const
{
    return PlatGetSdlWindow(window);
}

void GlDevice::MapClientPoint(void* device, int* x, int* y)
{
    int32_t bx = 0, by = 0;
    static_cast<GlDevice*>(device)->ClientToBackBuffer(*x, *y, bx, by);
    *x = bx;
    *y = by;
}

bool GlDevice::MakeCurrent()
{
    SDL_Window* sdl = Sdl();
    if (!sdl)
    {
        PlatLog("Graphics device: its window is gone");
        return false;
    }
    if (SDL_GL_GetCurrentContext() == context && SDL_GL_GetCurrentWindow() == sdl)
        return true;
    if (SDL_GL_MakeCurrent(sdl, context) != 0)
    {
        PlatLog("Graphics device: the GL context could not be made current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void GlDevice::CheckContextReset()
{
    if (contextResetSeen || !gl.GetGraphicsResetStatus)
        return;
    if (gl.GetGraphicsResetStatus() != GL_NO_ERROR)
    {
        PlatLog("Graphics device: the driver reset the GL context");
        contextResetSeen = true;
        faults.LoseContext(1);
    }
}

GfxResult GlDevice::BuildBackBuffer()
{
    FreeBackBuffer();
    glGetError();
    const GLsizei w = GLsizei(params.backBufferWidth), h = GLsizei(params.backBufferHeight);
    const GLsizei samples = GLsizei(params.multiSampleType);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.GenRenderbuffers(1, &colorRb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colorRb);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    if (params.enableAutoDepthStencil)
    {
        bool d16 = params.autoDepthStencilFormat == GfxFormat::D16;
        gl.GenRenderbuffers(1, &depthRb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depthRb);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                          d16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8, w, h);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER,
                                   d16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                   GL_RENDERBUFFER, depthRb);
    }
    bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0)
    {
        // A multisampled picture is resolved at its own size before it is scaled.
        gl.GenFramebuffers(1, &resolveFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        gl.GenRenderbuffers(1, &resolveRb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, resolveRb);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, w, h);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   resolveRb);
        complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum error = glGetError();
    if (!complete || error != GL_NO_ERROR)
    {
        PlatLog("Graphics device: back buffer %ux%u with %u samples could not be made (0x%x)",
                params.backBufferWidth, params.backBufferHeight, params.multiSampleType, error);
        FreeBackBuffer();
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    viewport = {0, 0, params.backBufferWidth, params.backBufferHeight, 0.0f, 1.0f};
    ApplyViewport();
    return GFX_OK;
}

void GlDevice::FreeBackBuffer()
{
    if (!gl.DeleteFramebuffers)
        return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint* f : {&fbo, &resolveFbo})
        if (*f)
            gl.DeleteFramebuffers(1, f), *f = 0;
    for (GLuint* r : {&colorRb, &depthRb, &resolveRb})
        if (*r)
            gl.DeleteRenderbuffers(1, r), *r = 0;
}

void GlDevice::ApplyWindowForm(bool windowed)
{
    // Full screen is the desktop's own mode; the back buffer is scaled into it.
    if (windowed != !PlatIsDesktopFullscreen(window))
        PlatSetDesktopFullscreen(window, int(adapter), !windowed);
}

void GlDevice::ApplySwapInterval()
{
    // The interval is a wish: drivers without swap control present at once.
    SDL_GL_SetSwapInterval(params.presentationInterval == GFX_PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

void GlDevice::ApplyViewport()
{
    // The back buffer's rows run bottom-up in GL; the viewport's y counts from the top.
    glViewport(GLint(viewport.x), GLint(params.backBufferHeight - viewport.y - viewport.height),
               GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
}

GfxResult GlDevice::TestCooperativeLevel()
{
    if (MakeCurrent())
        CheckContextReset();
    return faults.OnTestCooperativeLevel();
}

GfxResult GlDevice::Reset(GfxPresentParameters& newParams)
{
    if (!MakeCurrent())
        return GFX_E_FAIL;
    CheckContextReset();
    GfxResult r = faults.OnReset();
    if (GfxFailed(r))
        return r;
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(), &w, &h);
    GfxPresentParameters p = newParams;
    r = GfxCompletePresentParameters(*system, adapter, GfxDeviceType::Hal, uint32_t(std::max(w, 0)),
                                     uint32_t(std::max(h, 0)), p);
    if (GfxFailed(r))
        return r;
    GfxPresentParameters old = params;
    params = p;
    r = BuildBackBuffer();
    if (GfxFailed(r))
    {
        // The old back buffer comes back so the device stays usable.
        params = old;
        if (GfxFailed(BuildBackBuffer()))
            faults.LoseNow();
        return r;
    }
    ApplyWindowForm(p.windowed);
    ApplySwapInterval();
    newParams = p;
    faults.OnResetDone();
    return GFX_OK;
}

GfxRect GlDevice::PictureInWindow() const
{
    int w = 0, h = 0;
    if (SDL_Window* sdl = Sdl())
        SDL_GetWindowSize(sdl, &w, &h);
    return GfxFitKeepAspect(params.backBufferWidth, params.backBufferHeight,
                            uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0)));
}

GfxResult GlDevice::Present()
{
    if (!MakeCurrent())
        return GFX_ERR_DEVICELOST;
    CheckContextReset();
    GfxResult r = faults.OnPresent();
    if (GfxFailed(r))
        return r;
    const GLint bw = GLint(params.backBufferWidth), bh = GLint(params.backBufferHeight);
    GLuint source = fbo;
    {
        GlStateKeeper keep;
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (resolveFbo)
        {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            gl.BlitFramebuffer(0, 0, bw, bh, 0, 0, bw, bh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveFbo;
        }
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(Sdl(), &dw, &dh);
        GfxRect fit = GfxFitKeepAspect(uint32_t(bw), uint32_t(bh), uint32_t(std::max(dw, 0)),
                                       uint32_t(std::max(dh, 0)));
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glViewport(0, 0, dw, dh);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT); // the bars
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
        bool oneToOne = fit.right - fit.left == bw && fit.bottom - fit.top == bh;
        gl.BlitFramebuffer(0, 0, bw, bh, fit.left, dh - fit.bottom, fit.right, dh - fit.top,
                           GL_COLOR_BUFFER_BIT, oneToOne ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(Sdl());
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    }
    ApplyViewport();
    return GFX_OK;
}

GfxResult GlDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil)
{
    GfxResult r = GfxCheckClearFlags(params, flags);
    if (GfxFailed(r))
        return r;
    if (faults.IsLost() || !MakeCurrent())
        return GFX_OK; // a lost device accepts drawing calls and does nothing
    GlStateKeeper keep;
    GLbitfield mask = 0;
    if (flags & GFX_CLEAR_TARGET)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float((color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_ZBUFFER)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_STENCIL)
    {
        glStencilMask(0xFFFFFFFF);
        glClearStencil(GLint(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glEnable(GL_SCISSOR_TEST);
    const int32_t bh = int32_t(params.backBufferHeight);
    for (const GfxRect& rect : GfxClearRects(rectCount, rects, viewport))
    {
        glScissor(rect.left, bh - rect.bottom, rect.right - rect.left, rect.bottom - rect.top);
        glClear(mask);
    }
    return GFX_OK;
}

GfxResult GlDevice::SetViewport(const GfxViewport& v)
{
    if (!GfxViewportFits(v, params.backBufferWidth, params.backBufferHeight))
        return GFX_ERR_INVALIDCALL;
    viewport = v;
    if (MakeCurrent())
        ApplyViewport();
    return GFX_OK;
}

GfxResult GlDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY, const GfxImageView& image)
{
    if (!image.pixels || image.width == 0 || image.height == 0 || image.width > 256 ||
        image.height > 256 || image.pitch < image.width * 4 || hotX >= image.width ||
        hotY >= image.height)
        return GFX_ERR_INVALIDCALL;
    // ARGB8888 packed pixels are B, G, R, A in memory on this platform.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels), int(image.width), int(image.height), 32,
        int(image.pitch), SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return GFX_E_OUTOFMEMORY;
    SDL_Cursor* made = SDL_CreateColorCursor(surface, int(hotX), int(hotY));
    SDL_FreeSurface(surface);
    if (!made)
    {
        PlatLog("Graphics device: cursor could not be made: %s", SDL_GetError());
        return GFX_E_FAIL;
    }
    SDL_SetCursor(made);
    if (cursor)
        SDL_FreeCursor(cursor);
    cursor = made;
    return GFX_OK;
}

void GlDevice::SetCursorPosition(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    GfxRect fit = PictureInWindow();
    if (params.backBufferWidth == 0 || params.backBufferHeight == 0)
        return;
    int wx = fit.left + int(int64_t(x) * (fit.right - fit.left) / params.backBufferWidth);
    int wy = fit.top + int(int64_t(y) * (fit.bottom - fit.top) / params.backBufferHeight);
    if (SDL_Window* sdl = Sdl())
        SDL_WarpMouseInWindow(sdl, wx, wy);
}

bool GlDevice::ClientToBackBuffer(int32_t clientX, int32_t clientY, int32_t& x, int32_t& y) const
{
    GfxRect fit = PictureInWindow();
    int64_t fw = fit.right - fit.left, fh = fit.bottom - fit.top;
    if (fw <= 0 || fh <= 0)
        return false;
    int64_t dx = int64_t(clientX) - fit.left, dy = int64_t(clientY) - fit.top;
    x = int32_t(dx * params.backBufferWidth / fw);
    y = int32_t(dy * params.backBufferHeight / fh);
    return dx >= 0 && dy >= 0 && dx < fw && dy < fh;
}

bool GlDevice::ShowCursor(bool show)
{
    bool was = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return was;
}

GfxResult GlDevice::SetDialogBoxMode(bool on)
{
    // No system dialogs draw over a GL window; the flag is only kept.
    dialogBoxMode = on;
    return GFX_OK;
}

} // namespace TS50
