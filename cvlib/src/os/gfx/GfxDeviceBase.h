// What every back end's device keeps the same way: the present parameters it runs with, its
// caps, the viewport, its injected faults, and every drawing state (render, stage and
// sampler states, bound textures, transforms, lights, material, vertex layout, shaders and
// constants, scissor). The base checks and stores each state call and tells the back end
// what changed through Changed(); back ends apply states when they draw.
#pragma once

#include "os/gfx/GfxDevice.h"

#include <array>
#include <memory>

namespace TS50
{

class GfxDeviceBase : public GfxDevice
{
public:
    // The back buffer's description follows from the present parameters.
    GfxResult GetBackBufferDesc(GfxSurfaceDesc& desc) override;
    GfxResult GetDeviceCaps(GfxCaps& caps) override;
    GfxResult GetPresentParameters(GfxPresentParameters& params) override;
    GfxResult GetViewport(GfxViewport& viewport) override;
    GfxFaults& Faults() override;
    using GfxDevice::SetCursorProperties;
    GfxResult SetCursorProperties(uint32_t hotX, uint32_t hotY, GfxSurface* surface) override;

    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    GfxResult CreateVertexShader(const char* source,
                                 std::shared_ptr<GfxVertexShader>& shader) override;
    GfxResult CreatePixelShader(const char* source,
                                std::shared_ptr<GfxPixelShader>& shader) override;
    GfxResult CreateVertexDeclaration(const GfxVertexElement* elements,
                                      std::shared_ptr<GfxVertexDeclaration>& decl) override;
    GfxResult GetRenderTarget(uint32_t index, std::shared_ptr<GfxSurface>& surface) override;
    GfxResult GetDepthStencilSurface(std::shared_ptr<GfxSurface>& surface) override;
    GfxResult GetBackBuffer(uint32_t swapChain, uint32_t index,
                            std::shared_ptr<GfxSurface>& surface) override;
    // The back buffer, or level 0 of a RENDERTARGET texture; the viewport then covers it.
    GfxResult SetRenderTarget(uint32_t index, GfxSurface* surface) override;
    // A surface from CreateDepthStencilSurface, the back buffer's own, or null.
    GfxResult SetDepthStencilSurface(GfxSurface* surface) override;
    GfxResult SetScissorRect(const GfxRect& rect) override;
    GfxResult GetScissorRect(GfxRect& rect) override;
    GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
    GfxResult GetRenderState(GfxRenderState state, uint32_t& value) override;
    GfxResult SetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                   uint32_t value) override;
    GfxResult GetTextureStageState(uint32_t stage, GfxTextureStageState state,
                                   uint32_t& value) override;
    GfxResult SetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t value) override;
    GfxResult GetSamplerState(uint32_t sampler, GfxSamplerState state, uint32_t& value) override;
    GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override;
    GfxResult SetTransform(GfxTransformState state, const GfxMatrix& matrix) override;
    GfxResult GetTransform(GfxTransformState state, GfxMatrix& matrix) override;
    GfxResult SetLight(uint32_t index, const GfxLight& light) override;
    GfxResult GetLight(uint32_t index, GfxLight& light) override;
    GfxResult LightEnable(uint32_t index, bool enable) override;
    GfxResult SetMaterial(const GfxMaterial& material) override;
    GfxResult GetMaterial(GfxMaterial& material) override;
    GfxResult SetFVF(uint32_t fvf) override;
    GfxResult SetVertexDeclaration(GfxVertexDeclaration* decl) override;
    GfxResult SetVertexShader(GfxVertexShader* shader) override;
    GfxResult SetPixelShader(GfxPixelShader* shader) override;
    GfxResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;
    GfxResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;

protected:
    GfxDeviceBase();
    explicit GfxDeviceBase(const GfxCaps& caps);

    // What a state call changed, for the back end to apply at its next draw.
    enum Dirty : uint32_t
    {
        DirtyRenderStates = 1u << 0,
        DirtyStages = 1u << 1,
        DirtySamplers = 1u << 2,
        DirtyTextures = 1u << 3,
        DirtyTransforms = 1u << 4,
        DirtyLights = 1u << 5,
        DirtyMaterial = 1u << 6,
        DirtyVertexLayout = 1u << 7,
        DirtyShaders = 1u << 8,
        DirtyConstants = 1u << 9,
        DirtyScissor = 1u << 10,
        DirtyTarget = 1u << 11,
        DirtyAll = 0xFFFFFFFFu,
    };
    virtual void Changed(uint32_t dirtyBits) { dirty |= dirtyBits; }
    // Before BeginScene answers: a back end that learns of losses itself checks here.
    virtual void PollLoss() {}
    // A call for the fake back end's log (the OpenGL one ignores it).
    virtual void Note(const char* /*call*/, uint32_t /*a*/ = 0, uint32_t /*b*/ = 0) {}

    // Every state back to the device's defaults (creation and reset); the back buffer and
    // its depth surface in use again.
    void ResetStates();
    // Resources of the DEFAULT pool must be released before a reset; GFX_ERR_INVALIDCALL
    // (logged) while one is still held outside the device.
    GfxResult CheckDefaultPoolReleased();
    // Checks a texture request against the caps: sizes within the maximum (a power of two
    // and square where the caps say so), pools that fit the usage.
    GfxResult CheckTextureRequest(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  GfxPool pool) const;
    // Checks a depth surface request; makes the surface object (the back end adds its own).
    GfxResult MakeDepthSurface(uint32_t width, uint32_t height, GfxFormat format,
                               GfxMultiSampleType multiSample,
                               std::shared_ptr<GfxPlainSurface>& surface);
    // Checks an off-screen plain surface request and makes it (CPU memory).
    GfxResult MakeMemorySurface(uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                                std::shared_ptr<GfxSurface>& surface);
    // Remembers a DEFAULT-pool resource for the check above.
    void TrackDefaultPool(const std::shared_ptr<void>& resource);
    // Checks a GetRenderTargetData pair: a render target and a lockable surface of the same
    // size and format. source receives the render target's description.
    GfxResult CheckReadBack(GfxSurface* renderTarget, GfxSurface* destination,
                            GfxSurfaceDesc& source) const;
    // The render target's size (the back buffer or the target texture's level).
    void TargetSize(uint32_t& width, uint32_t& height) const;
    // After a SetRenderTarget: the viewport covers the whole new target.
    void ViewportToTarget();
    // The layout the next draw uses (declaration or FVF) and the vertex count of the draw;
    // GFX_ERR_INVALIDCALL for a draw the layer cannot make.
    GfxResult CheckDraw(GfxPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                        uint32_t stride, GfxVertexLayout& layout, uint32_t& vertexCount) const;
    // Every index of an indexed draw lies in minIndex .. minIndex + vertexCount - 1.
    static GfxResult CheckIndices(uint32_t minIndex, uint32_t vertexCount, uint32_t indexCount,
                                  const void* indices, GfxIndexFormat format);
    // Depth bits of the depth surface in use (0 without one).
    uint32_t DepthBitsInUse() const;
    // Clear flags the current target and depth surface allow.
    GfxResult CheckClear(uint32_t flags) const;
    // The render-target texture in use, or null for the back buffer.
    GfxTexture* TargetTexture() const;

    GfxPresentParameters params;
    GfxCaps caps;
    GfxViewport viewport;
    GfxFaults faults;
    uint32_t dirty = DirtyAll;
    bool inScene = false;

    std::array<uint32_t, GFX_RENDERSTATE_COUNT> renderStates{};
    std::array<std::array<uint32_t, GFX_STAGESTATE_COUNT>, GFX_MAX_STAGES> stageStates{};
    std::array<std::array<uint32_t, GFX_STAGESTATE_COUNT>, GFX_MAX_STAGES> samplerStates{};
    std::array<std::shared_ptr<GfxTexture>, GFX_MAX_STAGES> textures;
    GfxMatrix world, view, projection;
    std::array<GfxLight, GFX_MAX_LIGHTS> lights{};
    std::array<bool, GFX_MAX_LIGHTS> lightSet{};
    std::array<bool, GFX_MAX_LIGHTS> lightOn{};
    GfxMaterial material;
    uint32_t fvf = 0;
    std::shared_ptr<GfxVertexDeclaration> declaration;
    std::shared_ptr<GfxVertexShader> vertexShader;
    std::shared_ptr<GfxPixelShader> pixelShader;
    std::array<float, 32 * 4> vertexConstants{};
    std::array<float, 8 * 4> pixelConstants{};
    GfxRect scissor;
    // The back buffer and its depth surface as objects, made by the back end; the target and
    // depth surface in use.
    std::shared_ptr<GfxPlainSurface> backBuffer;
    std::shared_ptr<GfxPlainSurface> autoDepth;
    std::shared_ptr<GfxSurface> target;
    std::shared_ptr<GfxSurface> depth;
    std::vector<std::weak_ptr<void>> defaultPool;
};

} // namespace TS50
