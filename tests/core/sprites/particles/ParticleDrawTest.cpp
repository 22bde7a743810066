// Particles drawn by the renderer on the OpenGL device: what reaches the pixels.

#include "tests/core/render/RendererTestSupport.h"
#include "tests/core/sprites/particles/ParticleTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/render/TEffect.h"

namespace TS50::rendertest
{
namespace
{

class ParticlePixels : public RendererTest
{
protected:
    void SetUp() override { Start(false); }

    // The back buffer's pixel, 0xRRGGBB.
    uint32_t PixelAt(int x, int y)
    {
        return test::ReadBackBuffer(*DxGetDevice())[size_t(y) * kWidth + x] & 0xFFFFFFu;
    }
};

TEST_F(ParticlePixels, ParticlesLandAsColouredQuadsAtTheirPlaces)
{
    // Two 20-pixel particles, red at (100, 100) and green at (300, 200), drawn opaque.
    auto system = MakeSystem("SetNumParticles(4)\n"
                             "pScale:Init(20)\n"
                             "pPosition:Init(fSelect(fOpenCycle(0, 2, 2), Vec2(100, 100), "
                             "Vec2(300, 200)))\n"
                             "pColor:Init(fSelect(fOpenCycle(0, 2, 2), Color(1, 0, 0, 1), "
                             "Color(0, 1, 0, 1)))\n"
                             "SetBlendMode(kBlendOpaque)\n"
                             "CreateParticles(2)\n");
    ASSERT_TRUE(renderer->BeginDraw());
    DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    ASSERT_TRUE(renderer->Begin2d());
    system->Render(TVec3(0, 0, 0));
    EXPECT_EQ(renderer->GetDefault2dEffect()->GetBlendMode(), 0);
    renderer->End2d();
    renderer->EndDraw(true);
    EXPECT_EQ(PixelAt(100, 100), 0xFF0000u);
    EXPECT_EQ(PixelAt(108, 92), 0xFF0000u);
    EXPECT_EQ(PixelAt(300, 200), 0x00FF00u);
    EXPECT_EQ(PixelAt(115, 100), 0x0000FFu); // past the red quad's right edge
    EXPECT_EQ(PixelAt(200, 150), 0x0000FFu);
}

} // namespace
} // namespace TS50::rendertest
