// The OpenGL device: a GL context on the game window, fixed-function drawing with the
// Direct3D 9 conventions of GfxDevice, and a GLSL path for the shader pair.
//
// The back buffer is a framebuffer object of exactly the requested size (multisampled when
// asked), scaled into the window with kept aspect and black bars on present. When the
// window's drawable already has the back buffer's size and no multisampling is asked, the
// device draws straight into the window's own framebuffer and presents without a copy.
//
// How the conventions are kept:
// - A fix-up applied after the projection moves every vertex half a pixel (pixel centres at
//   integers), maps depth 0..1 onto GL's -1..1, and, while a texture is the target, mirrors
//   y so that the target's row 0 is the texture's first row (culling swaps with it).
// - Pre-transformed vertices get an orthographic projection over the render target's pixels.
// - Texture render targets draw into a framebuffer object with a depth buffer of their own
//   (or the depth surface set); the back buffer's depth is never shared with them.
#pragma once

#include "os/gfx/GfxDeviceBase.h"
#include "os/gfx/gl/GlFunctions.h"
#include "os/gfx/gl/GlShared.h"
#include "os/gfx/gl/GlSystem.h"

#include <map>
#include <memory>
#include <string>

namespace TS50
{

class GlTexture;

class GlDevice : public GfxDeviceBase
{
public:
    // Checks and completes the parameters, makes the context and the back buffer, and puts
    // the window into the asked form. With GFX_CREATE_MULTITHREADED other threads may make
    // and fill resources (in an upload context of their own).
    static GfxResult Create(const GlSystem& system, uint32_t adapter, PlatWindow window,
                            uint32_t behaviorFlags, GfxPresentParameters& params,
                            std::unique_ptr<GfxDevice>& device);
    ~GlDevice() override;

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

    // Maps a position in the window's client area to a back-buffer pixel; false outside the
    // picture (on the bars).
    bool ClientToBackBuffer(int32_t clientX, int32_t clientY, int32_t& x, int32_t& y) const;
    // The back buffer is the window's own framebuffer (no copy on present).
    bool DrawsToWindow() const { return direct; }

private:
    GlDevice(std::unique_ptr<GlSystem> system, uint32_t adapter, PlatWindow window);

    // The SDL window while the layer window lives, else null.
    SDL_Window* Sdl() const;
    bool MakeCurrent();
    static void MapClientPoint(void* device, int* x, int* y);
    // Polls the driver for a context reset and turns one into a lost device.
    void CheckContextReset();
    GfxResult BuildBackBuffer();
    // The framebuffers of the back buffer: the window's own when allowed and it fits (same
    // size, no samples, enough depth), else framebuffer objects.
    GfxResult BuildFramebuffers(bool allowDirect);
    bool WindowFits();
    void FreeBackBuffer();
    void MakeBackBufferObjects();
    void ApplyWindowForm(bool windowed);
    void ApplySwapInterval();
    // Where the back buffer lands in the window's client area.
    GfxRect PictureInWindow() const;

    // Drawing: the target, the states that changed, the vertex arrays, the draw itself.
    GfxResult Draw(GfxPrimitiveType type, uint32_t primitiveCount, const void* indices,
                   GfxIndexFormat indexFormat, uint32_t indexCount, const void* vertices,
                   uint32_t stride);
    bool FlippedTarget() const { return TargetTexture() != nullptr; }
    uint32_t TargetHeight() const;
    void BindTarget();
    void ApplyViewport();
    void ApplyScissor();
    void ApplyRenderStates();
    void ApplyStages();
    void ApplyLights();
    void ApplyMaterial();
    void ApplyTransforms(bool pretransformed);
    bool ApplyShaders();
    void ApplySampler(GlTexture& texture, uint32_t sampler);
    // Whether the first stage may sample its texture by point for this draw, linear filters
    // giving the same picture there.
    bool FirstStageTexelExact(GfxPrimitiveType type, uint32_t primitiveCount, const void* indices,
                              GfxIndexFormat indexFormat, const void* vertices,
                              const GfxVertexLayout& layout) const;
    void SetArrays(const GfxVertexLayout& layout, const uint8_t* vertices);
    GfxResult ReadTarget(GfxSurface* renderTarget, GfxImage& into);
    GLuint ShaderObject(GLenum kind, const std::string& source);
    void PollLoss() override;
    GfxResult MakeTexture(GfxResourceType type, uint32_t width, uint32_t height, uint32_t levels,
                          uint32_t usage, GfxFormat format, GfxPool pool,
                          std::shared_ptr<GfxTexture>& texture);

    std::unique_ptr<GlSystem> system;
    uint32_t adapter;
    PlatWindow window;
    std::shared_ptr<GlShared> shared;
    GlFunctions gl;
    bool robust = false;
    bool contextResetSeen = false;
    bool direct = false;
    int windowDepthBits = -1;
    int windowStencilBits = -1;
    GLuint fbo = 0;
    GLuint colorRb = 0;
    GLuint depthRb = 0;
    GLuint resolveFbo = 0;
    GLuint resolveRb = 0;
    // Texture targets: one framebuffer object, its own depth buffer per size.
    GLuint targetFbo = 0;
    GLuint targetDepthRb = 0;
    uint32_t targetDepthWidth = 0;
    uint32_t targetDepthHeight = 0;
    SDL_Cursor* cursor = nullptr;
    bool dialogBoxMode = false;

    // What the GL context holds now, so draws send only changes.
    int appliedPretransformed = -1;
    bool appliedLighting = false;
    bool arrayNormal = false;
    bool arrayColor = false;
    bool arrayTexture = false;
    bool programInUse = false;
    bool texelExact = false; // the first stage samples by point for the draw under way
    std::shared_ptr<GfxTexture> boundTextures[GFX_MAX_STAGES];

    struct Program
    {
        GLuint name = 0;
        GLint vertexConstants = -1;
        GLint pixelConstants = -1;
        GLint fixup = -1;
    };
    std::map<std::string, GLuint> shaderObjects;
    std::map<std::pair<GLuint, GLuint>, Program> programs;
    GLuint fixupShader = 0;
    Program* program = nullptr;
};

} // namespace TS50
