/*
 * Implements the device side of the renderer: it starts and shuts down the device layer, keeps two
 * render-state records and turns requests into device calls. Callers write into mRequested. Before
 * each draw, PrepareDraw runs ApplyRenderState, which compares each field with mApplied, sends
 * only the differences and updates mApplied, some fields only when the device accepts them.
 * Texture, shade and blend changes also resend the stage-0 texture stage states, and the lights
 * and material are sent last. The draw functions then choose a vertex format, turn the vertex or
 * index count into a primitive count and draw from user memory.
 */
#include "core/render/TRendererImpl.h"

#include "core/platform/Log.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/TDxState.h"
#include "core/render/DeviceStateCache.h"
#include "core/render/RenderTextures.h"
#include "core/render/RendererCheck.h"

#include <algorithm>

namespace TS50
{

namespace
{

// Set by the constructor, and cleared by the destructor only while it still points at that object.
TRendererImpl* gInstance = nullptr;

// Packs a float colour into the 32-bit form that the ambient render state takes.
uint32_t PackColor(const TColor& c)
{
    TColor32 packed;
    packed.SetFromColor(c);
    return packed.value;
}

GfxColorValue ToGfx(const TColor& c)
{
    return GfxColorValue{c.r, c.g, c.b, c.a};
}

GfxLight ToGfx(const TLight& light)
{
    GfxLight out;
    // Types 1 and 2 become point and spot lights; any other value becomes directional.
    out.type = light.type == 1   ? GFX_LIGHT_POINT
               : light.type == 2 ? GFX_LIGHT_SPOT
                                 : GFX_LIGHT_DIRECTIONAL;
    out.diffuse = ToGfx(light.diffuse);
    out.specular = ToGfx(light.specular);
    out.ambient = ToGfx(light.ambient);
    out.position = GfxVector{light.position.x, light.position.y, light.position.z};
    out.direction = GfxVector{light.direction.x, light.direction.y, light.direction.z};
    out.range = light.range;
    // Falloff is fixed at 1 because TLight carries no falloff field.
    out.falloff = 1.0f;
    out.attenuation0 = light.attenuation0;
    out.attenuation1 = light.attenuation1;
    out.attenuation2 = light.attenuation2;
    out.theta = light.theta;
    out.phi = light.phi;
    return out;
}

GfxMaterial ToGfx(const TMaterial& m)
{
    GfxMaterial out;
    out.diffuse = ToGfx(m.diffuse);
    out.ambient = ToGfx(m.ambient);
    out.specular = ToGfx(m.specular);
    out.emissive = ToGfx(m.emissive);
    out.power = m.power;
    return out;
}

uint32_t AddressValue(int32_t mode)
{
    // Mode 1 wraps, 2 mirrors, and every other value clamps.
    return mode == 1 ? GFX_TADDRESS_WRAP : mode == 2 ? GFX_TADDRESS_MIRROR : GFX_TADDRESS_CLAMP;
}

// Turns a vertex or index count into the count the device wants. With 9 vertices, a triangle list
// gives 3, a strip or fan gives 7, a line list gives 4 (rounded down) and a line strip gives 8.
// Counts below the minimum give zero or less, and the draw functions skip those draws.
int PrimitiveCount(int primitiveType, int count)
{
    switch (primitiveType)
    {
    case kPrimPointList:
        return count;
    case kPrimLineList:
        return count / 2;
    case kPrimLineStrip:
        return count - 1;
    case kPrimTriangleList:
        return count / 3;
    case kPrimTriangleStrip:
    case kPrimTriangleFan:
        return count - 2;
    default:
        return count;
    }
}

} // namespace

TRendererImpl::TRendererImpl(TRenderer* owner) : mOwner(owner)
{
    // The cached device states are reset before the device layer is started.
    gInstance = this;
    ResetDeviceStateCaches();
    DxInit(false, true, nullptr, true);
    DxSetHotkeyHandling(true, false, true);
}

TRendererImpl::~TRendererImpl()
{
    // Teardown runs before DxShutdown: the loader is resumed, the cursor dropped and the held
    // surfaces released while the device layer still exists.
    ResumeLoader();
    SetMouseCursor(nullptr, 0, 0);
    mSavedBackBuffer.reset();
    mSavedDepthSurface.reset();
    mCubeMap.reset();
    DxShutdown(0);
    if (gInstance == this)
        gInstance = nullptr;
}

TRendererImpl* TRendererImpl::Instance()
{
    return gInstance;
}

// ---- requests -------------------------------------------------------------------------------

void TRendererImpl::SetTextureAddress(int u, int v, int stage)
{
    // Only stages 0 to 3 are accepted, the same four stages ApplyRenderState sends; stages 4 to 7
    // of the record are never written here.
    if (stage < 0 || stage >= 4)
        return;
    mRequested.addressing[stage][0] = u;
    mRequested.addressing[stage][1] = v;
}

void TRendererImpl::SetLight(int index, const TLight& light)
{
    if (index < 0 || index >= static_cast<int>(GFX_MAX_LIGHTS))
        return;
    // The list grows to reach the index; any slots in between hold default lights, which are
    // enabled and directional.
    if (mRequested.lights.size() < static_cast<size_t>(index) + 1)
        mRequested.lights.resize(static_cast<size_t>(index) + 1);
    mRequested.lights[static_cast<size_t>(index)] = light;
}

bool TRendererImpl::Begin2dStates()
{
    // 2D mode turns specular lighting and clipping off, and Begin3dStates turns both back on; both
    // always report success.
    SetRenderStateCached(GfxRenderState::SpecularEnable, 0);
    SetRenderStateCached(GfxRenderState::Clipping, 0);
    return true;
}

bool TRendererImpl::Begin3dStates()
{
    SetRenderStateCached(GfxRenderState::SpecularEnable, 1);
    SetRenderStateCached(GfxRenderState::Clipping, 1);
    return true;
}

// ---- applying the request -------------------------------------------------------------------

void TRendererImpl::ApplyRenderState()
{
    GfxDevice* device = DxGetDevice();
    // Nothing is applied while the device is lost or absent. mApplied stays as it was, so the
    // differences are still sent on a later draw.
    if (mDeviceLost || !device)
        return;
    TRenderState& req = mRequested;
    TRenderState& app = mApplied;
    bool stagesDirty = false;

    // A change of the write masks changes the blend states of every mode.
    if (req.alphaWrite != app.alphaWrite)
    {
        // ApplyBlendMode reads the applied write masks, so a mask change sets blendMode to -1,
        // which forces the comparison below to resend the blend mode.
        app.alphaWrite = req.alphaWrite;
        app.blendMode = -1;
    }
    if (!(req.ambient == app.ambient))
    {
        app.ambient = req.ambient;
        CHECK(device->SetRenderState(GfxRenderState::Ambient, PackColor(req.ambient)));
    }
    if (req.colorWrite != app.colorWrite)
    {
        app.colorWrite = req.colorWrite;
        app.blendMode = -1;
    }
    // Textures are compared by pointer; a change also marks the stage states for resending.
    if (req.texture != app.texture)
    {
        ApplyTexture();
        stagesDirty = true;
    }
    if (req.shadeMode != app.shadeMode)
    {
        GfxResult result = GFX_OK;
        // Only flat and Gouraud reach the device. Other shade values leave the result at OK, so
        // they are recorded as applied without a device call, and PrepareDraw acts on them.
        if (req.shadeMode == kShadeFlat)
            result = CHECK(device->SetRenderState(GfxRenderState::ShadeMode, GFX_SHADE_FLAT));
        else if (req.shadeMode == kShadeGouraud)
            result = CHECK(device->SetRenderState(GfxRenderState::ShadeMode, GFX_SHADE_GOURAUD));
        if (GfxSucceeded(result))
        {
            app.shadeMode = req.shadeMode;
            stagesDirty = true;
        }
    }
    // ApplyBlendMode fails only without a device, and then the mode stays unapplied until the next
    // draw.
    if (req.blendMode != app.blendMode && ApplyBlendMode(req.blendMode))
    {
        app.blendMode = req.blendMode;
        stagesDirty = true;
    }
    if (req.alphaRef != app.alphaRef)
    {
        // Zero turns alpha testing off. Any other reference passes pixels whose alpha is at or
        // above it; for example, 128 keeps alpha values from 128 to 255.
        if (req.alphaRef == 0)
        {
            SetRenderStateCached(GfxRenderState::AlphaTestEnable, 0);
        }
        else
        {
            SetRenderStateCached(GfxRenderState::AlphaTestEnable, 1);
            SetRenderStateCached(GfxRenderState::AlphaRef, static_cast<uint32_t>(req.alphaRef));
            SetRenderStateCached(GfxRenderState::AlphaFunc, GFX_CMP_GREATEREQUAL);
        }
        app.alphaRef = req.alphaRef;
    }
    if (req.textureFilter != app.textureFilter)
    {
        // Only 0 (point) and 1 (linear) are sent, and only for stage 0; other values are recorded
        // without a device call.
        if (req.textureFilter == 0 || req.textureFilter == 1)
        {
            uint32_t filter = req.textureFilter == 0 ? GFX_TEXF_POINT : GFX_TEXF_LINEAR;
            SetSamplerStateCached(0, GfxSamplerState::MinFilter, filter);
            SetSamplerStateCached(0, GfxSamplerState::MagFilter, filter);
            SetSamplerStateCached(0, GfxSamplerState::MipFilter, filter);
        }
        app.textureFilter = req.textureFilter;
    }
    if (req.cullMode != app.cullMode)
    {
        // 2 culls clockwise faces, 3 culls counter-clockwise faces, and any other value culls
        // nothing. The value is recorded only when the device accepts it.
        uint32_t cull = req.cullMode == 2   ? GFX_CULL_CW
                        : req.cullMode == 3 ? GFX_CULL_CCW
                                            : GFX_CULL_NONE;
        if (GfxSucceeded(CHECK(device->SetRenderState(GfxRenderState::CullMode, cull))))
            app.cullMode = req.cullMode;
    }
    // Each axis of stages 0 to 3 is sent on its own, and only when it differs from the applied
    // value.
    for (uint32_t stage = 0; stage < 4; ++stage)
    {
        static constexpr GfxSamplerState kAxes[2] = {GfxSamplerState::AddressU,
                                                     GfxSamplerState::AddressV};
        for (int axis = 0; axis < 2; ++axis)
        {
            int32_t wanted = req.addressing[stage][axis];
            if (wanted == app.addressing[stage][axis])
                continue;
            SetSamplerStateCached(stage, kAxes[axis], AddressValue(wanted));
            app.addressing[stage][axis] = wanted;
        }
    }
    // Stage states run after the blend mode has been recorded, because their alpha setup depends
    // on mApplied.blendMode.
    if (stagesDirty)
        ApplyTextureStages();
    if (req.depthTest != app.depthTest || req.depthWrite != app.depthWrite)
    {
        app.depthTest = req.depthTest;
        app.depthWrite = req.depthWrite;
        // Only the value 1 counts as on, so the unknown marker 2 reads as off. Depth is enabled
        // when testing or writing; writing without testing uses an always-pass compare, so depth
        // is stored without rejecting any pixel.
        bool test = req.depthTest == 1;
        bool write = req.depthWrite == 1;
        CHECK(device->SetRenderState(GfxRenderState::ZEnable, test || write ? 1 : 0));
        CHECK(device->SetRenderState(GfxRenderState::ZWriteEnable, write ? 1 : 0));
        CHECK(device->SetRenderState(GfxRenderState::ZFunc,
                                     test ? GFX_CMP_LESSEQUAL : GFX_CMP_ALWAYS));
    }
    // A failed light enable returns here, leaving the material unsent until a later apply.
    if (!ApplyLights())
        return;
    if (!(req.material == app.material))
    {
        app.material = req.material;
        CHECK(device->SetMaterial(ToGfx(req.material)));
    }
}

void TRendererImpl::ApplyTexture()
{
    GfxDevice* device = DxGetDevice();
    const std::shared_ptr<TTexture>& texture = mRequested.texture;
    mApplied.texture = texture;
    // Both an empty pointer and the null texture unbind stage 0 and record the null texture in
    // both fields.
    if (!texture || texture == NullTexture())
    {
        CHECK(device->SetTexture(0, nullptr));
        mApplied.texture = NullTexture();
        mApplied.boundTexture = NullTexture();
        return;
    }
    // Proxies of one parent share its device texture: binding it once serves them all.
    std::shared_ptr<TTexture> parent = ProxyParent(texture);
    if (parent)
    {
        if (parent == mApplied.boundTexture)
            return;
        mApplied.boundTexture = parent;
        CHECK(device->SetTexture(0, DeviceTexture(parent)));
        return;
    }
    // A plain texture is recorded as its own bound texture, so a later proxy cut from it also
    // skips the bind.
    mApplied.boundTexture = texture;
    CHECK(device->SetTexture(0, DeviceTexture(texture)));
}

bool TRendererImpl::ApplyBlendMode(int mode)
{
    if (!DxGetDevice())
        return false;
    using RS = GfxRenderState;
    // Alpha is written only when alphaWrite is exactly 1, while colour is written unless
    // colorWrite is exactly 0, so the unknown marker 2 allows colour writes but not alpha writes.
    const bool alphaWrite = mApplied.alphaWrite == 1;
    const bool colorWrite = mApplied.colorWrite != 0;
    // With alpha writes off, a source alpha weight of 0 and a destination weight of 1 leave the
    // target's alpha unchanged.
    const uint32_t alphaSrc = alphaWrite ? GFX_BLEND_ONE : GFX_BLEND_ZERO;
    const uint32_t alphaDest = alphaWrite ? GFX_BLEND_ZERO : GFX_BLEND_ONE;
    if (!colorWrite)
    {
        SetRenderStateCached(RS::SeparateAlphaBlendEnable, 1);
        SetRenderStateCached(RS::SrcBlendAlpha, alphaSrc);
        SetRenderStateCached(RS::DestBlendAlpha, alphaDest);
        SetRenderStateCached(RS::SrcBlend, GFX_BLEND_ZERO);
        SetRenderStateCached(RS::DestBlend, GFX_BLEND_ONE);
        SetRenderStateCached(RS::AlphaBlendEnable, 1);
    }
    // Plain modes turn separate alpha blending off, so the same factors apply to the alpha channel
    // as well.
    auto plain = [](uint32_t src, uint32_t dest)
    {
        SetRenderStateCached(RS::SeparateAlphaBlendEnable, 0);
        SetRenderStateCached(RS::SrcBlend, src);
        SetRenderStateCached(RS::DestBlend, dest);
        SetRenderStateCached(RS::AlphaBlendEnable, 1);
    };
    switch (mode)
    {
    case kBlendAlpha:
        plain(GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA);
        break;
    // Opaque turns blending off altogether.
    case kBlendOpaque:
        SetRenderStateCached(RS::SeparateAlphaBlendEnable, 0);
        SetRenderStateCached(RS::AlphaBlendEnable, 0);
        break;
    case kBlendAdditive:
        plain(GFX_BLEND_SRCALPHA, GFX_BLEND_ONE);
        break;
    case kBlendInverseColor:
        plain(GFX_BLEND_ZERO, GFX_BLEND_INVSRCCOLOR);
        break;
    case kBlendMultiply:
        plain(GFX_BLEND_ZERO, GFX_BLEND_SRCCOLOR);
        break;
    // Copy replaces colour with the source and handles alpha according to the write mask.
    case kBlendCopy:
        SetRenderStateCached(RS::SeparateAlphaBlendEnable, 1);
        SetRenderStateCached(RS::SrcBlend, GFX_BLEND_ONE);
        SetRenderStateCached(RS::DestBlend, GFX_BLEND_ZERO);
        SetRenderStateCached(RS::AlphaBlendEnable, 1);
        SetRenderStateCached(RS::SrcBlendAlpha, alphaSrc);
        SetRenderStateCached(RS::DestBlendAlpha, alphaDest);
        break;
    case kBlendAlphaAccumulate:
        // Two adapters blend the separate alpha wrongly; plain additive looks closest there.
        if (IsMirage3Adapter() || IsRadeon9600XtAdapter())
        {
            plain(GFX_BLEND_ONE, GFX_BLEND_ONE);
            break;
        }
        // Otherwise colour blends by source alpha when colour writes are on and is kept when they
        // are off. Alpha adds the source alpha onto the target when alpha writes are on, and is
        // kept otherwise.
        SetRenderStateCached(RS::SeparateAlphaBlendEnable, 1);
        SetRenderStateCached(RS::SrcBlend, colorWrite ? GFX_BLEND_SRCALPHA : GFX_BLEND_ZERO);
        SetRenderStateCached(RS::DestBlend, colorWrite ? GFX_BLEND_INVSRCALPHA : GFX_BLEND_ONE);
        SetRenderStateCached(RS::AlphaBlendEnable, 1);
        SetRenderStateCached(RS::SrcBlendAlpha, alphaWrite ? GFX_BLEND_ONE : GFX_BLEND_ZERO);
        SetRenderStateCached(RS::DestBlendAlpha, GFX_BLEND_ONE);
        break;
    default:
        // Unknown modes are logged but still reported as applied, so they are not retried on every
        // draw.
        DebugLog(TString::Format("Unknown blendMode %x", mode));
        break;
    }
    return true;
}

void TRendererImpl::ApplyTextureStages()
{
    using TS = GfxTextureStageState;
    // Stage 0 colour is the texture multiplied by the incoming colour. The texture factor is
    // white, so selecting it as alpha gives full alpha.
    SetRenderStateCached(GfxRenderState::TextureFactor, 0xFFFFFFFFu);
    SetTextureStageStateCached(0, TS::ColorArg1, GFX_TA_TEXTURE);
    SetTextureStageStateCached(0, TS::ColorArg2, GFX_TA_CURRENT);
    SetTextureStageStateCached(0, TS::ColorOp, GFX_TOP_MODULATE);
    // Opaque and inverse-colour take alpha 1 from the white factor, copy takes the texture's alpha
    // as it is, and every other mode multiplies texture and vertex alpha.
    switch (mApplied.blendMode)
    {
    case kBlendOpaque:
    case kBlendInverseColor:
        SetTextureStageStateCached(0, TS::AlphaArg1, GFX_TA_TFACTOR);
        SetTextureStageStateCached(0, TS::AlphaOp, GFX_TOP_SELECTARG1);
        break;
    case kBlendCopy:
        SetTextureStageStateCached(0, TS::AlphaArg1, GFX_TA_TEXTURE);
        SetTextureStageStateCached(0, TS::AlphaOp, GFX_TOP_SELECTARG1);
        break;
    default:
        SetTextureStageStateCached(0, TS::AlphaArg1, GFX_TA_TEXTURE);
        SetTextureStageStateCached(0, TS::AlphaOp, GFX_TOP_MODULATE);
        break;
    }
}

bool TRendererImpl::ApplyLights()
{
    GfxDevice* device = DxGetDevice();
    std::vector<TLight>& applied = mApplied.lights;
    const std::vector<TLight>& requested = mRequested.lights;
    // New applied slots are marked with ambient alpha -1, the same unknown marker that Invalidate
    // uses.
    while (applied.size() < requested.size())
    {
        applied.emplace_back();
        applied.back().ambient.a = -1.0f;
    }
    for (size_t i = 0; i < requested.size(); ++i)
    {
        if (requested[i] == applied[i])
            continue;
        // The record is updated before the device calls, so a light the device rejects is not
        // retried until its request changes.
        applied[i] = requested[i];
        const uint32_t index = static_cast<uint32_t>(i);
        if (!requested[i].enabled)
        {
            CHECK(device->LightEnable(index, false));
            continue;
        }
        // A failed enable ends the pass with false, and later lights wait for the next apply. A
        // failure in SetLight instead disables that one light.
        if (GfxFailed(CHECK(device->LightEnable(index, true))))
            return false;
        if (GfxFailed(CHECK(device->SetLight(index, ToGfx(requested[i])))))
            CHECK(device->LightEnable(index, false));
    }
    return true;
}

// ---- drawing --------------------------------------------------------------------------------

void TRendererImpl::SelectVertexKind(int32_t kind)
{
    GfxDevice* device = DxGetDevice();
    // Shaders are cleared so the fixed-function pipeline draws with the chosen vertex format.
    CHECK(device->SetPixelShader(nullptr));
    CHECK(device->SetVertexShader(nullptr));
    CHECK(device->SetFVF(GetVertexFormat(kind)));
}

int TRendererImpl::PrepareDraw(int32_t kind, int primitiveType, int count)
{
    ApplyRenderState();
    // These three kinds draw unlit; all other kinds are lit.
    if (kind == kColoredVertexKind || kind == k2dVertexKind || kind == kScreenVertexKind)
    {
        SetRenderStateCached(GfxRenderState::Lighting, 0);
        SelectVertexKind(kind);
    }
    else
    {
        SetRenderStateCached(GfxRenderState::Lighting, 1);
        const int32_t shade = mApplied.shadeMode;
        // Toon shading returns after PrepareToonShading without selecting the vertex kind here.
        if (shade == kShadeToon)
        {
            PrepareToonShading();
            return PrimitiveCount(primitiveType, count);
        }
        // Any shade value other than unknown, flat or Gouraud switches the fill mode to wireframe.
        if (shade != kShadeUnknown && shade != kShadeFlat && shade != kShadeGouraud)
            CHECK(DxGetDevice()->SetRenderState(GfxRenderState::FillMode, GFX_FILL_WIREFRAME));
        SelectVertexKind(kind);
    }
    return PrimitiveCount(primitiveType, count);
}

void TRendererImpl::DrawVertices(int primitiveType, const TVertexSet& set)
{
    GfxDevice* device = DxGetDevice();
    if (mDeviceLost || !device)
        return;
    int n = PrepareDraw(set.GetKind(), primitiveType, set.GetCount());
    // A zero or negative count, such as one vertex in a strip, draws nothing.
    if (n <= 0)
        return;
    GfxResult result = device->DrawPrimitiveUP(
        static_cast<GfxPrimitiveType>(primitiveType), static_cast<uint32_t>(n), set.GetVertices(),
        static_cast<uint32_t>(GetVertexStride(set.GetKind())));
    // Running out of video memory is logged rather than passed through CHECK.
    if (result == GFX_ERR_OUTOFVIDEOMEMORY)
        DebugLog("DrawVertices out of video memory");
    else
        CHECK(result);
    // After a wireframe-once draw, solid fill is restored and antialiased lines are turned off.
    if (mApplied.shadeMode == kShadeWireframeOnce)
    {
        CHECK(device->SetRenderState(GfxRenderState::FillMode, GFX_FILL_SOLID));
        CHECK(device->SetRenderState(GfxRenderState::AntialiasedLineEnable, 0));
    }
}

void TRendererImpl::DrawIndexedVertices(int primitiveType, const TVertexSet& set,
                                        const uint16_t* indices, int indexCount)
{
    GfxDevice* device = DxGetDevice();
    if (mDeviceLost || !device)
        return;
    // The primitive count comes from the index count, and the vertex range passed is the whole
    // set, starting at 0.
    int n = PrepareDraw(set.GetKind(), primitiveType, indexCount);
    if (n <= 0)
        return;
    CHECK(device->DrawIndexedPrimitiveUP(
        static_cast<GfxPrimitiveType>(primitiveType), 0, static_cast<uint32_t>(set.GetCount()),
        static_cast<uint32_t>(n), indices, GfxIndexFormat::Index16, set.GetVertices(),
        static_cast<uint32_t>(GetVertexStride(set.GetKind()))));
    if (mApplied.shadeMode == kShadeWireframeOnce)
    {
        CHECK(device->SetRenderState(GfxRenderState::FillMode, GFX_FILL_SOLID));
        CHECK(device->SetRenderState(GfxRenderState::AntialiasedLineEnable, 0));
    }
}

// ---- capabilities ---------------------------------------------------------------------------

bool TRendererImpl::RequiresSquareTextures() const
{
    const GfxCaps* caps = DxGetDeviceCaps();
    // Without device caps, the square and power-of-two checks answer false and the primitive limit
    // is 0.
    return caps && (caps->textureCaps & GFX_PTEXTURECAPS_SQUAREONLY) != 0;
}

bool TRendererImpl::RequiresPow2Textures() const
{
    const GfxCaps* caps = DxGetDeviceCaps();
    return caps && (caps->textureCaps & GFX_PTEXTURECAPS_POW2) != 0;
}

uint32_t TRendererImpl::GetMaxPrimitiveCount() const
{
    const GfxCaps* caps = DxGetDeviceCaps();
    return caps ? caps->maxPrimitiveCount : 0;
}

} // namespace TS50
