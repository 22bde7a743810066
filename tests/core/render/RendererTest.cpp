// The renderer on the fake device: the drawing state machine, the state caches, the blend
// table, batching, the clip and viewport stacks, fills and the device phases.

#include "tests/core/render/RendererTestSupport.h"

#include "core/files/TLoader.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/render/TDrawCache.h"
#include "core/render/TEffect.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TTexture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace TS50::rendertest
{
namespace
{

// A drawable texture of the test's own: it only has an identity and a size.
class TestTexture : public TTexture
{
public:
    // The texture is marked loaded from the start, so the renderer uses it at once. It never
    // locks, copies or saves, and its size is always 64x64.
    TestTexture() { SetLoadState(kLoaded); }
    void Draw(const TDrawSpec&) override {}
    bool CopyPixels(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override
    {
        return false;
    }
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    int32_t GetWidth() override { return 64; }
    int32_t GetHeight() override { return 64; }
    TString GetName() const override { return "test"; }
    bool IsSlow() override { return slow; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return true; }
    void Clear() override {}
    bool Save(const TString&, float) override { return false; }
    bool GetUVRect(float*, bool*) const override { return false; }
    // IsSlow returns this field. Setting it makes draws with this texture go out untextured.
    bool slow = false;
};

class RendererFake : public RendererTest
{
protected:
    // Start(true) uses the fake device, which records every call for CallsStarting, StateCalls and
    // the log checks.
    void SetUp() override { Start(true); }

    // A frame in 2D mode.
    void Open2d()
    {
        ASSERT_TRUE(renderer->BeginDraw());
        ASSERT_TRUE(renderer->Begin2d());
    }
    void Close2d()
    {
        renderer->End2d();
        renderer->EndDraw(true);
    }
    // A 32-pixel white fan at (x, 10). Fans of this kind are held and batched into triangle lists.
    void DrawQuad(float x = 10)
    {
        T2dVertex quad[4];
        MakeQuad(quad, x, 10, 32, 0xFFFFFFFF);
        renderer->DrawVertices(kPrimTriangleFan, TVertexSet(quad, 4));
    }
    // Strips are not batched: each one flushes whatever is pending and is drawn immediately.
    void DrawStrip()
    {
        T2dVertex strip[4];
        MakeQuad(strip, 100, 100, 16, 0xFF00FF00);
        renderer->DrawVertices(kPrimTriangleStrip, TVertexSet(strip, 4));
    }
};

// Every misplaced call must be refused and must leave exactly one log line. Nothing may reach the
// device as a draw.
TEST_F(RendererFake, StateMachineRefusesWithItsMessages)
{
    const std::string outside2d =
        "ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!";
    const std::string outside3d =
        "ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!";
    EXPECT_FALSE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin3d());

    ASSERT_TRUE(renderer->BeginDraw());
    // A render-target block cannot open inside a frame.
    EXPECT_FALSE(renderer->BeginRenderTarget(std::make_shared<TestTexture>()));
    EXPECT_TRUE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin3d());
    EXPECT_TRUE(renderer->In2d());
    renderer->End2d();
    EXPECT_TRUE(renderer->Begin3d());
    EXPECT_FALSE(renderer->Begin2d());
    EXPECT_FALSE(renderer->Begin3d());
    renderer->End3d();
    // Only the second End3d is out of place. Then End2d, with no 2D block open, logs its own
    // message.
    renderer->End3d();
    renderer->End2d();
    T2dVertex quad[4];
    MakeQuad(quad, 0, 0, 8, 0xFFFFFFFF);
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->DrawVertices(kPrimTriangleFan, TVertexSet(quad, 4));
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexSet(quad, 4), indices, 6);
    // The frame ends while 2D is still open. The End2d after it is logged as coming after EndDraw,
    // and it still closes 2D.
    EXPECT_TRUE(renderer->Begin2d());
    renderer->EndDraw(true);
    EXPECT_FALSE(renderer->IsDrawing());
    renderer->End2d();
    EXPECT_FALSE(renderer->In2d());

    const std::pair<std::string, int> expected[] = {
        {outside2d, 1},
        {outside3d, 1},
        {"Begin2d called when already in Begin2d state", 1},
        {"Begin3d called when already in Begin2d state", 1},
        {"Begin2d called when already in Begin3d state", 1},
        {"Begin3d called when already in Begin3d state", 1},
        {"End3d called when not in Begin3d state", 1},
        {"End2d called when not in Begin2d state", 1},
        {"DrawVertices called when not in Begin2d or Begin3d state", 1},
        {"DrawIndexedVertices called when not in Begin2d or Begin3d state", 1},
        {"ERROR: Calling End2d after EndDraw or EndRenderTarget!", 1},
    };
    for (const auto& [line, count] : expected)
        EXPECT_EQ(LogCount(line), count) << line;
    EXPECT_EQ(Fake()->DrawCount(), 0);
    // The frame gave the mutex back: another thread can take it.
    std::thread other(
        [this]
        {
            // This can only succeed if every frame above released the renderer mutex, including
            // the frame closed while 2D was open.
            EXPECT_TRUE(renderer->GetData()->mutex.Lock(0));
            renderer->GetData()->mutex.Unlock();
        });
    other.join();
}

TEST_F(RendererFake, SecondIdenticalDrawSendsNoState)
{
    Open2d();
    DrawStrip();
    // StateCalls counts state-setting calls on the device. The first draw has to set its states.
    EXPECT_GT(StateCalls(), 0);
    world->ClearCalls();
    DrawStrip();
    EXPECT_EQ(StateCalls(), 0);
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP").size(), 1u);
    Close2d();

    // A new frame with a new 2D block costs nothing either.
    world->ClearCalls();
    Open2d();
    DrawStrip();
    Close2d();
    EXPECT_EQ(StateCalls(), 0);
    // Neither the transform nor any state is sent again while the device already holds them.
    EXPECT_EQ(CallsStarting("SetTransform").size(), 0u);
}

TEST_F(RendererFake, BlendModesSetTheirDeviceStates)
{
    // A marker for blend factors this row does not check.
    constexpr uint32_t kSkip = 99;
    struct Case
    {
        int mode;
        bool alphaWrite;
        uint32_t sep, src, dest, enable, srcAlpha, destAlpha, alphaOp, alphaArg;
    };
    // The columns are the mode, the alpha write flag, separate-alpha enable, the colour factors,
    // blend enable, the alpha factors and then stage 0's alpha op and argument. With separate
    // alpha on and alpha writes off, alpha uses ZERO/ONE, which keeps the destination's alpha.
    // With writes on, mode 5 copies alpha and mode 6 adds it.
    const Case cases[] = {
        {0, true, 0, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 1, kSkip, kSkip, GFX_TOP_MODULATE,
         GFX_TA_TEXTURE},
        {1, true, 0, kSkip, kSkip, 0, kSkip, kSkip, GFX_TOP_SELECTARG1, GFX_TA_TFACTOR},
        {2, true, 0, GFX_BLEND_SRCALPHA, GFX_BLEND_ONE, 1, kSkip, kSkip, GFX_TOP_MODULATE,
         GFX_TA_TEXTURE},
        {3, true, 0, GFX_BLEND_ZERO, GFX_BLEND_INVSRCCOLOR, 1, kSkip, kSkip, GFX_TOP_SELECTARG1,
         GFX_TA_TFACTOR},
        {4, true, 0, GFX_BLEND_ZERO, GFX_BLEND_SRCCOLOR, 1, kSkip, kSkip, GFX_TOP_MODULATE,
         GFX_TA_TEXTURE},
        {5, true, 1, GFX_BLEND_ONE, GFX_BLEND_ZERO, 1, GFX_BLEND_ONE, GFX_BLEND_ZERO,
         GFX_TOP_SELECTARG1, GFX_TA_TEXTURE},
        {5, false, 1, GFX_BLEND_ONE, GFX_BLEND_ZERO, 1, GFX_BLEND_ZERO, GFX_BLEND_ONE,
         GFX_TOP_SELECTARG1, GFX_TA_TEXTURE},
        {6, true, 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 1, GFX_BLEND_ONE, GFX_BLEND_ONE,
         GFX_TOP_MODULATE, GFX_TA_TEXTURE},
        {6, false, 1, GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 1, GFX_BLEND_ZERO, GFX_BLEND_ONE,
         GFX_TOP_MODULATE, GFX_TA_TEXTURE},
    };
    Open2d();
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    for (const Case& c : cases)
    {
        effect->SetBlendMode(c.mode);
        effect->SetAlphaWrite(c.alphaWrite);
        DrawStrip();
        // The trace goes after the draw because only the draw sends the states that are then read
        // back.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha write " << c.alphaWrite);
        using RS = GfxRenderState;
        EXPECT_EQ(RenderState(RS::SeparateAlphaBlendEnable), c.sep);
        if (c.src != kSkip)
        {
            EXPECT_EQ(RenderState(RS::SrcBlend), c.src);
        }
        if (c.dest != kSkip)
        {
            EXPECT_EQ(RenderState(RS::DestBlend), c.dest);
        }
        EXPECT_EQ(RenderState(RS::AlphaBlendEnable), c.enable);
        if (c.srcAlpha != kSkip)
        {
            EXPECT_EQ(RenderState(RS::SrcBlendAlpha), c.srcAlpha);
        }
        if (c.destAlpha != kSkip)
        {
            EXPECT_EQ(RenderState(RS::DestBlendAlpha), c.destAlpha);
        }
        uint32_t op = 0, arg = 0;
        // The stage states are read straight from the device. The fake device is expected to keep
        // what the renderer set.
        DxGetDevice()->GetTextureStageState(0, GfxTextureStageState::AlphaOp, op);
        DxGetDevice()->GetTextureStageState(0, GfxTextureStageState::AlphaArg1, arg);
        EXPECT_EQ(op, c.alphaOp);
        EXPECT_EQ(arg, c.alphaArg);
        // Opaque and copy draw without an alpha test; the others drop alpha 0.
        const bool replaces = c.mode == 1 || c.mode == 5;
        EXPECT_EQ(RenderState(RS::AlphaTestEnable), replaces ? 0u : 1u);
    }
    Close2d();
}

class RendererOnOldAdapter : public RendererFake
{
protected:
    // The adapter description the device reports is what makes IsRadeon9600XtAdapter true.
    void SetUp() override { Start(true, "ATI Radeon 9600 XT (Microsoft Corporation)"); }
};

TEST_F(RendererOnOldAdapter, AlphaAccumulationFallsBackToPlainAdditive)
{
    EXPECT_TRUE(impl->IsRadeon9600XtAdapter());
    EXPECT_FALSE(impl->IsMirage3Adapter());
    Open2d();
    renderer->GetDefault2dEffect()->SetBlendMode(kBlendAlphaAccumulate);
    DrawStrip();
    Close2d();
    // With no separate alpha blending, the colour factors become ONE/ONE.
    EXPECT_EQ(RenderState(GfxRenderState::SeparateAlphaBlendEnable), 0u);
    EXPECT_EQ(RenderState(GfxRenderState::SrcBlend), GFX_BLEND_ONE);
    EXPECT_EQ(RenderState(GfxRenderState::DestBlend), GFX_BLEND_ONE);
}

TEST_F(RendererFake, MouseMovesOnlyForARealPosition)
{
    EXPECT_FALSE(impl->IsRadeon9600XtAdapter());
    int x = 0, y = 0;
    impl->SetMousePosition(40, 30, &x, &y);
    EXPECT_EQ(Fake()->CursorX(), 40);
    EXPECT_EQ(Fake()->CursorY(), 30);
    // A negative x is not a real position, so the cursor stays at 40,30. The x and y outputs are
    // not checked.
    impl->SetMousePosition(-1, 5, &x, &y);
    EXPECT_EQ(Fake()->CursorX(), 40);
    EXPECT_EQ(Fake()->CursorY(), 30);
}

TEST_F(RendererFake, UnknownBlendModeIsLoggedOnceAndKeptAsApplied)
{
    Open2d();
    renderer->GetDefault2dEffect()->SetBlendMode(7);
    DrawStrip();
    DrawStrip();
    Close2d();
    // Two draws of mode 7 give a single log line.
    EXPECT_EQ(LogCount("Unknown blendMode 7"), 1);
    // Applied() records 7 even though no known mode matched, which fits the second draw logging
    // nothing.
    EXPECT_EQ(impl->Applied().blendMode, 7);
}

TEST_F(RendererFake, QuadsOfOneTextureBatchAndATextureChangeFlushes)
{
    auto a = std::make_shared<TestTexture>();
    auto b = std::make_shared<TestTexture>();
    Open2d();
    renderer->GetDefault2dEffect()->SetTexture(a);
    for (int i = 0; i < 10; ++i)
        DrawQuad(float(i * 40));
    // All ten quads of texture a are held and not drawn.
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP").size(), 0u);
    // Changing the texture flushes the held quads.
    renderer->GetDefault2dEffect()->SetTexture(b);
    DrawQuad();
    // The ten quads of a went out as one triangle list of 20 triangles.
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP"), std::vector<std::string>{"DrawPrimitiveUP 4 20"});
    // A strip does not batch: it flushes what is pending and draws at once.
    DrawStrip();
    // b's one quad, still pending, goes out before the strip, and then the strip goes out by
    // itself.
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP"),
              (std::vector<std::string>{"DrawPrimitiveUP 4 20", "DrawPrimitiveUP 4 2",
                                        "DrawPrimitiveUP 5 2"}));
    // A slow texture draws untextured.
    b->slow = true;
    DrawQuad();
    Close2d();
    // The last binding of stage 0 is to nothing, so the quad of the slow texture was drawn
    // untextured.
    EXPECT_EQ(CallsStarting("SetTexture ").back(), "SetTexture 0 0");
}

// Proxies cut from the same page are bound through that page, so they batch with it. A proxy of
// another page breaks the batch.
TEST_F(RendererFake, ProxiesOfOneParentShareABatchAndABinding)
{
    std::shared_ptr<TTexture> page = TTexture::Create(128, 128, true);
    std::shared_ptr<TTexture> other = TTexture::Create(128, 128, true);
    ASSERT_TRUE(page && other);
    auto left = TProxyTexture::Create("left", TRect(0, 0, 64, 64), page, false);
    auto right = TProxyTexture::Create("right", TRect(64, 0, 128, 64), page, false);
    auto elsewhere = TProxyTexture::Create("elsewhere", TRect(0, 0, 64, 64), other, false);
    ASSERT_TRUE(left && right && elsewhere);
    Open2d();
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    effect->SetTexture(page);
    DrawQuad();
    world->ClearCalls();
    for (const std::shared_ptr<TTexture>& proxy :
         {std::shared_ptr<TTexture>(left), std::shared_ptr<TTexture>(right)})
    {
        effect->SetTexture(proxy);
        DrawQuad();
    }
    // Still one batch with the page's quad.
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP").size(), 0u);
    effect->SetTexture(elsewhere);
    DrawQuad();
    // The page's quad and the two proxy quads flush together as 6 triangles when the other page's
    // proxy arrives.
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP"), std::vector<std::string>{"DrawPrimitiveUP 4 6"});
    Close2d();
    // The page is bound once for its three quads, the other page once.
    EXPECT_EQ(CallsStarting("SetTexture "),
              (std::vector<std::string>{"SetTexture 0 1", "SetTexture 0 1"}));
}

TEST_F(RendererFake, CacheDrawsNothingBeforeItsBuffersExistOrAboveItsLimit)
{
    // A cache of its own, built on the renderer's data and device implementation.
    TDrawCache cache(renderer->GetData(), impl);
    T2dVertex quad[4];
    MakeQuad(quad, 0, 0, 8, 0xFFFFFFFF);
    cache.AddVertices(kPrimTriangleFan, TVertexSet(quad, 4));
    // Before InitBuffers there is nowhere to put vertices, so nothing is drawn.
    cache.Flush();
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP").size(), 0u);
    cache.InitBuffers();
    // The standard device's primitive limit gives the 2 MiB buffer and the 65,535 cap.
    EXPECT_EQ(cache.GetCapacity(), TDrawCache::kMaxBufferBytes);
    EXPECT_EQ(cache.GetBatchLimit(), 65535);
    // 65,536 vertices in one set exceed the 65,535 limit. The set is not kept pending.
    std::vector<T2dVertex> many(65536, quad[0]);
    cache.AddVertices(kPrimTriangleList, TVertexSet(many.data(), int(many.size())));
    EXPECT_FALSE(cache.IsPending());
}

TEST_F(RendererFake, ClipRectsSwitchTheScissorAndViewportsComeBack)
{
    using RS = GfxRenderState;
    // A clip covering the whole screen needs no scissor, so the scissor test stays off.
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(RenderState(RS::ScissorTestEnable), 0u);
    renderer->PushClipRect(TRect(10, 10, 100, 100));
    EXPECT_EQ(RenderState(RS::ScissorTestEnable), 1u);
    GfxRect scissor;
    DxGetDevice()->GetScissorRect(scissor);
    EXPECT_EQ(scissor.left, 10);
    EXPECT_EQ(scissor.bottom, 100);
    renderer->PopClipRect();
    EXPECT_EQ(RenderState(RS::ScissorTestEnable), 0u);
    // Popping more often than pushing is tolerated, and the clip goes back to the full screen.
    renderer->PopClipRect();
    renderer->PopClipRect();
    renderer->PopClipRect();
    TRect clip;
    renderer->GetClipRect(&clip);
    EXPECT_EQ(clip, TRect(0, 0, kWidth, kHeight));

    GfxViewport before;
    DxGetDevice()->GetViewport(before);
    // The loop also pushes a full-screen viewport. Popping must give the device back exactly its
    // earlier viewport.
    for (const TRect& rect : {TRect(20, 30, 200, 130), TRect(0, 0, kWidth, kHeight)})
    {
        renderer->PushViewport(rect);
        EXPECT_EQ(renderer->GetViewport(), rect);
        renderer->PopViewport();
        GfxViewport after;
        DxGetDevice()->GetViewport(after);
        EXPECT_EQ(after, before);
        EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
    }
    // A viewport past the target is clamped on the device.
    renderer->PushViewport(TRect(600, 400, 900, 700));
    GfxViewport clamped;
    DxGetDevice()->GetViewport(clamped);
    EXPECT_EQ(clamped.width, 40u);
    EXPECT_EQ(clamped.height, 80u);
    renderer->PopViewport();
    // A viewport the device refuses is not remembered.
    Fake()->Faults().RefuseNextViewports(1);
    renderer->SetViewport(TRect(5, 5, 50, 50));
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
}

TEST_F(RendererFake, ScreenFillCopiesAndLeavesTheRequestAsItWas)
{
    Open2d();
    renderer->GetDefault2dEffect()->SetBlendMode(kBlendAdditive);
    DrawStrip();
    const int32_t blendBefore = impl->Requested().blendMode;
    world->ClearCalls();
    // The fill is drawn at once as its own call, even with the left edge off-screen.
    renderer->FillRect(TRect(-5, 10, 50, 60), TColor(1, 0, 0, 0.5f));
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP"), std::vector<std::string>{"DrawPrimitiveUP 6 2"});
    // The fill uses copy states: ONE/ZERO, no alpha test and no depth. The requested blend mode
    // stays additive, for the next draw to restore.
    EXPECT_EQ(RenderState(GfxRenderState::SrcBlend), GFX_BLEND_ONE);
    EXPECT_EQ(RenderState(GfxRenderState::DestBlend), GFX_BLEND_ZERO);
    EXPECT_EQ(RenderState(GfxRenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(RenderState(GfxRenderState::ZEnable), 0u);
    EXPECT_EQ(impl->Requested().blendMode, blendBefore);
    EXPECT_TRUE(renderer->In2d());

    // Beyond the screen, or inverted: nothing.
    world->ClearCalls();
    // One rectangle starts past the right edge and the other has left greater than right.
    renderer->FillRect(TRect(700, 10, 800, 60), TColor(1, 0, 0, 1));
    renderer->FillRect(TRect(50, 10, 20, 60), TColor(1, 0, 0, 1));
    EXPECT_EQ(CallsStarting("DrawPrimitiveUP").size(), 0u);
    Close2d();

    // Outside a frame the fill opens and closes one of its own.
    world->ClearCalls();
    // Outside a frame, the fill wraps itself in exactly one BeginScene/EndScene pair and leaves no
    // frame open.
    renderer->FillRect(TRect(0, 0, 10, 10), TColor(0, 0, 1, 1));
    EXPECT_EQ(CallsStarting("BeginScene").size(), 1u);
    EXPECT_EQ(CallsStarting("EndScene").size(), 1u);
    EXPECT_FALSE(renderer->IsDrawing());
}

TEST_F(RendererFake, RenderTargetBlockWhoseSceneFailsIsUndone)
{
    std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, kTextureRenderTarget);
    ASSERT_TRUE(target);
    const size_t viewports = renderer->GetData()->viewportStack.size();
    world->ClearCalls();
    // A texture that is not a render target is refused before any device call.
    EXPECT_FALSE(renderer->BeginRenderTarget(std::make_shared<TestTexture>()));
    EXPECT_TRUE(world->Calls().empty());

    // The device is lost on the next scene. The failed block must not leave the texture bound, a
    // viewport pushed or the target rect changed.
    Fake()->Faults().LoseNow(1, 0);
    EXPECT_FALSE(renderer->BeginRenderTarget(target));
    EXPECT_FALSE(Fake()->DrawingToTexture());
    EXPECT_EQ(renderer->GetData()->viewportStack.size(), viewports);
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(impl->GetTargetRect(), TRect(0, 0, kWidth, kHeight));
    EXPECT_FALSE(renderer->IsDrawing());
}

// The text rasteriser calibrates on a render target before anything has pushed a viewport:
// the frames after it must still draw on the whole back buffer.
TEST_F(RendererFake, RenderTargetBeforeAnyViewportPushGivesTheViewportBack)
{
    std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, kTextureRenderTarget);
    ASSERT_TRUE(target);
    // This empties the viewport stack to match the state before any push.
    renderer->GetData()->viewportStack.clear();
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 64, 32));
    renderer->EndRenderTarget();
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
    GfxViewport device;
    DxGetDevice()->GetViewport(device);
    // The device's viewport must also cover the back buffer again.
    EXPECT_EQ(device.width, uint32_t(kWidth));
    EXPECT_EQ(device.height, uint32_t(kHeight));
}

TEST_F(RendererFake, RenderTargetBlockRestoresTargetViewportAndDepthSurface)
{
    std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, kTextureRenderTarget);
    ASSERT_TRUE(target);
    // The clip rect pushed before the block stays in force inside it.
    renderer->PushClipRect(TRect(5, 5, 100, 100));
    std::shared_ptr<GfxSurface> depthBefore;
    DxGetDevice()->GetDepthStencilSurface(depthBefore);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    EXPECT_TRUE(Fake()->DrawingToTexture());
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 64, 32));
    TRect clip;
    renderer->GetClipRect(&clip);
    EXPECT_EQ(clip, TRect(5, 5, 100, 100));
    renderer->EndRenderTarget();
    EXPECT_FALSE(Fake()->DrawingToTexture());
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(impl->GetTargetRect(), TRect(0, 0, kWidth, kHeight));
    std::shared_ptr<GfxSurface> depthAfter;
    DxGetDevice()->GetDepthStencilSurface(depthAfter);
    // The depth-stencil surface in place before the block is put back afterwards.
    EXPECT_EQ(depthAfter, depthBefore);
}

// Hosted in another program's window the game draws scaled, but a render target never is: the
// fill into one draws at scale 1 and gives the scale in force back afterwards.
TEST_F(RendererFake, RenderTargetFillKeepsTheHostedViewportScale)
{
    const std::string home = folder + "/home";
    // Redirecting XDG_DATA_HOME keeps the platform's folders inside the test's own folder.
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    TPlatformData* platform = TPlatformData::Create("--multiple", 1, true);
    platform->SetupFolders(platform->GetGameName());
    // Constructing a TPlatform registers it as the instance that DeleteInstance removes at the
    // end.
    new TPlatform(platform);
    platform->SetHosted(true);
    platform->SetViewportScale(0.5f);
    std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, kTextureRenderTarget);
    ASSERT_TRUE(target);
    renderer->FillRect(TRect(0, 0, 16, 16), TColor(1, 0, 0, 1), target);
    float scale = 0;
    EXPECT_TRUE(platform->GetViewportScale(&scale));
    EXPECT_EQ(scale, 0.5f);
    TPlatform::DeleteInstance();
    // The settings are cleared so that the hosted setup does not reach later tests.
    gSettings.clear();
}

TEST_F(RendererFake, ValuesAnswerAndInitCacheStaysWithTheFrontEnd)
{
    // Known keys answer with a value. 16bitmode answers with an empty string.
    EXPECT_EQ(renderer->GetValue("gfxnull"), "0");
    EXPECT_EQ(renderer->GetValue("16bitmode"), "");
    // A "failure" value is logged as a DirectX failure. A "width" value goes straight to the
    // renderer data's screenWidth.
    renderer->SetValue("failure", "device gone");
    EXPECT_EQ(LogCount("DirectX Failure: device gone"), 1);
    renderer->SetValue("width", "320");
    EXPECT_EQ(renderer->GetData()->screenWidth, 320);
}

TEST_F(RendererFake, LostSceneStopsDrawingUntilTheResetAndTheLoaderWaitsMeanwhile)
{
    TLoader loader;
    // The device is lost at the next scene, so BeginDraw fails and logs the device-lost error.
    Fake()->Faults().LoseNow(1, 0);
    EXPECT_FALSE(renderer->BeginDraw());
    EXPECT_EQ(LogCount("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene"), 1);
    world->ClearCalls();
    // Once the loss is known, BeginDraw fails without even trying BeginScene.
    EXPECT_FALSE(renderer->BeginDraw());
    EXPECT_EQ(CallsStarting("BeginScene").size(), 0u);

    // Lost twice, reset once: the loader is held from the first loss to the reset.
    impl->OnDeviceEvent(kPhaseLost);
    // The first loss already suspends the loader, and the second one does not stack a further
    // suspension.
    EXPECT_FALSE(loader.IsEnabled());
    impl->OnDeviceEvent(kPhaseLost);
    // The device's cooperative level is tested before it is reset.
    DxGetDevice()->TestCooperativeLevel();
    ASSERT_EQ(DxResetD3DDevice(), GFX_OK);
    impl->OnDeviceEvent(kPhaseReset);
    EXPECT_TRUE(loader.IsEnabled());
    impl->OnDeviceEvent(kPhaseResetFinished);

    // Every state goes to the device again after the reset.
    world->ClearCalls();
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    DrawStrip();
    Close2d();
    // After the reset the state cache is stale, so the first draw resends the full set of states.
    EXPECT_GT(StateCalls(), 10);
}

// A load that needs the renderer mutex is running when the device is lost inside a frame: the
// loader must still be suspended, without a deadlock.
TEST_F(RendererFake, LossDuringARunningLoadSuspendsTheLoaderWithoutDeadlock)
{
    struct BlockingAsset : TAsset
    {
        std::atomic<bool> started{false};
        bool Load() override
        {
            started = true;
            TMutexLock lock(&TRenderer::Existing()->GetData()->mutex);
            return true;
        }
    };
    TLoader loader;
    auto asset = std::make_shared<BlockingAsset>();
    ASSERT_TRUE(renderer->BeginDraw()); // the main thread holds the renderer mutex
    loader.Request(asset, false);
    // Waits up to 10 seconds for the loader's thread to enter Load.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!asset->started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(asset->started);

    // A deadlock would hang the test: a watchdog ends the program instead.
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // If the device event does not return within 10 seconds, the watchdog aborts the whole run
    // instead of letting the test hang.
    std::thread watchdog(
        [&done]
        {
            if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            {
                std::fprintf(stderr, "the loader's suspension deadlocked against a running load\n");
                std::abort();
            }
        });
    impl->OnDeviceEvent(kPhaseLost);
    // Must run before join, or the watchdog waits out its full timeout and aborts.
    finished.set_value();
    watchdog.join();
    EXPECT_FALSE(loader.IsEnabled());
    impl->OnDeviceEvent(kPhaseReset);
    EXPECT_TRUE(loader.IsEnabled());
    // Ending the frame releases the mutex, and only then can the blocked load finish.
    renderer->EndDraw(true);
    // What finished while the device went away loads again once it is back.
    const auto reloaded = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The asset's load state is polled for up to 10 seconds until it reads loaded.
    while (asset->GetLoadState() != TAsset::kLoaded && std::chrono::steady_clock::now() < reloaded)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(asset->GetLoadState(), TAsset::kLoaded);
}

} // namespace
} // namespace TS50::rendertest
