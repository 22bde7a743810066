// The toon-shading pass: lit vertices drawn by the toon shader pair. Each pixel's normal is
// normalised through a cube map, compared with the light's direction, and the result picks a
// texel of the ramp texture, which turns smooth lighting into bands.

#include "core/render/TRendererImpl.h"

#include "core/platform/device/TDxState.h"
#include "core/render/DeviceStateCache.h"
#include "core/render/PixelConversion.h"
#include "core/render/RenderTextures.h"
#include "core/render/RendererCheck.h"
#include "core/render/TDxTextureData.h"
#include "os/gfx/GfxToonShaders.h"

#include <vector>

namespace TS50
{

namespace
{

constexpr uint32_t kCubeEdge = 128;
constexpr uint32_t kCubeFaces = 6;

// The unit vector from the cube's centre through the centre of texel (x, y) of a face, faces
// in the device's order (+X, -X, +Y, -Y, +Z, -Z) and orientation (row 0 at the top).
TVec3 CubeTexelDirection(uint32_t face, uint32_t x, uint32_t y)
{
    const float u = 2.0f * (float(x) + 0.5f) / float(kCubeEdge) - 1.0f;
    const float v = 2.0f * (float(y) + 0.5f) / float(kCubeEdge) - 1.0f;
    static constexpr float kAxes[kCubeFaces][3][3] = {
        // Per face, the direction's x, y and z, each as the weights of u, v and 1.
        {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},  // +X: (1, -v, -u)
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},  // -X: (-1, -v, u)
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // +Y: (u, 1, v)
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  // -Y: (u, -1, -v)
        {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // +Z: (u, -v, 1)
        {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, // -Z: (-u, -v, -1)
    };
    const auto& a = kAxes[face];
    TVec3 d(a[0][0] * u + a[0][1] * v + a[0][2], a[1][0] * u + a[1][1] * v + a[1][2],
            a[2][0] * u + a[2][1] * v + a[2][2]);
    d.Normalize();
    return d;
}

// A direction as an opaque colour: each component c from -1..1 to 126.5 x (c + 1), so that
// the shader's expansion (x 2 - 1) gives it back.
uint32_t EncodeDirection(const TVec3& d)
{
    auto byte = [](float c) { return uint32_t(126.5f * (c + 1.0f)); };
    return 0xFF000000u | byte(d.x) << 16 | byte(d.y) << 8 | byte(d.z);
}

// The device texture a texture binds (a proxy's parent's); null for none or the null texture.
GfxTexture* StageTexture(const std::shared_ptr<TTexture>& texture)
{
    if (!texture || texture == NullTexture())
        return nullptr;
    LoadIfNeeded(texture);
    const std::shared_ptr<TTexture> parent = ProxyParent(texture);
    return DeviceTexture(parent ? parent : texture);
}

void SetConstants(GfxDevice& device, bool vertex, uint32_t start, const TVec4* rows, uint32_t count)
{
    std::vector<float> data;
    for (uint32_t i = 0; i < count; ++i)
        data.insert(data.end(), {rows[i].x, rows[i].y, rows[i].z, rows[i].w});
    if (vertex)
        CHECK(device.SetVertexShaderConstantF(start, data.data(), count));
    else
        CHECK(device.SetPixelShaderConstantF(start, data.data(), count));
}

// The lit vertex: position, normal, texture coordinates.
constexpr GfxVertexElement kLitDeclaration[] = {
    {0, 0, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_POSITION, 0},
    {0, 12, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_NORMAL, 0},
    {0, 24, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_TEXCOORD, 0},
    GFX_DECL_END,
};

} // namespace

void TRendererImpl::CreateToonCubeMap()
{
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    std::shared_ptr<GfxTexture> cube;
    if (GfxFailed(CHECK(device->CreateCubeTexture(
            kCubeEdge, 1, 0, TDxTextureData::GetOpaqueFormat(), GfxPool::Managed, cube))) ||
        !cube)
        return;
    GfxSurfaceDesc level;
    CHECK(cube->GetLevelDesc(0, level));
    std::vector<uint32_t> pixels(kCubeEdge * kCubeEdge);
    for (uint32_t face = 0; face < kCubeFaces; ++face)
    {
        for (uint32_t y = 0; y < kCubeEdge; ++y)
            for (uint32_t x = 0; x < kCubeEdge; ++x)
                pixels[y * kCubeEdge + x] = EncodeDirection(CubeTexelDirection(face, x, y));
        GfxLockedRect locked;
        if (GfxFailed(CHECK(cube->LockRect(GfxCubeFace(face), 0, locked, nullptr, 0))))
            continue;
        ConvertPixels(locked, level, kCubeEdge, kCubeEdge, false, pixels.data());
        CHECK(cube->UnlockRect(GfxCubeFace(face), 0));
    }
    mCubeMap = cube;
}

void TRendererImpl::SetShaders(const char* pixelProgram, const char* vertexProgram)
{
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    std::shared_ptr<GfxPixelShader> pixel;
    if (GfxSucceeded(CHECK(device->CreatePixelShader(pixelProgram, pixel))))
        CHECK(device->SetPixelShader(pixel.get()));
    std::shared_ptr<GfxVertexShader> vertex;
    if (GfxSucceeded(CHECK(device->CreateVertexShader(vertexProgram, vertex))))
        CHECK(device->SetVertexShader(vertex.get()));
}

void TRendererImpl::PrepareToonShading()
{
    GfxDevice* device = DxGetDevice();
    if (!device)
        return;
    SetShaders(kGfxToonPixelShader, kGfxToonVertexShader);
    const uint32_t filter = mRequested.textureFilter == 1 ? GFX_TEXF_LINEAR : GFX_TEXF_POINT;
    for (GfxSamplerState state :
         {GfxSamplerState::MagFilter, GfxSamplerState::MinFilter, GfxSamplerState::MipFilter})
        SetSamplerStateCached(0, state, filter);
    SetToonConstants(*device);
    std::shared_ptr<GfxVertexDeclaration> declaration;
    if (GfxSucceeded(CHECK(device->CreateVertexDeclaration(kLitDeclaration, declaration))))
        CHECK(device->SetVertexDeclaration(declaration.get()));
    BindToonStages(*device);
}

void TRendererImpl::SetToonConstants(GfxDevice& device)
{
    TMat4 world, view, projection;
    GetWorldMatrix(&world);
    GetViewMatrix(&view);
    GetProjectionMatrix(&projection);
    // Registers hold columns: the shader dots the position with each.
    const TMat4 toClip = (world * view * projection).Transpose();
    SetConstants(device, true, 0, toClip.m, 4);
    // Normals go by the inverse world matrix's rows (its transpose's columns).
    const TMat4 normals = world.Inverse();
    SetConstants(device, true, 4, normals.m, 3);

    // The first light that is on lights the pass; without one it is black.
    TVec4 toLight[2];
    TVec4 lightColour;
    for (const TLight& light : mRequested.lights)
    {
        if (!light.enabled)
            continue;
        toLight[0] = toLight[1] =
            TVec4(-light.direction.x, -light.direction.y, -light.direction.z, 1.0f);
        lightColour = TVec4(light.diffuse.r, light.diffuse.g, light.diffuse.b, light.diffuse.a);
        break;
    }
    SetConstants(device, true, 7, toLight, 2);
    const TColor& diffuse = mRequested.material.diffuse;
    const TVec4 pixel[2] = {TVec4(diffuse.r, diffuse.g, diffuse.b, 0.4f), lightColour};
    SetConstants(device, false, 2, pixel, 2);
}

void TRendererImpl::BindToonStages(GfxDevice& device)
{
    using TS = GfxTextureStageState;
    SetTextureStageStateCached(3, TS::ColorArg1, GFX_TA_CURRENT);
    SetTextureStageStateCached(3, TS::ColorOp, GFX_TOP_MODULATE);
    SetTextureStageStateCached(3, TS::ColorArg2, GFX_TA_TEXTURE);
    SetTextureStageStateCached(3, TS::AlphaArg1, GFX_TA_TEXTURE);
    SetTextureStageStateCached(3, TS::AlphaOp, GFX_TOP_SELECTARG1);
    SetSamplerStateCached(3, GfxSamplerState::AddressU, GFX_TADDRESS_WRAP);
    SetSamplerStateCached(3, GfxSamplerState::AddressV, GFX_TADDRESS_WRAP);
    for (GfxSamplerState state :
         {GfxSamplerState::MinFilter, GfxSamplerState::MagFilter, GfxSamplerState::MipFilter})
        SetSamplerStateCached(3, state, GFX_TEXF_LINEAR);

    if (GfxTexture* colour = StageTexture(mRequested.texture))
        CHECK(device.SetTexture(3, colour));
    if (GfxTexture* ramp = StageTexture(mRequested.rampTexture))
        CHECK(device.SetTexture(2, ramp));
    // Without a cube map stage 0 draws without a texture.
    CHECK(device.SetTexture(0, mCubeMap.get()));
    // Stage 0 no longer holds what the applied record says: the next ordinary draw binds its
    // texture again, also when it asks for the same one.
    mApplied.texture = NullTexture();
    mApplied.boundTexture = NullTexture();
}

} // namespace TS50
