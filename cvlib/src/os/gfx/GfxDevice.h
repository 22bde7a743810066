// A graphics device: the back buffer of one window, presented each frame, and everything
// drawn into it.
//
// Shaped after the Direct3D 9 device the engine drives, with its conventions kept so the
// renderer's tables and arithmetic hold unchanged on every back end:
// - Pixel centres lie at integer coordinates; a viewport's y counts down from the top; a
//   render target's row 0 is its top row and texture coordinate (0, 0) its top-left corner.
// - Clip-space depth runs 0..1; matrices are row-vector (GfxDrawTypes.h).
// - Pre-transformed (XYZRHW) vertices are render-target pixels, drawn unlit.
// - Stage 0 without a texture passes the vertex colour and alpha through unchanged.
// - States keep their values until changed (Reset puts them back to the defaults).
// - Geometry comes from user memory at each draw; nothing is kept after the call.
// - Destroying the device releases it; objects it made outlive it harmlessly (they stop
//   reaching the device).
// Every call returns a GfxResult (negative = failure) unless noted. While the device is lost
// drawing calls are accepted and do nothing; BeginScene reports the loss.
#pragma once

#include "os/gfx/GfxDrawTypes.h"
#include "os/gfx/GfxFaults.h"
#include "os/gfx/GfxResources.h"
#include "os/gfx/GfxTypes.h"

#include <memory>

namespace TS50
{

class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    // GFX_OK, GFX_ERR_DEVICELOST (wait), or GFX_ERR_DEVICENOTRESET (reset now).
    virtual GfxResult TestCooperativeLevel() = 0;
    // Re-sizes the back buffer and changes multisampling, interval and window form. Zero
    // back-buffer sizes in windowed mode take the window's client size; the parameters are
    // written back with what the device chose.
    virtual GfxResult Reset(GfxPresentParameters& params) = 0;
    // Shows the back buffer in the whole window (GFX_ERR_DEVICELOST while lost).
    virtual GfxResult Present() = 0;

    // Back buffer 0 of swap chain 0.
    virtual GfxResult GetBackBufferDesc(GfxSurfaceDesc& desc) = 0;
    virtual GfxResult GetDeviceCaps(GfxCaps& caps) = 0;
    virtual GfxResult GetPresentParameters(GfxPresentParameters& params) = 0;

    // Clears the given rectangles (all within the viewport) or, with none, the viewport.
    virtual GfxResult Clear(uint32_t rectCount, const GfxRect* rects, uint32_t flags,
                            uint32_t color, float z, uint32_t stencil) = 0;
    virtual GfxResult GetViewport(GfxViewport& viewport) = 0;
    // A viewport outside the current render target is refused.
    virtual GfxResult SetViewport(const GfxViewport& viewport) = 0;

    // The hardware cursor: an image of 32-bit pixels with its hot spot.
    virtual GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY,
                                          const GfxImageView& image) = 0;
    // Moves the cursor to a back-buffer pixel.
    virtual void SetCursorPosition(int32_t x, int32_t y, uint32_t flags) = 0;
    // Returns whether the cursor was shown before.
    virtual bool ShowCursor(bool show) = 0;
    virtual GfxResult SetDialogBoxMode(bool on) = 0;

    // The cursor from a surface of 32-bit pixels (a texture's level 0, or a memory
    // surface); the surface is read at once.
    virtual GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, GfxSurface* surface) = 0;

    // --- scenes ---

    // GFX_ERR_DEVICELOST while the device is lost: the only place drawing learns of a loss.
    virtual GfxResult BeginScene() = 0;
    virtual GfxResult EndScene() = 0;

    // --- resources ---

    // A 2D texture of levels levels (0 = whole chain). usage: 0, RENDERTARGET, DYNAMIC,
    // AUTOGENMIPMAP. Pools: MANAGED and DEFAULT textures draw; SCRATCH ones are CPU memory
    // only (lockable, never drawn). RENDERTARGET textures are DEFAULT and one level.
    // GFX_ERR_OUTOFVIDEOMEMORY when the device has no room.
    virtual GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                    uint32_t usage, GfxFormat format, GfxPool pool,
                                    std::shared_ptr<GfxTexture>& texture) = 0;
    virtual GfxResult CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                        GfxFormat format, GfxPool pool,
                                        std::shared_ptr<GfxTexture>& texture) = 0;
    // A lockable surface in CPU memory (SYSTEMMEM or SCRATCH), the target of
    // GetRenderTargetData.
    virtual GfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format,
                                                  GfxPool pool,
                                                  std::shared_ptr<GfxSurface>& surface) = 0;
    // A depth surface (D16, D24S8, D24X8 or D32) for render targets of at most its size.
    virtual GfxResult CreateDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format,
                                                GfxMultiSampleType multiSample, uint32_t quality,
                                                bool discard,
                                                std::shared_ptr<GfxSurface>& surface) = 0;
    // The shader pair is GLSL 1.20 text (compatibility profile). The vertex shader reads the
    // gl_Vertex / gl_Normal / gl_MultiTexCoord0 / gl_Color inputs fed from the vertex layout,
    // the constants as "uniform vec4 vc[32]", and ends with
    // "gl_Position = gfxPosition(clip);" where clip is the Direct3D-style clip position
    // (the device declares vec4 gfxPosition(vec4), which maps it onto its own target). The
    // pixel shader reads its constants as "uniform vec4 pc[8]" and stage n's texture as
    // sampler "s0".."s3". Source that does not compile fails at the draw (logged); the
    // device compiles each distinct text once.
    virtual GfxResult CreateVertexShader(const char* source,
                                         std::shared_ptr<GfxVertexShader>& shader) = 0;
    virtual GfxResult CreatePixelShader(const char* source,
                                        std::shared_ptr<GfxPixelShader>& shader) = 0;
    // elements end with GFX_DECL_END; stream 0 with position, normal, colour, texture set 0.
    virtual GfxResult CreateVertexDeclaration(const GfxVertexElement* elements,
                                              std::shared_ptr<GfxVertexDeclaration>& decl) = 0;
    // GFX_ERR_NOTAVAILABLE where the device does not answer the query type.
    virtual GfxResult CreateQuery(GfxQueryType type, std::shared_ptr<GfxQuery>& query) = 0;

    // --- targets ---

    // Render target 0 is the back buffer, or a RENDERTARGET texture's level 0. Setting one
    // resets the viewport to the whole target; the depth surface stays as set.
    virtual GfxResult GetRenderTarget(uint32_t index, std::shared_ptr<GfxSurface>& surface) = 0;
    virtual GfxResult SetRenderTarget(uint32_t index, GfxSurface* surface) = 0;
    // The depth surface in use: the back buffer's own, or one made above (null = none).
    virtual GfxResult GetDepthStencilSurface(std::shared_ptr<GfxSurface>& surface) = 0;
    virtual GfxResult SetDepthStencilSurface(GfxSurface* surface) = 0;
    virtual GfxResult GetBackBuffer(uint32_t swapChain, uint32_t index,
                                    std::shared_ptr<GfxSurface>& surface) = 0;
    // Copies a render target (the back buffer or a texture level) into a CPU surface of the
    // same size and format; the back buffer is read as shown after EndScene.
    virtual GfxResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination) = 0;
    // The scissor rectangle in target pixels (used while SCISSORTESTENABLE is on).
    virtual GfxResult SetScissorRect(const GfxRect& rect) = 0;
    virtual GfxResult GetScissorRect(GfxRect& rect) = 0;

    // --- states ---

    virtual GfxResult SetRenderState(GfxRenderState state, uint32_t value) = 0;
    virtual GfxResult GetRenderState(GfxRenderState state, uint32_t& value) = 0;
    virtual GfxResult SetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                           uint32_t value) = 0;
    virtual GfxResult GetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                           uint32_t& value) = 0;
    virtual GfxResult SetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t value) = 0;
    virtual GfxResult GetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t& value) = 0;
    // Null unbinds the stage. SCRATCH textures cannot be bound.
    virtual GfxResult SetTexture(uint32_t stage, GfxTexture* texture) = 0;
    virtual GfxResult SetTransform(GfxTransformState state, const GfxMatrix& matrix) = 0;
    virtual GfxResult GetTransform(GfxTransformState state, GfxMatrix& matrix) = 0;
    virtual GfxResult SetLight(uint32_t index, const GfxLight& light) = 0;
    virtual GfxResult GetLight(uint32_t index, GfxLight& light) = 0;
    virtual GfxResult LightEnable(uint32_t index, bool enable) = 0;
    virtual GfxResult SetMaterial(const GfxMaterial& material) = 0;
    virtual GfxResult GetMaterial(GfxMaterial& material) = 0;

    // --- vertex processing ---

    // The vertex layout of fixed-function draws (and of shader draws without a declaration).
    virtual GfxResult SetFVF(uint32_t fvf) = 0;
    virtual GfxResult SetVertexDeclaration(GfxVertexDeclaration* decl) = 0;
    // Null goes back to fixed function.
    virtual GfxResult SetVertexShader(GfxVertexShader* shader) = 0;
    virtual GfxResult SetPixelShader(GfxPixelShader* shader) = 0;
    // count four-float registers from register start (vertex 0-31, pixel 0-7).
    virtual GfxResult SetVertexShaderConstantF(uint32_t start, const float* data,
                                               uint32_t count) = 0;
    virtual GfxResult SetPixelShaderConstantF(uint32_t start, const float* data,
                                              uint32_t count) = 0;

    // --- drawing (vertices from user memory, stride bytes apart) ---

    virtual GfxResult DrawPrimitiveUP(GfxPrimitiveType type, uint32_t primitiveCount,
                                      const void* vertices, uint32_t stride) = 0;
    // Indices address vertices[minIndex .. minIndex + vertexCount - 1].
    virtual GfxResult DrawIndexedPrimitiveUP(GfxPrimitiveType type, uint32_t minIndex,
                                             uint32_t vertexCount, uint32_t primitiveCount,
                                             const void* indices, GfxIndexFormat indexFormat,
                                             const void* vertices, uint32_t stride) = 0;

    // Injected faults of this device (tests).
    virtual GfxFaults& Faults() = 0;
};

} // namespace TS50
