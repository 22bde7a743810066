// The drawing half of the fake device, as renderer tests use it: states kept and read back,
// CPU textures, the call log, and the faults a test injects (lost at BeginScene, out of video
// memory, refused viewports, restrictive caps).
#include "os/gfx/fake/GfxFakeDevice.h"
#include "os/gfx/fake/GfxFakeSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace TS50
{
namespace
{

// The fixture shares one fake world with the device; the test edits the world's description and
// reads its call log.
struct FakeDraw : testing::Test
{
    std::shared_ptr<GfxFakeWorld> world = std::make_shared<GfxFakeWorld>();
    std::unique_ptr<GfxDevice> device;

    // Builds the standard description with the given caps on the first adapter's Hal device type,
    // then creates a windowed 64 by 32 device with a D24S8 depth buffer. The log is then cleared
    // so it holds only the test's own calls.
    void Make(const GfxCaps& caps = GfxFakeDescription::StandardCaps())
    {
        world->description = GfxFakeDescription::Standard();
        world->description.adapters[0].caps[GfxDeviceType::Hal] = caps;
        auto system = world->CreateSystem(world);
        GfxPresentParameters p;
        p.backBufferWidth = 64;
        p.backBufferHeight = 32;
        p.backBufferFormat = GfxFormat::X8R8G8B8;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = GfxFormat::D24S8;
        ASSERT_EQ(system->CreateDevice(0, GfxDeviceType::Hal, nullptr,
                                       GFX_CREATE_HARDWARE_VERTEXPROCESSING, p, device),
                  GFX_OK);
        world->ClearCalls();
    }
    // The cast holds because Make creates every device through the fake system.
    GfxFakeDevice& Fake() { return *static_cast<GfxFakeDevice*>(device.get()); }
    // Matches a whole log entry exactly, anywhere in the log.
    bool Logged(const std::string& call) const
    {
        auto calls = world->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(FakeDraw, StatesPersistAndResetToDefaults)
{
    Make();
    uint32_t v = 0;
    // Before any Set call the device reports defaults: counter-clockwise culling, stage 0
    // modulating and stage 1 disabled.
    device->GetRenderState(GfxRenderState::CullMode, v);
    EXPECT_EQ(v, GFX_CULL_CCW);
    device->GetTextureStageState(0, GfxTextureStageState::ColorOp, v);
    EXPECT_EQ(v, GFX_TOP_MODULATE);
    device->GetTextureStageState(1, GfxTextureStageState::ColorOp, v);
    EXPECT_EQ(v, GFX_TOP_DISABLE);
    EXPECT_EQ(device->SetRenderState(GfxRenderState::AlphaRef, 7), GFX_OK);
    EXPECT_EQ(device->SetSamplerState(3, GfxSamplerState::AddressU, GFX_TADDRESS_MIRROR), GFX_OK);
    // Sampler 3 is accepted and sampler 4 refused.
    EXPECT_EQ(device->SetSamplerState(4, GfxSamplerState::AddressU, 1), GFX_ERR_INVALIDCALL);
    GfxMatrix world_;
    world_.m[3][0] = 5;
    device->SetTransform(GfxTransformState::World, world_);
    GfxLight light;
    light.direction = {0, 0, 1};
    ASSERT_EQ(device->SetLight(2, light), GFX_OK);
    // Each accepted call is logged as one line of text: its name followed by its arguments.
    EXPECT_TRUE(Logged("SetRenderState 24 7"));
    EXPECT_TRUE(Logged("SetLight 2 3"));

    GfxMatrix m;
    device->GetTransform(GfxTransformState::World, m);
    EXPECT_EQ(m, world_);
    device->GetRenderState(GfxRenderState::AlphaRef, v);
    EXPECT_EQ(v, 7u);
    device->GetSamplerState(3, GfxSamplerState::AddressU, v);
    EXPECT_EQ(v, GFX_TADDRESS_MIRROR);
    GfxLight got;
    ASSERT_EQ(device->GetLight(2, got), GFX_OK);
    EXPECT_EQ(got, light);
    // Light 1 was never set, so reading it is refused.
    EXPECT_EQ(device->GetLight(1, got), GFX_ERR_INVALIDCALL);

    GfxPresentParameters p;
    device->GetPresentParameters(p);
    // Reset with the device's own parameters returns every state to its default: AlphaRef goes
    // back to 0 and the world matrix to a default-constructed one.
    ASSERT_EQ(device->Reset(p), GFX_OK);
    device->GetRenderState(GfxRenderState::AlphaRef, v);
    EXPECT_EQ(v, 0u);
    device->GetTransform(GfxTransformState::World, m);
    EXPECT_EQ(m, GfxMatrix{});
}

TEST_F(FakeDraw, DrawsAreCheckedCountedAndSkippedWhileLost)
{
    GfxCaps caps = GfxFakeDescription::StandardCaps();
    // Limits the fake to 100 primitives per draw, so the draw of 101 below is refused.
    caps.maxPrimitiveCount = 100;
    Make(caps);
    float v[8 * 8] = {};
    // The accepted vertex format fixes the vertex size that strides are checked against: 32 passes
    // and 24 falls short. Format 0x1 is refused outright.
    ASSERT_EQ(device->SetFVF(0x112), GFX_OK);
    EXPECT_EQ(device->SetFVF(0x1), GFX_ERR_INVALIDCALL);
    ASSERT_EQ(device->BeginScene(), GFX_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 2, v, 32), GFX_OK);
    EXPECT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 2, v, 24),
              GFX_ERR_INVALIDCALL)
        << "stride below the vertex size";
    EXPECT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 101, v, 32),
              GFX_ERR_INVALIDCALL)
        << "above the maximum primitive count";
    const uint16_t indices[3] = {0, 1, 7};
    // With 7 vertices, index 7 is one past the last vertex. With 8 vertices it is the last one,
    // and the draw passes.
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(GfxPrimitiveType::TriangleList, 0, 7, 1, indices,
                                             GfxIndexFormat::Index16, v, 32),
              GFX_ERR_INVALIDCALL)
        << "an index past the vertices";
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(GfxPrimitiveType::TriangleList, 0, 8, 1, indices,
                                             GfxIndexFormat::Index16, v, 32),
              GFX_OK);
    // Only the two accepted draws are counted.
    EXPECT_EQ(Fake().DrawCount(), 2);
    EXPECT_TRUE(Logged("DrawPrimitiveUP 4 2"));
    ASSERT_EQ(device->EndScene(), GFX_OK);

    // A loss shows at BeginScene; draws are accepted and do nothing meanwhile.
    device->Faults().LoseNow(1);
    EXPECT_EQ(device->BeginScene(), GFX_ERR_DEVICELOST);
    EXPECT_EQ(device->DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 2, v, 32), GFX_OK);
    // The draw made while lost returned GFX_OK but left the count at 2.
    EXPECT_EQ(Fake().DrawCount(), 2);
}

TEST_F(FakeDraw, TexturesFollowCapsPoolsAndInjectedFailures)
{
    GfxCaps caps = GfxFakeDescription::StandardCaps();
    // Power-of-two and square-only caps: 100 by 100 fails the first rule and 128 by 64 the second.
    caps.textureCaps = GFX_PTEXTURECAPS_POW2 | GFX_PTEXTURECAPS_SQUAREONLY;
    Make(caps);
    std::shared_ptr<GfxTexture> t;
    EXPECT_EQ(device->CreateTexture(100, 100, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, t),
              GFX_ERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(128, 64, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, t),
              GFX_ERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(64, 64, 1, GFX_USAGE_RENDERTARGET, GfxFormat::A8R8G8B8,
                                    GfxPool::Managed, t),
              GFX_ERR_INVALIDCALL)
        << "render targets live in the default pool";
    // The injected failure hits only the next create; the one after it succeeds.
    device->Faults().FailNextResources(GFX_ERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device->CreateTexture(64, 64, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, t),
              GFX_ERR_OUTOFVIDEOMEMORY);
    // Asking for zero levels gives the full chain from 64 down to 1, which is seven levels. Level
    // 2 is 64 / 4 = 16 wide.
    ASSERT_EQ(device->CreateTexture(64, 64, 0, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, t),
              GFX_OK);
    EXPECT_EQ(t->GetLevelCount(), 7u);
    GfxSurfaceDesc desc;
    ASSERT_EQ(t->GetLevelDesc(2, desc), GFX_OK);
    EXPECT_EQ(desc.width, 16u);

    // Scratch textures lock but never bind; cube faces lock one by one.
    std::shared_ptr<GfxTexture> scratch, cube;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Scratch, scratch),
              GFX_OK);
    EXPECT_EQ(device->SetTexture(0, scratch.get()), GFX_ERR_INVALIDCALL);
    ASSERT_EQ(device->CreateCubeTexture(16, 1, 0, GfxFormat::X8R8G8B8, GfxPool::Managed, cube),
              GFX_OK);
    GfxLockedRect locked;
    // A cube face locks by naming the face and level, and is unlocked the same way.
    ASSERT_EQ(cube->LockRect(GfxCubeFace::NegativeY, 0, locked, nullptr, 0), GFX_OK);
    EXPECT_EQ(cube->LockRect(0, locked, nullptr, 0), GFX_ERR_INVALIDCALL) << "not a 2D texture";
    EXPECT_EQ(cube->UnlockRect(GfxCubeFace::NegativeY, 0), GFX_OK);
}

TEST_F(FakeDraw, TargetsViewportsClearsAndReadBack)
{
    Make();
    std::shared_ptr<GfxTexture> target;
    ASSERT_EQ(device->CreateTexture(16, 8, 1, GFX_USAGE_RENDERTARGET, GfxFormat::A8R8G8B8,
                                    GfxPool::Default, target),
              GFX_OK);
    std::shared_ptr<GfxSurface> level, backBuffer;
    target->GetSurfaceLevel(0, level);
    ASSERT_EQ(device->GetRenderTarget(0, backBuffer), GFX_OK);
    device->SetViewport({2, 2, 10, 10, 0, 1});
    // Setting a target resets the viewport to the whole target, 16 by 8, replacing the earlier 10
    // by 10 viewport at (2, 2).
    ASSERT_EQ(device->SetRenderTarget(0, level.get()), GFX_OK);
    GfxViewport vp;
    device->GetViewport(vp);
    EXPECT_EQ(vp, (GfxViewport{0, 0, 16, 8, 0, 1}));
    // A viewport one row taller than the target is refused.
    EXPECT_EQ(device->SetViewport({0, 0, 16, 9, 0, 1}), GFX_ERR_INVALIDCALL);
    // One injected refusal rejects one valid viewport; the same call then passes.
    device->Faults().RefuseNextViewports(1);
    EXPECT_EQ(device->SetViewport({0, 0, 8, 8, 0, 1}), GFX_ERR_INVALIDCALL);
    EXPECT_EQ(device->SetViewport({0, 0, 8, 8, 0, 1}), GFX_OK);
    // The clear fills only the 8 by 8 viewport with that colour value.
    ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0x80FF0000, 1, 0), GFX_OK);

    std::shared_ptr<GfxSurface> copy;
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(16, 8, GfxFormat::A8R8G8B8, GfxPool::SystemMem, copy),
        GFX_OK);
    // Copies the target into a system-memory surface so its pixels can be read on the CPU.
    ASSERT_EQ(device->GetRenderTargetData(level.get(), copy.get()), GFX_OK);
    GfxLockedRect locked;
    ASSERT_EQ(copy->LockRect(locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
    uint32_t inside = 0, outside = 0;
    std::memcpy(&inside, locked.bits, 4);
    // At 4 bytes per pixel, byte 32 is pixel 8 of the first row, just past the 8-wide viewport, so
    // it is still 0.
    std::memcpy(&outside, static_cast<uint8_t*>(locked.bits) + 8 * 4, 4);
    EXPECT_EQ(inside, 0x80FF0000u);
    EXPECT_EQ(outside, 0u);
    copy->UnlockRect();

    // Reset refuses while video-memory objects are still held, as the device it mirrors does.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer.get()), GFX_OK);
    GfxPresentParameters p;
    device->GetPresentParameters(p);
    EXPECT_EQ(device->Reset(p), GFX_ERR_INVALIDCALL);
    // Dropping the level and the texture still leaves the back-buffer reference taken from
    // GetRenderTarget.
    level.reset();
    target.reset();
    EXPECT_EQ(device->Reset(p), GFX_ERR_INVALIDCALL) << "the back buffer is still held";
    backBuffer.reset();
    EXPECT_EQ(device->Reset(p), GFX_OK);
}

TEST_F(FakeDraw, QueriesShadersAndCursorFromASurface)
{
    Make();
    std::shared_ptr<GfxQuery> query;
    // The query is unavailable while the description says so. Changing the shared description
    // after the device exists is enough for the next create to succeed.
    EXPECT_EQ(device->CreateQuery(GfxQueryType::ResourceManager, query), GFX_ERR_NOTAVAILABLE);
    world->description.resourceQueriesAvailable = true;
    ASSERT_EQ(device->CreateQuery(GfxQueryType::ResourceManager, query), GFX_OK);
    uint8_t data[GFX_RESOURCEMANAGER_BYTES];
    ASSERT_EQ(query->Issue(GFX_ISSUE_END), GFX_OK);
    // The first flushing read reports not ready with GFX_FALSE; the second returns the data.
    EXPECT_EQ(query->GetData(data, sizeof data, GFX_GETDATA_FLUSH), GFX_FALSE);
    EXPECT_EQ(query->GetData(data, sizeof data, GFX_GETDATA_FLUSH), GFX_OK);

    // The device keeps what is set, so the caller may drop its own references at once.
    std::shared_ptr<GfxVertexShader> vs;
    std::shared_ptr<GfxVertexDeclaration> decl;
    ASSERT_EQ(device->CreateVertexShader("void main() {}", vs), GFX_OK);
    const GfxVertexElement elements[] = {{0, 0, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_POSITION, 0},
                                         {0, 12, GFX_DECLTYPE_FLOAT3, 0, GFX_DECLUSAGE_NORMAL, 0},
                                         {0, 24, GFX_DECLTYPE_FLOAT2, 0, GFX_DECLUSAGE_TEXCOORD, 0},
                                         GFX_DECL_END};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, decl), GFX_OK);
    // A FLOAT3 takes 12 bytes and a FLOAT2 8, so the last element ends at 24 + 8 = 32.
    EXPECT_EQ(decl->Layout().stride, 32u);
    ASSERT_EQ(device->SetVertexShader(vs.get()), GFX_OK);
    ASSERT_EQ(device->SetVertexDeclaration(decl.get()), GFX_OK);
    std::weak_ptr<GfxVertexShader> weak = vs;
    vs.reset();
    // The device's own reference keeps the shader alive after the test drops its reference.
    // Unbinding it releases the last one.
    EXPECT_FALSE(weak.expired());
    device->SetVertexShader(nullptr);
    EXPECT_TRUE(weak.expired());
    const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(device->SetVertexShaderConstantF(30, c, 2), GFX_OK);
    // Two registers from 30 cover registers 30 and 31. From 31 they would reach register 32, which
    // is out of range, so the call is refused.
    EXPECT_EQ(device->SetVertexShaderConstantF(31, c, 2), GFX_ERR_INVALIDCALL);

    std::shared_ptr<GfxTexture> image;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, image),
              GFX_OK);
    GfxLockedRect locked;
    // Writes one known pixel into level 0 of the texture so the cursor image can be checked
    // against it.
    image->LockRect(0, locked, nullptr, 0);
    const uint32_t first = 0xFF112233;
    std::memcpy(locked.bits, &first, 4);
    image->UnlockRect(0);
    std::shared_ptr<GfxSurface> level;
    image->GetSurfaceLevel(0, level);
    ASSERT_EQ(device->SetCursorProperties(3, 4, level.get()), GFX_OK);
    EXPECT_EQ(Fake().CursorHotX(), 3u);
    // The cursor keeps hotspot x 3, and its first pixel matches the one written into the texture,
    // so its image came from that surface.
    EXPECT_EQ(Fake().CursorFirstPixel(), first);
}

} // namespace
} // namespace TS50
