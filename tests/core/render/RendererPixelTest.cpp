// The renderer on the OpenGL device: what reaches the pixels.

#include "tests/core/render/RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/render/TEffect.h"
#include "core/render/TTexture.h"

namespace TS50::rendertest
{
namespace
{

// Opaque ARGB colours, in the form the back buffer is read back as.
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kRed = 0xFFFF0000;

class RendererPixels : public RendererTest
{
protected:
    // Start(false) runs on the real device, where RendererFake passes true for the fake one.
    void SetUp() override { Start(false); }

    // Opens a frame cleared to the colour.
    void BeginCleared(uint32_t argb)
    {
        ASSERT_TRUE(renderer->BeginDraw());
        // This clears colour and depth together: depth to 1.0 and stencil to 0.
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, argb, 1.0f, 0);
    }

    std::vector<uint32_t> ReadBackBuffer() { return test::ReadBackBuffer(*DxGetDevice()); }
    // The read-back buffer is row-major with kWidth pixels a row and no padding.
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[size_t(y) * kWidth + x];
    }
};

TEST_F(RendererPixels, ScreenFillCoversExactlyItsRectangleAndReplacesThePixels)
{
    BeginCleared(kBlue);
    ASSERT_TRUE(renderer->Begin2d());
    // Half transparent, yet copied: the blue underneath does not show through.
    renderer->FillRect(TRect(10, 20, 50, 60), TColor(1, 0, 0, 0.5f));
    renderer->End2d();
    renderer->EndDraw(true);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    const struct
    {
        int x, y;
        uint32_t expected;
    } probes[] = {{10, 20, kRed},  {49, 59, kRed},  {30, 40, kRed},  {9, 20, kBlue},
                  {10, 19, kBlue}, {50, 59, kBlue}, {49, 60, kBlue}, {300, 300, kBlue}};
    for (const auto& p : probes)
        EXPECT_EQ(At(pixels, p.x, p.y), p.expected) << p.x << "," << p.y;
}

// The opaque blend mode makes each quad's colour reach the pixels unmixed. Each quad is 20 pixels
// wide at its origin, so x+10, y+10 is inside it, and (150,150) lies between all four.
TEST_F(RendererPixels, BatchedQuadsAndIndexedSetsLandWhereTheyWereSent)
{
    BeginCleared(kBlue);
    ASSERT_TRUE(renderer->Begin2d());
    renderer->GetDefault2dEffect()->SetBlendMode(kBlendOpaque);
    T2dVertex first[4], second[4];
    MakeQuad(first, 100, 100, 20, kRed);
    MakeQuad(second, 200, 100, 20, 0xFF00FF00);
    renderer->DrawVertices(kPrimTriangleFan, TVertexSet(first, 4));
    renderer->DrawVertices(kPrimTriangleFan, TVertexSet(second, 4));
    // Two indexed sets in one batch: the second set's indices are moved past the first's
    // vertices.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    T2dVertex third[4], fourth[4];
    MakeQuad(third, 100, 200, 20, 0xFFFFFF00);
    MakeQuad(fourth, 200, 200, 20, 0xFF00FFFF);
    // Both sets use indices 0..3. The fourth quad only appears at (210,210) if the batch rebases
    // its indices by the third set's 4 vertices.
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexSet(third, 4), indices, 6);
    renderer->DrawIndexedVertices(kPrimTriangleList, TVertexSet(fourth, 4), indices, 6);
    renderer->End2d();
    renderer->EndDraw(true);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 110, 110), kRed);
    EXPECT_EQ(At(pixels, 210, 110), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 110, 210), 0xFFFFFF00u);
    EXPECT_EQ(At(pixels, 210, 210), 0xFF00FFFFu);
    EXPECT_EQ(At(pixels, 150, 150), kBlue);
}

// The fill is given a target texture while no frame is open. Afterwards the renderer must not be
// left drawing, and its viewport must be back on the whole back buffer.
TEST_F(RendererPixels, FillIntoARenderTargetTextureColoursOnlyItsRectangle)
{
    std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, kTextureRenderTarget);
    ASSERT_TRUE(target);
    renderer->FillRect(TRect(8, 4, 24, 20), TColor(1, 0, 0, 1), target);
    EXPECT_FALSE(renderer->IsDrawing());
    EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
    // Colour only: alpha follows the alpha writes of the draws before.
    auto at = [&](int x, int y) { return pixels[y * pitch + x] & 0x00FFFFFFu; };
    EXPECT_EQ(at(8, 4), kRed & 0x00FFFFFFu);
    EXPECT_EQ(at(23, 19), kRed & 0x00FFFFFFu);
    EXPECT_EQ(at(7, 4), 0u);
    EXPECT_EQ(at(24, 19), 0u);
    EXPECT_EQ(at(8, 20), 0u);
    target->Unlock();
}

// A capture texture is filled from the back buffer when the frame ends, and then the renderer lets
// go of it.
TEST_F(RendererPixels, CapturedBackBufferEqualsWhatWasDrawn)
{
    std::shared_ptr<TTexture> capture = TTexture::Create(kWidth, kHeight, false);
    ASSERT_TRUE(capture);
    // A 32x32 capture is refused, since it does not match the back buffer's size.
    renderer->SetCaptureTexture(TTexture::Create(32, 32, false));
    EXPECT_FALSE(renderer->GetCaptureTexture());
    renderer->SetCaptureTexture(capture);
    BeginCleared(kBlue);
    ASSERT_TRUE(renderer->Begin2d());
    renderer->FillRect(TRect(100, 50, 300, 250), TColor(0, 1, 0, 1));
    renderer->End2d();
    renderer->EndDraw(true);
    // The capture is taken once: after EndDraw no capture texture is set.
    EXPECT_FALSE(renderer->GetCaptureTexture());
    std::vector<uint32_t> drawn = ReadBackBuffer();
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(capture->Lock(&pixels, &pitch, kLockReadOnly));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += (pixels[y * pitch + x] | 0xFF000000u) != At(drawn, x, y);
    capture->Unlock();
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(At(drawn, 150, 100), 0xFF00FF00u);
}

} // namespace
} // namespace TS50::rendertest
