/*
 * Implements a GfxDevice on an OpenGL 2.1 compatibility context made on an SDL window, turning the
 * layer's render, sampler and texture-stage states, lights, materials and transforms into
 * fixed-function GL or into linked GLSL programs. Create makes the context and the back buffer.
 * That is either the window's own framebuffer (direct) or an offscreen framebuffer, optionally
 * multisampled with a resolve target, which Present scales into the window between black bars.
 * Draw applies only the state groups flagged in dirty, in a fixed order, then clears the flags.
 * Objects shared with textures and depth surfaces live in GlShared, whose alive flag the
 * destructor clears under its mutex.
 */
#include "os/gfx/gl/GlDevice.h"

#include "os/gfx/GfxRules.h"
#include "os/gfx/gl/GlContext.h"
#include "os/gfx/gl/GlTexelAlign.h"
#include "os/gfx/gl/GlTexture.h"
#include "os/window/PlatLog.h"
#include "os/window/PlatWindow.h"
#include "os/window/PlatWindowSdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace TS50
{

namespace
{
// Maps a layer blend factor to GL. Every value not listed, including one, falls to GL_ONE.
GLenum BlendFactor(uint32_t v)
{
    switch (v)
    {
    case GFX_BLEND_ZERO:
        return GL_ZERO;
    case GFX_BLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case GFX_BLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case GFX_BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case GFX_BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case GFX_BLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case GFX_BLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case GFX_BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case GFX_BLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

// Values not listed, such as "always", map to GL_ALWAYS.
GLenum CompareFunc(uint32_t v)
{
    switch (v)
    {
    case GFX_CMP_NEVER:
        return GL_NEVER;
    case GFX_CMP_LESS:
        return GL_LESS;
    case GFX_CMP_EQUAL:
        return GL_EQUAL;
    case GFX_CMP_LESSEQUAL:
        return GL_LEQUAL;
    case GFX_CMP_GREATER:
        return GL_GREATER;
    case GFX_CMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case GFX_CMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// Only the low four bits choose the source, so any modifier bits above them are dropped. Every
// other source, including the current colour, becomes GL_PREVIOUS, the output of the stage before.
GLenum CombineSource(uint32_t arg)
{
    switch (arg & 0xF)
    {
    case GFX_TA_DIFFUSE:
        return GL_PRIMARY_COLOR;
    case GFX_TA_TEXTURE:
        return GL_TEXTURE;
    case GFX_TA_TFACTOR:
        return GL_CONSTANT;
    default:
        return GL_PREVIOUS;
    }
}

// Mirror and clamp have GL equivalents; every other mode, wrap included, becomes GL_REPEAT.
GLint AddressMode(uint32_t v)
{
    switch (v)
    {
    case GFX_TADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case GFX_TADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimitiveMode(GfxPrimitiveType type)
{
    switch (type)
    {
    case GfxPrimitiveType::PointList:
        return GL_POINTS;
    case GfxPrimitiveType::LineList:
        return GL_LINES;
    case GfxPrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case GfxPrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case GfxPrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case GfxPrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// Splits a packed ARGB word into GL's RGBA floats; 0x80FF0000 gives r 1, g 0, b 0 and a 128/255,
// about 0.502.
void ColorFloats(uint32_t argb, float out[4])
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// Column-major GL matrix of the move from the layer's clip space to GL's for a viewport of
// w x h pixels: half a pixel right and down, depth 0..1 onto -1..1, y mirrored when flip.
void Fixup(float w, float h, bool flip, float out[16])
{
    // The last column adds w/w_px to x and -s*w/h_px to y, which is half of one pixel's 2/w_px
    // clip units. The third row makes z' = 2z - w, so layer depth 0 lands on GL's -1 and depth w
    // on +1. With w 640 the shift is 1/640 in clip units.
    const float s = flip ? -1.0f : 1.0f;
    const float m[16] = {1, 0, 0, 0, 0, s, 0, 0, 0, 0, 2, 0, 1.0f / w, -s / h, -1, 1};
    std::memcpy(out, m, sizeof m);
}

// Linked into every program that has a vertex shader, supplying gfxPosition; Draw uploads the
// gfxFixup matrix it multiplies by.
const char* kFixupSource = "#version 120\n"
                           "uniform mat4 gfxFixup;\n"
                           "vec4 gfxPosition(vec4 clip) { return gfxFixup * clip; }\n";
} // namespace

// Order matters. The parameters are completed against the window size before any GL work, the
// context is stored in shared before the function loader runs, and the back buffer is built only
// after caps are known. Any early return after the context exists destroys device, whose
// destructor deletes the context again.
GfxResult GlDevice::Create(const GlSystem& sys, uint32_t adapter, PlatWindow window,
                           uint32_t behaviorFlags, GfxPresentParameters& params,
                           std::unique_ptr<GfxDevice>& out)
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
    // The device owns its own GlSystem made by Probe, so its caps and format checks do not depend
    // on the caller's system outliving it.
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
    GlShared& shared = *device->shared;
    shared.window = sdl;
    shared.drawContext = context.context;
    shared.drawThread = std::this_thread::get_id();
    device->robust = context.robust;
    // Load needs the context current; GlCreateContext left it current on this thread.
    if (!device->gl.Load())
    {
        PlatLog("Graphics device: OpenGL framebuffer objects, fences or shaders are missing");
        return GFX_ERR_NOTAVAILABLE;
    }
    // Without reset notification the entry point is cleared, which turns CheckContextReset into a
    // no-op.
    if (!device->robust)
        device->gl.GetGraphicsResetStatus = nullptr;
    // The shared copy is taken after that clearing, so textures and surfaces see the same entry
    // points as the device.
    shared.gl = device->gl;
    // The loader thread's own context: it makes textures while the main thread draws.
    if (behaviorFlags & GFX_CREATE_MULTITHREADED)
        shared.uploadContext = GlCreateSharedContext(sdl, context.robust);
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

// shared is made here and not in Create so that every path, including an early failure, has a
// GlShared for the destructor to mark dead.
GlDevice::GlDevice(std::unique_ptr<GlSystem> sys, uint32_t adapter_, PlatWindow window_)
    : system(std::move(sys)), adapter(adapter_), window(window_),
      shared(std::make_shared<GlShared>())
{
}

GlDevice::~GlDevice()
{
    // The mapper goes first, before anything else is torn down, so mouse events arriving during
    // teardown no longer reach this object.
    PlatSetClientPointMapper(window, nullptr, nullptr);
    // Objects still held elsewhere stop reaching GL from here on.
    std::lock_guard guard(shared->mutex);
    // Textures and surfaces that outlive the device read alive under the same mutex before
    // touching GL.
    shared->alive = false;
    if (shared->drawContext)
    {
        // Without its window the context goes with everything in it.
        if (Sdl() && MakeCurrent())
        {
            // GL names can be deleted only with the draw context current; when the window is
            // already gone they are not deleted one by one but go with the context.
            FreeBackBuffer();
            if (!shared->deadTextures.empty())
                glDeleteTextures(GLsizei(shared->deadTextures.size()), shared->deadTextures.data());
            for (auto& [key, prog] : programs)
                gl.DeleteProgram(prog.name);
            for (auto& [source, name] : shaderObjects)
                gl.DeleteShader(name);
            if (fixupShader)
                gl.DeleteShader(fixupShader);
        }
        if (shared->uploadContext)
            SDL_GL_DeleteContext(shared->uploadContext);
        // The context is made uncurrent before deletion so the thread is not left holding a
        // deleted context.
        SDL_GL_MakeCurrent(Sdl(), nullptr);
        SDL_GL_DeleteContext(shared->drawContext);
    }
    // Cleared on every path so no stale names stay in shared after the device is gone.
    shared->deadTextures.clear();
    if (cursor)
    {
        // The default cursor is set before the custom one is freed, so SDL never points at freed
        // memory.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(cursor);
    }
}

SDL_Window* GlDevice::Sdl() const
{
    return PlatGetSdlWindow(window);
}

// Static callback for the window layer: device is the GlDevice given to PlatSetClientPointMapper.
// Points outside the picture are still rewritten, to coordinates beyond the back buffer.
void GlDevice::MapClientPoint(void* device, int* x, int* y)
{
    int32_t bx = 0, by = 0;
    static_cast<GlDevice*>(device)->ClientToBackBuffer(*x, *y, bx, by);
    *x = bx;
    *y = by;
}

// Returns false when the window is gone or SDL refuses, and callers then skip their GL work. The
// fast path avoids a make-current call on every draw when the context is already current for this
// window.
bool GlDevice::MakeCurrent()
{
    SDL_Window* sdl = Sdl();
    if (!sdl)
    {
        PlatLog("Graphics device: its window is gone");
        return false;
    }
    if (SDL_GL_GetCurrentContext() == shared->drawContext && SDL_GL_GetCurrentWindow() == sdl)
        return true;
    if (SDL_GL_MakeCurrent(sdl, shared->drawContext) != 0)
    {
        PlatLog("Graphics device: the GL context could not be made current: %s", SDL_GetError());
        return false;
    }
    return true;
}

// A reset is reported once: contextResetSeen stops later polls from losing the device again after
// the first loss.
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

// Fresh surface objects are made on every rebuild, so surfaces handed out for the old back buffer
// no longer compare equal to the current one. With direct drawing depthRb is 0, so autoDepth
// carries no GL name.
void GlDevice::MakeBackBufferObjects()
{
    GfxSurfaceDesc desc;
    GetBackBufferDesc(desc);
    backBuffer = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::BackBuffer, desc);
    autoDepth.reset();
    if (params.enableAutoDepthStencil)
    {
        desc.format = params.autoDepthStencilFormat;
        desc.usage = GFX_USAGE_DEPTHSTENCIL;
        autoDepth = std::make_shared<GfxPlainSurface>(GfxPlainSurface::Kind::Depth, desc);
        autoDepth->handle = depthRb;
    }
    // States and viewport go back to their defaults for the new target size, as after a device
    // reset.
    ResetStates();
    ViewportToTarget();
}

// Direct drawing into the window needs no multisampling, a drawable of exactly the back buffer's
// size, and, when auto depth is on, window depth and stencil bits at least those of the format.
// D24S8 needs 24 and 8 bits; a window with 24 and 0 fails it.
bool GlDevice::WindowFits()
{
    if (params.multiSampleType != GFX_MULTISAMPLE_NONE)
        return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(Sdl(), &dw, &dh);
    if (uint32_t(dw) != params.backBufferWidth || uint32_t(dh) != params.backBufferHeight)
        return false;
    if (!params.enableAutoDepthStencil)
        return true;
    // -1 marks "not asked yet"; it is asked once and kept.
    if (windowDepthBits < 0)
    {
        // The window's pixel format never changes, so it is asked once.
        GLint depthBits = 0, stencilBits = 0;
        // GL_DEPTH_BITS describes the bound draw framebuffer, so framebuffer 0 must be bound to
        // read the window's own depth and stencil sizes.
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        windowDepthBits = depthBits;
        windowStencilBits = stencilBits;
    }
    return uint32_t(windowDepthBits) >= GfxDepthBits(params.autoDepthStencilFormat) &&
           uint32_t(windowStencilBits) >= GfxStencilBits(params.autoDepthStencilFormat);
}

// The old objects are freed first, so every build starts from zeroed names. allowDirect lets
// Present force an offscreen build.
GfxResult GlDevice::BuildFramebuffers(bool allowDirect)
{
    FreeBackBuffer();
    // Clears any pending GL error so the check at the end reflects only this build.
    glGetError();
    direct = allowDirect && WindowFits();
    // targetFbo is made even for direct drawing, because render-to-texture uses it on every path.
    gl.GenFramebuffers(1, &targetFbo);
    if (direct)
        return GFX_OK;
    const GLsizei w = GLsizei(params.backBufferWidth), h = GLsizei(params.backBufferHeight);
    // The layer's multisample type is used as the sample count, so a type of 4 asks for 4 samples
    // and none (0) for a plain buffer.
    const GLsizei samples = GLsizei(params.multiSampleType);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.GenRenderbuffers(1, &colorRb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colorRb);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    if (params.enableAutoDepthStencil)
    {
        // D16 gets a depth-only buffer; every other format gets packed 24-bit depth with 8-bit
        // stencil attached at the combined point.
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
    // Renderbuffer 0 is bound again so later renderbuffer calls elsewhere do not change these
    // buffers.
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum error = glGetError();
    if (!complete || error != GL_NO_ERROR)
    {
        PlatLog("Graphics device: back buffer %ux%u with %u samples could not be made (0x%x)",
                params.backBufferWidth, params.backBufferHeight, params.multiSampleType, error);
        FreeBackBuffer();
        return GFX_ERR_OUTOFVIDEOMEMORY;
    }
    return GFX_OK;
}

// BuildFramebuffers(true) lets the window be drawn into directly when it fits; Present later
// switches if the window changes.
GfxResult GlDevice::BuildBackBuffer()
{
    GfxResult r = BuildFramebuffers(true);
    if (GfxFailed(r))
        return r;
    MakeBackBufferObjects();
    BindTarget();
    // Flat shading takes the first vertex's colour, as the layer's devices do.
    if (gl.ProvokingVertex)
        gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // The client arrays are put into a known state and the tracking flags made to match, because
    // SetArrays toggles arrays only when a flag differs.
    glEnableClientState(GL_VERTEX_ARRAY);
    arrayNormal = arrayColor = arrayTexture = false;
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Emptying the record of bound textures makes the next ApplyStages bind every stage again.
    for (auto& bound : boundTextures)
        bound.reset();
    return GFX_OK;
}

// Returns early when the GL functions never loaded, so a failed Create can still be destroyed.
// Each name is zeroed after deletion, so calling it twice deletes nothing twice.
void GlDevice::FreeBackBuffer()
{
    if (!gl.DeleteFramebuffers)
        return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint* f : {&fbo, &resolveFbo, &targetFbo})
        if (*f)
            gl.DeleteFramebuffers(1, f), *f = 0;
    for (GLuint* r : {&colorRb, &depthRb, &resolveRb, &targetDepthRb})
        if (*r)
            gl.DeleteRenderbuffers(1, r), *r = 0;
    targetDepthWidth = targetDepthHeight = 0;
}

// Acts only when the window's state disagrees with the wish, so a reset that keeps the same form
// does not toggle full screen.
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

uint32_t GlDevice::TargetHeight() const
{
    uint32_t w = 0, h = 0;
    TargetSize(w, h);
    return h;
}

// GL counts y from the bottom. On a 600-row window target a viewport at y 100, 200 high becomes GL
// y 600 - 100 - 200 = 300.
void GlDevice::ApplyViewport()
{
    // The window's rows run bottom-up; a texture target keeps its rows top-down.
    const GLint y =
        FlippedTarget() ? GLint(viewport.y) : GLint(TargetHeight() - viewport.y - viewport.height);
    glViewport(GLint(viewport.x), y, GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    // The fix-up and the pixel projection follow the viewport's size.
    appliedPretransformed = -1;
}

// The rectangle's bottom edge becomes GL's y on a window target: bottom 500 on 600 rows gives y
// 100.
void GlDevice::ApplyScissor()
{
    if (!renderStates[uint32_t(GfxRenderState::ScissorTestEnable)])
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    const GfxRect& r = scissor;
    const GLint y = FlippedTarget() ? r.top : GLint(TargetHeight()) - r.bottom;
    glScissor(r.left, y, r.right - r.left, r.bottom - r.top);
}

// A texture target reuses targetFbo, attaching the texture level 0 and a depth buffer. A separate
// depth surface is attached by its own name; the auto depth is replaced by targetDepthRb, which is
// resized whenever the texture's size changes.
void GlDevice::BindTarget()
{
    GlTexture* texture = static_cast<GlTexture*>(TargetTexture());
    if (!texture)
        gl.BindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : fbo);
    else
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        // Pending uploads from the loader thread must finish before the texture is drawn into.
        texture->WaitForUploads(gl);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                texture->Name(), 0);
        GLuint depthName = 0;
        GLenum attachment = GL_DEPTH_STENCIL_ATTACHMENT;
        auto* plain = dynamic_cast<GfxPlainSurface*>(depth.get());
        if (plain && plain != autoDepth.get())
        {
            depthName = plain->handle;
            if (plain->Desc().format == GfxFormat::D16 || plain->Desc().format == GfxFormat::D32)
                attachment = GL_DEPTH_ATTACHMENT;
        }
        else if (plain)
        {
            // The back buffer's depth cannot be shared with a texture: a depth buffer of
            // the texture's size stands in for it.
            if (targetDepthWidth != texture->Width() || targetDepthHeight != texture->Height())
            {
                if (!targetDepthRb)
                    gl.GenRenderbuffers(1, &targetDepthRb);
                gl.BindRenderbuffer(GL_RENDERBUFFER, targetDepthRb);
                gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH24_STENCIL8,
                                                  GLsizei(texture->Width()),
                                                  GLsizei(texture->Height()));
                gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
                targetDepthWidth = texture->Width();
                targetDepthHeight = texture->Height();
            }
            depthName = targetDepthRb;
        }
        // Both depth and stencil are detached first, so no depth or stencil attachment from the
        // previous target stays when the new one is depth-only or has none.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (depthName)
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depthName);
    }
    ApplyViewport();
    ApplyScissor();
    dirty |= DirtyRenderStates; // culling swaps with the target's orientation
}

// Polls for a driver reset before asking the fault state, so a reset shows up as a lost device at
// this call.
GfxResult GlDevice::TestCooperativeLevel()
{
    if (MakeCurrent())
        CheckContextReset();
    return faults.OnTestCooperativeLevel();
}

// Refuses while default-pool resources are still alive, completes the parameters against the
// current window size, then rebuilds the back buffer. If that fails it rebuilds the old one, and
// loses the device only when even that fails.
GfxResult GlDevice::Reset(GfxPresentParameters& newParams)
{
    if (!MakeCurrent())
        return GFX_E_FAIL;
    CheckContextReset();
    GfxResult r = faults.OnReset();
    if (GfxFailed(r))
        return r;
    r = CheckDefaultPoolReleased();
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
    // A reset ends any scene the caller left open.
    inScene = false;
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

// Uses the window size, not the drawable size, because client coordinates for the mouse are in
// window units.
GfxRect GlDevice::PictureInWindow() const
{
    int w = 0, h = 0;
    if (SDL_Window* sdl = Sdl())
        SDL_GetWindowSize(sdl, &w, &h);
    return GfxFitKeepAspect(params.backBufferWidth, params.backBufferHeight,
                            uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0)));
}

// Fault and scene checks come first, so a lost or mid-scene device swaps nothing.
GfxResult GlDevice::Present()
{
    if (!MakeCurrent())
        return GFX_ERR_DEVICELOST;
    CheckContextReset();
    GfxResult r = faults.OnPresent();
    if (GfxFailed(r))
        return r;
    if (inScene)
        return GFX_ERR_INVALIDCALL;
    // Shared deletions are run here, where the draw context is current on the draw thread.
    shared->DeleteReleased();
    if (!direct)
    {
        const GLint bw = GLint(params.backBufferWidth), bh = GLint(params.backBufferHeight);
        GLuint source = fbo;
        // The scissor would clip the blits, so it is switched off; BindTarget at the end brings it
        // back.
        glDisable(GL_SCISSOR_TEST);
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
        bool oneToOne = fit.right - fit.left == bw && fit.bottom - fit.top == bh;
        // The bars are cleared only when the picture does not cover the drawable one to one.
        if (!(oneToOne && fit.left == 0 && fit.top == 0 && dw == bw && dh == bh))
        {
            glViewport(0, 0, dw, dh);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT); // the bars
        }
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
        // The destination rows are flipped for GL: a fit from top 0 to bottom 720 in a 720-high
        // drawable blits to y 0..720, and one from 100 to 620 blits to y 100..620. Scaling uses
        // linear filtering; one-to-one copies use nearest.
        gl.BlitFramebuffer(0, 0, bw, bh, fit.left, dh - fit.bottom, fit.right, dh - fit.top,
                           GL_COLOR_BUFFER_BIT, oneToOne ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(Sdl());
    // The window may have changed size under the picture (the device layer sizes it after
    // the device is made): from the next frame on, draw where the picture now fits.
    if (WindowFits() != direct)
    {
        if (GfxFailed(BuildFramebuffers(!direct)))
            faults.LoseNow();
        // The auto depth surface keeps pointing at the rebuilt depth renderbuffer, or at 0 when
        // drawing went direct.
        if (autoDepth)
            autoDepth->handle = depthRb;
    }
    // The blits changed the framebuffer bindings and viewport, so the current target is bound
    // again for the next frame.
    BindTarget();
    return GFX_OK;
}

// Flags are checked before the lost test, so an invalid clear is refused even on a lost device.
GfxResult GlDevice::Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil)
{
    GfxResult r = CheckClear(flags);
    if (GfxFailed(r))
        return r;
    if (faults.IsLost() || !MakeCurrent())
        return GFX_OK; // a lost device accepts drawing calls and does nothing
    // A target changed since the last draw must be bound before clearing, or the clear would hit
    // the old one.
    if (dirty & DirtyTarget)
    {
        BindTarget();
        dirty &= ~uint32_t(DirtyTarget);
    }
    GLbitfield mask = 0;
    if (flags & GFX_CLEAR_TARGET)
    {
        float c[4];
        ColorFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GFX_CLEAR_ZBUFFER)
    {
        // Clears obey the write masks, so depth and stencil writes are opened here; the depth mask
        // goes back to the state after the loop.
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
    // A clear touches the viewport, cut to the scissor rectangle while the test is on.
    GfxRect limit{int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.x + viewport.width),
                  int32_t(viewport.y + viewport.height)};
    // Viewport 0,0,640,480 with scissor 100,100,200,200 gives an area at x 100, y 100, 100 by 100
    // pixels.
    if (renderStates[uint32_t(GfxRenderState::ScissorTestEnable)])
        limit = {std::max(limit.left, scissor.left), std::max(limit.top, scissor.top),
                 std::min(limit.right, scissor.right), std::min(limit.bottom, scissor.bottom)};
    // Negative edges are clamped to 0 and empty overlaps give zero width or height rather than
    // wrapping.
    GfxViewport area{uint32_t(std::max(limit.left, 0)), uint32_t(std::max(limit.top, 0)), 0, 0};
    area.width = uint32_t(std::max(limit.right - int32_t(area.x), 0));
    area.height = uint32_t(std::max(limit.bottom - int32_t(area.y), 0));
    glEnable(GL_SCISSOR_TEST);
    const int32_t th = int32_t(TargetHeight());
    const bool flip = FlippedTarget();
    for (const GfxRect& rect : GfxClearRects(rectCount, rects, area))
    {
        glScissor(rect.left, flip ? rect.top : th - rect.bottom, rect.right - rect.left,
                  rect.bottom - rect.top);
        glClear(mask);
    }
    // The loop overwrote the scissor, so the render-state scissor is put back.
    ApplyScissor();
    glDepthMask(renderStates[uint32_t(GfxRenderState::ZWriteEnable)] ? GL_TRUE : GL_FALSE);
    return GFX_OK;
}

// The viewport must fit the current target; a refused one leaves the old viewport. It is stored
// even when the context cannot be made current.
GfxResult GlDevice::SetViewport(const GfxViewport& v)
{
    uint32_t w = 0, h = 0;
    TargetSize(w, h);
    if (!GfxViewportFits(v, w, h) || !faults.OnSetViewport())
        return GFX_ERR_INVALIDCALL;
    viewport = v;
    if (MakeCurrent())
        ApplyViewport();
    return GFX_OK;
}

GfxResult GlDevice::SetCursorProperties(uint32_t hotX, uint32_t hotY, const GfxImageView& image)
{
    // The hot spot must lie inside a picture of at most 256 pixels on each side, and each row must
    // hold at least width 32-bit pixels.
    if (!image.pixels || image.width == 0 || image.height == 0 || image.width > 256 ||
        image.height > 256 || image.pitch < image.width * 4 || hotX >= image.width ||
        hotY >= image.height)
        return GFX_ERR_INVALIDCALL;
    // The cursor is made from tightly packed rows: SDL copies height x pitch bytes into a
    // picture of width x height pixels, so a padded row (a texture wider than its picture)
    // would overrun it. ARGB8888 packed pixels are B, G, R, A in memory on this platform.
    const size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> tight(rowBytes * image.height);
    for (uint32_t y = 0; y < image.height; ++y)
        std::memcpy(tight.data() + y * rowBytes, image.pixels + size_t(y) * image.pitch, rowBytes);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(tight.data(), int(image.width), int(image.height), 32,
                                           int(rowBytes), SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return GFX_E_OUTOFMEMORY;
    SDL_Cursor* made = SDL_CreateColorCursor(surface, int(hotX), int(hotY));
    SDL_FreeSurface(surface);
    if (!made)
    {
        PlatLog("Graphics device: cursor could not be made: %s", SDL_GetError());
        return GFX_E_FAIL;
    }
    // The new cursor is set before the old one is freed, so SDL never shows a freed cursor.
    SDL_SetCursor(made);
    if (cursor)
        SDL_FreeCursor(cursor);
    cursor = made;
    return GFX_OK;
}

// Maps a back-buffer point into the window through the letterboxed picture. With a 640-wide back
// buffer in a picture from 160 to 1120, x 320 lands at 160 + 320 * 960 / 640 = 640. A zero-sized
// back buffer moves nothing.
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

// The inverse of SetCursorPosition: client x 640 in a picture from 160 to 1120 gives (640 - 160) *
// 640 / 960 = 320. It returns whether the point lies inside the picture; outside points are still
// converted.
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

// Returns the visibility before the change, so the caller can put it back.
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

// ---------------------------------------------------------------------------------------------
// Scenes and resources

void GlDevice::PollLoss()
{
    if (MakeCurrent())
        CheckContextReset();
}

// Checks the request, then the format, then injected faults, and only then allocates. Scratch
// textures stay in memory with no GL object; other pools get a GlTexture built on shared.
GfxResult GlDevice::MakeTexture(GfxResourceType type, uint32_t width, uint32_t height,
                                uint32_t levels, uint32_t usage, GfxFormat format, GfxPool pool,
                                std::shared_ptr<GfxTexture>& texture)
{
    texture.reset();
    GfxResult r = CheckTextureRequest(width, height, levels, usage, pool);
    if (GfxFailed(r))
        return r;
    // Every texture is stored as 32-bit colour; the engine converts other formats itself.
    if (format != GfxFormat::A8R8G8B8 && format != GfxFormat::X8R8G8B8)
        return GFX_ERR_INVALIDCALL;
    // Cube textures cannot be render targets or scratch.
    if (type == GfxResourceType::CubeTexture &&
        ((usage & GFX_USAGE_RENDERTARGET) || pool == GfxPool::Scratch))
        return GFX_ERR_INVALIDCALL;
    r = faults.OnCreateResource();
    if (GfxFailed(r))
        return r;
    if (pool == GfxPool::Scratch)
    {
        texture = std::make_shared<GfxTexture>(type, width, height, levels, usage, format, pool);
        return GFX_OK;
    }
    auto made =
        std::make_shared<GlTexture>(shared, type, width, height, levels, usage, format, pool);
    r = made->Build();
    if (GfxFailed(r))
        return r;
    // Default-pool textures are tracked so Reset can refuse while any of them is still held.
    if (pool == GfxPool::Default)
        TrackDefaultPool(made);
    texture = made;
    return GFX_OK;
}

GfxResult GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  GfxFormat format, GfxPool pool,
                                  std::shared_ptr<GfxTexture>& texture)
{
    return MakeTexture(GfxResourceType::Texture, width, height, levels, usage, format, pool,
                       texture);
}

GfxResult GlDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                      GfxFormat format, GfxPool pool,
                                      std::shared_ptr<GfxTexture>& texture)
{
    return MakeTexture(GfxResourceType::CubeTexture, edge, edge, levels, usage, format, pool,
                       texture);
}

GfxResult GlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format,
                                                GfxPool pool, std::shared_ptr<GfxSurface>& surface)
{
    return MakeMemorySurface(width, height, format, pool, surface);
}

// The multisample type goes through MakeDepthSurface for checking only; the renderbuffer is
// single-sampled.
GfxResult GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format,
                                              GfxMultiSampleType multiSample, uint32_t, bool,
                                              std::shared_ptr<GfxSurface>& surface)
{
    surface.reset();
    std::shared_ptr<GfxPlainSurface> made;
    GfxResult r = MakeDepthSurface(width, height, format, multiSample, made);
    if (GfxFailed(r))
        return r;
    GlContextUse use(*shared);
    if (!use.Ok())
        return GFX_ERR_DEVICELOST;
    GLenum internal = format == GfxFormat::D16   ? GL_DEPTH_COMPONENT16
                      : format == GfxFormat::D32 ? GL_DEPTH_COMPONENT32
                                                 : GL_DEPTH24_STENCIL8;
    glGetError();
    GLuint rb = 0;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    // Texture targets are never multisampled, so neither are their depth buffers.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, internal, GLsizei(width),
                                      GLsizei(height));
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    made->handle = rb;
    // The release callback holds shared weakly, so a surface never keeps the device's shared state
    // alive. It deletes the renderbuffer only while the device is alive and its draw context is
    // current on the draw thread; elsewhere the name is not deleted here.
    std::weak_ptr<GlShared> weak = shared;
    made->onRelease = [weak](uint32_t name)
    {
        auto s = weak.lock();
        if (s && s->alive && std::this_thread::get_id() == s->drawThread &&
            SDL_GL_GetCurrentContext() == s->drawContext)
        {
            GLuint n = name;
            s->gl.DeleteRenderbuffers(1, &n);
        }
    };
    // Any GL error since the glGetError above, including failed storage, is reported as out of
    // video memory and no surface is returned.
    if (glGetError() != GL_NO_ERROR)
        return GFX_ERR_OUTOFVIDEOMEMORY;
    surface = made;
    return GFX_OK;
}

GfxResult GlDevice::CreateQuery(GfxQueryType, std::shared_ptr<GfxQuery>& query)
{
    // Resource statistics come from a debugging run time the GL device has not.
    query.reset();
    return GFX_ERR_NOTAVAILABLE;
}

// A texture level is read from the texture's memory image under a read-only lock; only the back
// buffer is read from GL. Any other surface is refused.
GfxResult GlDevice::ReadTarget(GfxSurface* renderTarget, GfxImage& into)
{
    if (auto* level = dynamic_cast<GfxTextureSurface*>(renderTarget))
    {
        GfxLockedRect locked;
        GfxResult r = level->LockRect(locked, nullptr, GFX_LOCK_READONLY);
        if (GfxFailed(r))
            return r;
        const GfxImage& image = level->Texture()->Image(0, level->Level());
        // Copies width x 4 bytes per row so differing pitches on each side are respected.
        for (uint32_t y = 0; y < into.height; ++y)
            std::memcpy(into.bytes.data() + size_t(y) * into.pitch,
                        image.bytes.data() + size_t(y) * image.pitch, size_t(into.width) * 4);
        return level->UnlockRect();
    }
    if (renderTarget != backBuffer.get() || !MakeCurrent())
        return GFX_ERR_INVALIDCALL;
    const GLint w = GLint(into.width), h = GLint(into.height);
    GLuint source = direct ? 0 : fbo;
    // A multisampled back buffer cannot be read directly, so it is resolved first.
    if (resolveFbo)
    {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        glDisable(GL_SCISSOR_TEST);
        gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo;
    }
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
    if (source == 0)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row length is in pixels: a pitch of 2560 bytes gives 640.
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(into.pitch / 4));
    // GL's rows run bottom-up: read into the last row first.
    for (GLint y = 0; y < h; ++y)
        glReadPixels(0, h - 1 - y, w, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     into.bytes.data() + size_t(y) * into.pitch);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Formats that ignore alpha read back opaque, whatever GL stored in the alpha channel.
    if (GfxFormatIgnoresAlpha(params.backBufferFormat))
        for (GLint y = 0; y < h; ++y)
            for (GLint x = 0; x < w; ++x)
                into.bytes[size_t(y) * into.pitch + size_t(x) * 4 + 3] = 0xFF;
    // The read changed the framebuffer bindings, so the current target is bound again.
    BindTarget();
    return GFX_OK;
}

GfxResult GlDevice::GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination)
{
    GfxSurfaceDesc desc;
    GfxResult r = CheckReadBack(renderTarget, destination, desc);
    if (GfxFailed(r))
        return r;
    // CheckReadBack has accepted destination, so it is a plain memory surface.
    GfxImage& into = static_cast<GfxPlainSurface*>(destination)->Image();
    if (into.locked)
        return GFX_ERR_INVALIDCALL;
    // The destination is sized to pitch x height before ReadTarget writes rows into it.
    into.bytes.resize(size_t(into.pitch) * into.height);
    return ReadTarget(renderTarget, into);
}

// ---------------------------------------------------------------------------------------------
// States

void GlDevice::ApplyRenderStates()
{
    auto rs = [this](GfxRenderState s) { return renderStates[uint32_t(s)]; };
    if (rs(GfxRenderState::AlphaBlendEnable))
    {
        glEnable(GL_BLEND);
        const GLenum src = BlendFactor(rs(GfxRenderState::SrcBlend));
        const GLenum dst = BlendFactor(rs(GfxRenderState::DestBlend));
        const bool separate = rs(GfxRenderState::SeparateAlphaBlendEnable) != 0;
        // Without separate alpha blending the alpha channel uses the colour factors.
        gl.BlendFuncSeparate(src, dst,
                             separate ? BlendFactor(rs(GfxRenderState::SrcBlendAlpha)) : src,
                             separate ? BlendFactor(rs(GfxRenderState::DestBlendAlpha)) : dst);
    }
    else
        glDisable(GL_BLEND);
    if (rs(GfxRenderState::AlphaTestEnable))
    {
        glEnable(GL_ALPHA_TEST);
        // Only the reference's low byte counts: 0x80 becomes 128/255, about 0.502.
        glAlphaFunc(CompareFunc(rs(GfxRenderState::AlphaFunc)),
                    float(rs(GfxRenderState::AlphaRef) & 0xFF) / 255.0f);
    }
    else
        glDisable(GL_ALPHA_TEST);
    // Without a depth buffer there is nothing to test against.
    const bool haveDepth = depth != nullptr;
    if (rs(GfxRenderState::ZEnable) && haveDepth)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs(GfxRenderState::ZFunc)));
    }
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(rs(GfxRenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    const uint32_t cull = rs(GfxRenderState::CullMode);
    if (cull == GFX_CULL_CW || cull == GFX_CULL_CCW)
    {
        // A texture target holds its picture mirrored, which turns every winding round.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // GL front faces are counter-clockwise. On the window, culling CCW culls GL_FRONT; a
        // flipped texture target swaps that, so CCW culls GL_BACK.
        const bool cullGlCcw = (cull == GFX_CULL_CCW) != FlippedTarget();
        glCullFace(cullGlCcw ? GL_FRONT : GL_BACK);
    }
    else
        glDisable(GL_CULL_FACE);
    const uint32_t fill = rs(GfxRenderState::FillMode);
    glPolygonMode(GL_FRONT_AND_BACK, fill == GFX_FILL_WIREFRAME ? GL_LINE
                                     : fill == GFX_FILL_POINT   ? GL_POINT
                                                                : GL_FILL);
    glShadeModel(rs(GfxRenderState::ShadeMode) == GFX_SHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    if (rs(GfxRenderState::AntialiasedLineEnable))
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
    float ambient[4];
    ColorFloats(rs(GfxRenderState::Ambient), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // -1 forces ApplyTransforms at the next draw, which decides GL_LIGHTING from the current
    // state.
    appliedPretransformed = -1; // lighting follows the state
}

// Builds GL parameters for one sampler and writes them only when they differ from those last
// applied to that texture. The texture must be bound on the active unit, which ApplyStages
// arranges, and which Draw relies on for unit 0 that ApplyStages leaves active.
void GlDevice::ApplySampler(GlTexture& texture, uint32_t sampler)
{
    const auto& s = samplerStates[sampler];
    GlTexture::SamplerParams p;
    p.wrapS = AddressMode(s[uint32_t(GfxSamplerState::AddressU)]);
    p.wrapT = AddressMode(s[uint32_t(GfxSamplerState::AddressV)]);
    // Every filter at or above linear counts as linear.
    const bool magLinear = s[uint32_t(GfxSamplerState::MagFilter)] >= GFX_TEXF_LINEAR;
    const bool minLinear = s[uint32_t(GfxSamplerState::MinFilter)] >= GFX_TEXF_LINEAR;
    const uint32_t mip = s[uint32_t(GfxSamplerState::MipFilter)];
    p.magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == GFX_TEXF_NONE)
        p.minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (mip == GFX_TEXF_POINT)
        p.minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
        p.minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    // When the first stage maps texels to pixels one to one, nearest filtering keeps the picture
    // exact.
    if (sampler == 0 && texelExact)
        p.minFilter = p.magFilter = GL_NEAREST;
    if (p == texture.applied)
        return;
    const GLenum t = texture.Target();
    glTexParameteri(t, GL_TEXTURE_WRAP_S, p.wrapS);
    glTexParameteri(t, GL_TEXTURE_WRAP_T, p.wrapT);
    glTexParameteri(t, GL_TEXTURE_MIN_FILTER, p.minFilter);
    glTexParameteri(t, GL_TEXTURE_MAG_FILTER, p.magFilter);
    texture.applied = p;
}

// Binds each stage's texture and sets up fixed-function combining. The chain stops at the first
// stage whose colour op is disabled, so later stages stay off even if enabled. A shader program
// leaves every fixed-function stage off.
void GlDevice::ApplyStages()
{
    float factor[4];
    ColorFloats(renderStates[uint32_t(GfxRenderState::TextureFactor)], factor);
    bool chain = true;
    for (uint32_t u = 0; u < GFX_MAX_STAGES; ++u)
    {
        const auto& st = stageStates[u];
        auto* texture = static_cast<GlTexture*>(textures[u].get());
        gl.ActiveTexture(GL_TEXTURE0 + u);
        // boundTextures remembers what each unit holds, so a texture is rebound only when it
        // changed.
        if (boundTextures[u] != textures[u])
        {
            if (texture)
                glBindTexture(texture->Target(), texture->Name());
            boundTextures[u] = textures[u];
        }
        if (texture)
        {
            texture->WaitForUploads(gl);
            ApplySampler(*texture, u);
        }
        const uint32_t colorOp = st[uint32_t(GfxTextureStageState::ColorOp)];
        chain = chain && colorOp != GFX_TOP_DISABLE;
        // A stage without a texture passes the colour and alpha before it through.
        const bool active = chain && texture && !programInUse;
        // Both targets are switched off first, so a unit that changed between 2D and cube textures
        // never keeps both enabled.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_CUBE_MAP);
        if (!active)
            continue;
        glEnable(texture->Target());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        // Modulate multiplies both arguments; select-arg1 and select-arg2 replace with one of
        // them; every other op replaces with GFX_TA_CURRENT, passing the previous result through.
        auto combine =
            [](uint32_t op, uint32_t arg1, uint32_t arg2, GLenum modeName, GLenum src0, GLenum src1)
        {
            if (op == GFX_TOP_MODULATE)
            {
                glTexEnvi(GL_TEXTURE_ENV, modeName, GL_MODULATE);
                glTexEnvi(GL_TEXTURE_ENV, src0, GLint(CombineSource(arg1)));
                glTexEnvi(GL_TEXTURE_ENV, src1, GLint(CombineSource(arg2)));
                return;
            }
            glTexEnvi(GL_TEXTURE_ENV, modeName, GL_REPLACE);
            const uint32_t arg = op == GFX_TOP_SELECTARG1   ? arg1
                                 : op == GFX_TOP_SELECTARG2 ? arg2
                                                            : GFX_TA_CURRENT;
            glTexEnvi(GL_TEXTURE_ENV, src0, GLint(CombineSource(arg)));
        };
        combine(colorOp, st[uint32_t(GfxTextureStageState::ColorArg1)],
                st[uint32_t(GfxTextureStageState::ColorArg2)], GL_COMBINE_RGB, GL_SRC0_RGB,
                GL_SRC1_RGB);
        combine(st[uint32_t(GfxTextureStageState::AlphaOp)],
                st[uint32_t(GfxTextureStageState::AlphaArg1)],
                st[uint32_t(GfxTextureStageState::AlphaArg2)], GL_COMBINE_ALPHA, GL_SRC0_ALPHA,
                GL_SRC1_ALPHA);
    }
    // Leaves unit 0 active, which the sampler path in Draw relies on.
    gl.ActiveTexture(GL_TEXTURE0);
}

// Light positions and directions are taken by GL at the time they are set through the current
// model-view, so it holds the view alone here. A change of view therefore needs DirtyLights for
// lights to follow it.
void GlDevice::ApplyLights()
{
    // Lights are placed with the view alone, as GL transforms them when they are set.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view.m[0][0]);
    for (uint32_t i = 0; i < GFX_MAX_LIGHTS; ++i)
    {
        const GLenum id = GL_LIGHT0 + i;
        if (!lightOn[i])
        {
            glDisable(id);
            continue;
        }
        const GfxLight& l = lights[i];
        glEnable(id);
        glLightfv(id, GL_DIFFUSE, &l.diffuse.r);
        glLightfv(id, GL_SPECULAR, &l.specular.r);
        glLightfv(id, GL_AMBIENT, &l.ambient.r);
        if (l.type == GFX_LIGHT_DIRECTIONAL)
        {
            // The layer gives the direction the light travels; GL wants where it comes from.
            const float dir[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
            glLightfv(id, GL_POSITION, dir);
            // 180 degrees switches the spot cone off, and the attenuation is fixed at none for a
            // directional light.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const float pos[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
        glLightfv(id, GL_POSITION, pos);
        glLightf(id, GL_CONSTANT_ATTENUATION, l.attenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        if (l.type == GFX_LIGHT_SPOT)
        {
            // A cone of half the outer angle with the falloff as the exponent.
            glLightfv(id, GL_SPOT_DIRECTION, &l.direction.x);
            // GL's cutoff is in degrees within 0..90. A phi of 1.0 radian gives 0.5 * 57.29578,
            // about 28.6 degrees.
            glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
            glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
        }
        else
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
    }
    appliedPretransformed = -1; // the model-view goes back at the draw
}

// Colour material is off, so vertex colours never override the material under lighting.
void GlDevice::ApplyMaterial()
{
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &material.diffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &material.ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &material.emissive.r);
    const float none[4] = {0, 0, 0, 0};
    const bool specular = renderStates[uint32_t(GfxRenderState::SpecularEnable)] != 0;
    // With specular disabled the material's specular is zeroed, which removes highlights without
    // changing the lights.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &material.specular.r : none);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material.power, 0.0f, 128.0f));
}

// The projection always starts with the fix-up matrix; pretransformed vertices then use a
// pixel-to-clip matrix with identity model-view, and others use projection, view and world.
void GlDevice::ApplyTransforms(bool pretransformed)
{
    float fix[16];
    Fixup(float(viewport.width), float(viewport.height), FlippedTarget(), fix);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(fix);
    if (pretransformed)
    {
        // Render-target pixels onto the viewport's clip space.
        const float w = float(viewport.width), h = float(viewport.height);
        // Maps target pixels to the viewport's clip space: with x 0 and width 640, pixel 0 goes to
        // -1, 320 to 0 and 640 to +1. y runs the other way, so viewport.y goes to +1.
        const float pixels[16] = {2 / w,
                                  0,
                                  0,
                                  0,
                                  0,
                                  -2 / h,
                                  0,
                                  0,
                                  0,
                                  0,
                                  1,
                                  0,
                                  -2 * float(viewport.x) / w - 1,
                                  2 * float(viewport.y) / h + 1,
                                  0,
                                  1};
        glMultMatrixf(pixels);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    else
    {
        // Row-vector matrices are GL's column-major ones as they lie in memory.
        glMultMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&view.m[0][0]);
        glMultMatrixf(&world.m[0][0]);
    }
    // Pretransformed vertices are never lit, whatever the lighting state says.
    const bool lighting = !pretransformed && renderStates[uint32_t(GfxRenderState::Lighting)];
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    appliedLighting = lighting;
    appliedPretransformed = pretransformed ? 1 : 0;
}

// Compiled shaders are cached by their source text, so identical texts share one GL object. A
// failed compile caches 0.
GLuint GlDevice::ShaderObject(GLenum kind, const std::string& source)
{
    auto found = shaderObjects.find(source);
    if (found != shaderObjects.end())
        return found->second;
    GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        PlatLog("Graphics device: shader does not compile: %s", log);
        gl.DeleteShader(shader);
        shader = 0;
    }
    // A failed text is remembered as failed, so it is not compiled again at every draw.
    shaderObjects[source] = shader;
    return shader;
}

// Picks or links the program for the current vertex and pixel shaders. Programs are cached by
// their pair of shader names, and a failed link stays cached with name 0, so it returns false at
// every draw without linking again.
bool GlDevice::ApplyShaders()
{
    programInUse = vertexShader || pixelShader;
    if (!programInUse)
    {
        gl.UseProgram(0);
        program = nullptr;
        return true;
    }
    GLuint vs = vertexShader ? ShaderObject(GL_VERTEX_SHADER, vertexShader->Source()) : 0;
    GLuint ps = pixelShader ? ShaderObject(GL_FRAGMENT_SHADER, pixelShader->Source()) : 0;
    if ((vertexShader && !vs) || (pixelShader && !ps))
        return false;
    auto [it, made] = programs.try_emplace({vs, ps});
    Program& p = it->second;
    if (made)
    {
        // The fix-up shader is compiled once and attached to every program that has a vertex
        // shader.
        if (!fixupShader && vs)
            fixupShader = ShaderObject(GL_VERTEX_SHADER, kFixupSource);
        p.name = gl.CreateProgram();
        if (vs)
        {
            gl.AttachShader(p.name, vs);
            gl.AttachShader(p.name, fixupShader);
        }
        if (ps)
            gl.AttachShader(p.name, ps);
        gl.LinkProgram(p.name);
        GLint ok = 0;
        gl.GetProgramiv(p.name, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char log[1024] = {};
            gl.GetProgramInfoLog(p.name, sizeof log - 1, nullptr, log);
            PlatLog("Graphics device: shader pair does not link: %s", log);
            gl.DeleteProgram(p.name);
            p.name = 0;
        }
        else
        {
            // The program must be in use before Uniform1i, which ties samplers s0 to s3 to units 0
            // to 3 once at link.
            gl.UseProgram(p.name);
            p.vertexConstants = gl.GetUniformLocation(p.name, "vc");
            p.pixelConstants = gl.GetUniformLocation(p.name, "pc");
            p.fixup = gl.GetUniformLocation(p.name, "gfxFixup");
            const char* samplers[] = {"s0", "s1", "s2", "s3"};
            for (GLint u = 0; u < 4; ++u)
            {
                GLint at = gl.GetUniformLocation(p.name, samplers[u]);
                if (at >= 0)
                    gl.Uniform1i(at, u);
            }
        }
    }
    if (!p.name)
        return false;
    gl.UseProgram(p.name);
    program = &p;
    // A newly used program has none of the current constants, so they are uploaded at this draw.
    dirty |= DirtyConstants;
    return true;
}

// Client arrays are switched only when the flags, which must mirror GL's state, differ. Colours
// are read as BGRA bytes and only unit 0 gets texture coordinates.
void GlDevice::SetArrays(const GfxVertexLayout& layout, const uint8_t* v)
{
    glVertexPointer(3, GL_FLOAT, GLsizei(layout.stride), v + layout.position);
    const bool normal = layout.normal >= 0, color = layout.diffuse >= 0,
               texture = layout.texCoord0 >= 0;
    if (normal != arrayNormal)
    {
        normal ? glEnableClientState(GL_NORMAL_ARRAY) : glDisableClientState(GL_NORMAL_ARRAY);
        arrayNormal = normal;
    }
    if (normal)
        glNormalPointer(GL_FLOAT, GLsizei(layout.stride), v + layout.normal);
    if (color != arrayColor)
    {
        color ? glEnableClientState(GL_COLOR_ARRAY) : glDisableClientState(GL_COLOR_ARRAY);
        arrayColor = color;
    }
    if (color)
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, GLsizei(layout.stride), v + layout.diffuse);
    else
        glColor4f(1, 1, 1, 1); // vertices without a colour are white
    if (texture != arrayTexture)
    {
        gl.ClientActiveTexture(GL_TEXTURE0);
        texture ? glEnableClientState(GL_TEXTURE_COORD_ARRAY)
                : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        arrayTexture = texture;
    }
    if (texture)
        glTexCoordPointer(2, GL_FLOAT, GLsizei(layout.stride), v + layout.texCoord0);
}

// ---------------------------------------------------------------------------------------------
// Draws

GfxResult GlDevice::Draw(GfxPrimitiveType type, uint32_t primitiveCount, const void* indices,
                         GfxIndexFormat indexFormat, uint32_t indexCount, const void* vertices,
                         uint32_t stride)
{
    GfxVertexLayout layout;
    uint32_t vertexCount = 0;
    GfxResult r = CheckDraw(type, primitiveCount, vertices, stride, layout, vertexCount);
    if (GfxFailed(r))
        return r;
    // A lost device accepts draws and does nothing, as Clear does.
    if (faults.IsLost())
        return GFX_OK;
    if (SDL_GL_GetCurrentContext() != shared->drawContext && !MakeCurrent())
        return GFX_ERR_DEVICELOST;
    layout.stride = stride;
    if (dirty & DirtyTarget)
        BindTarget();
    if (dirty & DirtyShaders)
    {
        if (!ApplyShaders())
        {
            // A shader failure drops only its own and the target flag; every other dirty bit is
            // kept for the next draw.
            dirty &= ~uint32_t(DirtyShaders | DirtyTarget);
            return GFX_E_FAIL;
        }
        dirty |= DirtyStages;
    }
    if (dirty & DirtyRenderStates)
        ApplyRenderStates();
    if (dirty & DirtyScissor)
        ApplyScissor();
    texelExact = FirstStageTexelExact(type, primitiveCount, indices, indexFormat, vertices, layout);
    if (dirty & (DirtyStages | DirtyTextures | DirtySamplers))
        ApplyStages();
    else if (textures[0] && boundTextures[0] == textures[0])
        ApplySampler(static_cast<GlTexture&>(*textures[0]), 0); // follows texelExact
    if (dirty & DirtyLights)
        ApplyLights();
    if (dirty & DirtyMaterial)
        ApplyMaterial();
    // Switching between pretransformed and other vertices needs new matrices even when no
    // transform changed.
    if ((dirty & DirtyTransforms) || appliedPretransformed != int(layout.pretransformed))
        ApplyTransforms(layout.pretransformed);
    if (program && (dirty & (DirtyConstants | DirtyTransforms | DirtyTarget)))
    {
        // Uploads 32 vertex and 8 pixel constant vectors, and the fix-up for the current viewport
        // and target orientation.
        gl.Uniform4fv(program->vertexConstants, 32, vertexConstants.data());
        gl.Uniform4fv(program->pixelConstants, 8, pixelConstants.data());
        float fix[16];
        Fixup(float(viewport.width), float(viewport.height), FlippedTarget(), fix);
        gl.UniformMatrix4fv(program->fixup, 1, GL_FALSE, fix);
    }
    dirty = 0;
    SetArrays(layout, static_cast<const uint8_t*>(vertices));
    if (!indices)
        glDrawArrays(PrimitiveMode(type), 0, GLsizei(vertexCount));
    else
        glDrawElements(PrimitiveMode(type), GLsizei(indexCount),
                       indexFormat == GfxIndexFormat::Index16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                       indices);
    return GFX_OK;
}

// Only a single-level 2D texture with linear magnification on the only active stage, without
// shaders, can qualify. Then GlTexelForPixel decides from the vertices, the world-view-projection
// product and the viewport and texture sizes.
bool GlDevice::FirstStageTexelExact(GfxPrimitiveType type, uint32_t primitiveCount,
                                    const void* indices, GfxIndexFormat indexFormat,
                                    const void* vertices, const GfxVertexLayout& layout) const
{
    auto* texture = static_cast<GlTexture*>(textures[0].get());
    if (!texture || programInUse || texture->Target() != GL_TEXTURE_2D ||
        texture->StoredLevels() != 1 ||
        samplerStates[0][uint32_t(GfxSamplerState::MagFilter)] < GFX_TEXF_LINEAR ||
        stageStates[0][uint32_t(GfxTextureStageState::ColorOp)] == GFX_TOP_DISABLE)
        return false;
    for (uint32_t u = 1; u < GFX_MAX_STAGES; ++u)
        if (textures[u] &&
            stageStates[u][uint32_t(GfxTextureStageState::ColorOp)] != GFX_TOP_DISABLE)
            return false;
    GlTexelDraw d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.vertices = static_cast<const uint8_t*>(vertices);
    d.layout = layout;
    d.indices = indices;
    d.indices32 = indexFormat == GfxIndexFormat::Index32;
    // Row-vector order: world first, then view, then projection.
    d.toClip = GfxMultiply(GfxMultiply(world, view), projection);
    d.viewportWidth = float(viewport.width);
    d.viewportHeight = float(viewport.height);
    d.textureWidth = texture->Width();
    d.textureHeight = texture->Height();
    return GlTexelForPixel(d);
}

GfxResult GlDevice::DrawPrimitiveUP(GfxPrimitiveType type, uint32_t primitiveCount,
                                    const void* vertices, uint32_t stride)
{
    // No indices, so Draw uses the vertex count CheckDraw derived.
    return Draw(type, primitiveCount, nullptr, GfxIndexFormat::Index16, 0, vertices, stride);
}

GfxResult GlDevice::DrawIndexedPrimitiveUP(GfxPrimitiveType type, uint32_t minIndex,
                                           uint32_t vertexCount, uint32_t primitiveCount,
                                           const void* indices, GfxIndexFormat indexFormat,
                                           const void* vertices, uint32_t stride)
{
    // The index count follows from the primitive type and count, as GfxVertexCount gives it.
    const uint32_t indexCount = GfxVertexCount(type, primitiveCount);
    // Every index must name one of the vertices given, or GL would read past them.
    if (GfxFailed(CheckIndices(minIndex, vertexCount, indexCount, indices, indexFormat)))
        return GFX_ERR_INVALIDCALL;
    return Draw(type, primitiveCount, indices, indexFormat, indexCount, vertices, stride);
}

} // namespace TS50
