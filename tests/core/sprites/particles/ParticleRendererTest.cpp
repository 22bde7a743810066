// The 2D particle renderer: the quad of a particle, the shared vertex and index arrays, and
// the draws it hands to the renderer.

#include "tests/core/sprites/particles/ParticleTestSupport.h"

#include "core/platform/Settings.h"
#include "core/sprites/particles/T2dParticleRenderer.h"
#include "core/sprites/particles/TParticleDrawTarget.h"

#include <algorithm>

namespace TS50
{
namespace
{

// One draw that RecordingTarget saw, stamped with the blend mode in effect when it was handed
// over.
struct RecordedDraw
{
    int blendMode = 0;
    int vertexOffset = 0; // from the start of the shared vertex array
    int vertexCount = 0;
    int indexCount = 0;
    // Stays -1 for unindexed draws; for indexed ones it is the largest index used, so a test can
    // compare it with the draw's own vertex count.
    int largestIndex = -1;
    bool indexed = false;
    // The x of the draw's first vertex, used to tell which frame's quad a draw starts with.
    float firstX = 0.0f;
};

// Captures every draw a T2dParticleRenderer hands out while it lives: construction makes it the
// particle draw target and destruction clears the target again, so each test makes one before
// rendering.
class RecordingTarget : public TParticleDrawTarget
{
public:
    RecordingTarget() { SetParticleDrawTarget(this); }
    ~RecordingTarget() override { SetParticleDrawTarget(nullptr); }

    // Only the mode is kept and the texture is ignored. Later draws copy this value, and after
    // Render a test reads it again to see which mode was left set.
    void SetEffect(const std::shared_ptr<TParticleTexture>&, int mode) override
    {
        blendMode = mode;
    }
    void DrawIndexedTriangles(const TParticleVertex* vertices, int vertexCount,
                              const uint16_t* indices, int indexCount) override
    {
        RecordedDraw draw = Record(vertices, vertexCount);
        draw.indexed = true;
        draw.indexCount = indexCount;
        draw.largestIndex = *std::max_element(indices, indices + indexCount);
        draws.push_back(draw);
    }
    void DrawTriangles(const TParticleVertex* vertices, int vertexCount) override
    {
        draws.push_back(Record(vertices, vertexCount));
    }

    int blendMode = 0;
    std::vector<RecordedDraw> draws;

private:
    RecordedDraw Record(const TParticleVertex* vertices, int vertexCount) const
    {
        RecordedDraw draw;
        draw.blendMode = blendMode;
        // A pointer distance into the renderer's shared vertex array, so it counts vertices; the
        // second draw of a split system starts at 4 * kParticleQuadsPerDraw.
        draw.vertexOffset = int(vertices - T2dParticleRenderer::GetVertices());
        draw.vertexCount = vertexCount;
        draw.firstX = vertices[0].x;
        return draw;
    }
};

// Live particles made by hand: position, up, scale, colour and frame of each.
class Particles
{
public:
    // Sizes the store for capacity particles of kParticleRendererFloats floats each, the layout
    // kUpright follows.
    explicit Particles(int capacity)
    {
        collection.Resize(capacity, kParticleRendererFloats, nullptr);
    }

    // Takes a free block, copies the floats in and marks the particle live; the copy is unchecked,
    // so callers pass at most one block's worth. The block is returned for later edits.
    float* Add(std::vector<float> floats)
    {
        const int particle = collection.TakeFree();
        float* block = collection.Block(particle);
        std::copy(floats.begin(), floats.end(), block);
        collection.AddLive(particle);
        return block;
    }

    TParticleCollection collection;
};

// Position (100, 50), up (0, -1), scale 2, colour red 1, green 0.5, blue 0.25, alpha 1, frame 0.
const std::vector<float> kUpright = {100, 50, 0, -1, 2, 1, 0.5f, 0.25f, 1, 0};

class FixedTexture : public TParticleTexture
{
public:
    // With scale 2 a 32 by 16 texture gives a 64 by 32 quad: x 100 ± 32 runs 68 to 132 and y 50 ±
    // 16 runs 34 to 66.
    int GetWidth() const override { return 32; }
    int GetHeight() const override { return 16; }
};

TEST(ParticleRenderer, QuadsAreCentredScaledAndTurned)
{
    T2dParticleRenderer renderer;
    renderer.SetTexture(std::make_shared<FixedTexture>());
    TParticleVertex quad[4];
    // Offset zero and alpha factor 1; the corners come out top-left, top-right, bottom-left,
    // bottom-right, with no half-pixel shift.
    renderer.BuildQuad(quad, kUpright.data(), TVec3(0, 0, 0), 1.0f);
    const float upright[4][2] = {{68, 34}, {132, 34}, {68, 66}, {132, 66}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(quad[k].x, upright[k][0]) << k;
        EXPECT_FLOAT_EQ(quad[k].y, upright[k][1]) << k;
    }
    // Alpha, red, green and blue bytes: green 0.5 gives 0x7F and blue 0.25 gives 0x3F, both
    // truncated.
    EXPECT_EQ(quad[0].color.value, 0xFFFF7F3Fu);

    // Up (1, 0): a quarter turn clockwise on screen, the texture's top now facing right.
    std::vector<float> turned = kUpright;
    turned[2] = 1;
    turned[3] = 0;
    renderer.BuildQuad(quad, turned.data(), TVec3(0, 0, 0), 0.5f);
    // The 64-pixel width now runs down the screen, y 50 ± 32 from 18 to 82, and the 32-pixel
    // height runs across, x 100 ± 16 from 84 to 116; the first corner lands top-right.
    const float quarter[4][2] = {{116, 18}, {116, 82}, {84, 18}, {84, 82}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(quad[k].x, quarter[k][0]) << k;
        EXPECT_FLOAT_EQ(quad[k].y, quarter[k][1]) << k;
    }
    // Half the alpha byte (truncated); red, green and blue stay.
    EXPECT_EQ(quad[0].color.value, 0x7FFF7F3Fu);
}

TEST(ParticleRenderer, OneIndexedDrawPerSystemWithTheBlendModeRestoredAfter)
{
    RecordingTarget target;
    T2dParticleRenderer renderer;
    const float additive[4] = {2, 0, 0, 0};
    // The mode is read from the first of the four floats; 2 is the mode the recorded draw then
    // carries.
    renderer.SetOption("blendmode", additive);
    renderer.SetOption("glow", additive);
    Particles particles(100);
    particles.Add(kUpright);
    particles.Add(kUpright);
    renderer.Render(TVec3(10, 20, 0), 1.0f, particles.collection, 100);
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_EQ(target.draws[0].blendMode, 2);
    EXPECT_TRUE(target.draws[0].indexed);
    // Two particles of four vertices and six indices each.
    EXPECT_EQ(target.draws[0].vertexCount, 8);
    EXPECT_EQ(target.draws[0].indexCount, 12);
    // The mode is set only for the renderer's own draws; the target is back at 0 afterwards.
    EXPECT_EQ(target.blendMode, 0);
    // The offset, the half-pixel shift and half the 2 by 2 quad: (100 + 10 - 0.5 - 1, 50 + 20 - 0.5
    // - 1).
    EXPECT_FLOAT_EQ(T2dParticleRenderer::GetVertices()[0].x, 108.5f);
    EXPECT_FLOAT_EQ(T2dParticleRenderer::GetVertices()[0].y, 68.5f);
    // For a render capacity of 100 the shared arrays hold 800 vertices; the 50-particle render
    // below leaves them at that size rather than shrinking them.
    EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 800);

    // A smaller system reuses the arrays.
    Particles fewer(50);
    fewer.Add(kUpright);
    renderer.Render(TVec3(0, 0, 0), 1.0f, fewer.collection, 50);
    EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 800);
}

TEST(ParticleRenderer, UnindexedDrawsGiveEachParticleTwoTriangles)
{
    // The setting is read when the renderer is made: it is set before construction and cleared
    // after, yet the draws stay unindexed.
    SetSetting("brokenindexedverts", "1");
    RecordingTarget target;
    T2dParticleRenderer renderer;
    SetSetting("brokenindexedverts", "0");
    Particles particles(100);
    particles.Add(kUpright);
    renderer.Render(TVec3(0, 0, 0), 1.0f, particles.collection, 100);
    // Unindexed draws take six vertices per quad, so the same capacity of 100 gives 1200 rather
    // than 800.
    EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 1200);
    ASSERT_EQ(target.draws.size(), 1u);
    EXPECT_FALSE(target.draws[0].indexed);
    EXPECT_EQ(target.draws[0].vertexCount, 6);
    const TParticleVertex* v = T2dParticleRenderer::GetVertices();
    // Corners 1, 2, 3, then 2, 4, 3.
    EXPECT_EQ(v[1].x, v[3].x);
    EXPECT_EQ(v[2].y, v[5].y);
    // Vertex 4 is corner 4, the texture's bottom-right, so u and v are both 1.
    EXPECT_EQ(v[4].u, 1.0f);
    EXPECT_EQ(v[4].v, 1.0f);
}

TEST(ParticleRenderer, LargeSystemsSplitIntoDrawsThatSixteenBitIndicesReach)
{
    RecordingTarget target;
    T2dParticleRenderer renderer;
    const int count = 20000;
    Particles particles(count);
    for (int i = 0; i < count; ++i)
        particles.Add(kUpright);
    renderer.Render(TVec3(0, 0, 0), 1.0f, particles.collection, count);
    // 20000 quads need two draws here: the first is full with kParticleQuadsPerDraw quads and the
    // second holds the rest, starting where the first's vertices end.
    ASSERT_EQ(target.draws.size(), 2u);
    EXPECT_EQ(target.draws[0].vertexOffset, 0);
    EXPECT_EQ(target.draws[0].vertexCount, 4 * kParticleQuadsPerDraw);
    EXPECT_EQ(target.draws[1].vertexOffset, 4 * kParticleQuadsPerDraw);
    EXPECT_EQ(target.draws[1].vertexCount, 4 * (count - kParticleQuadsPerDraw));
    EXPECT_EQ(target.draws[1].indexCount, 6 * (count - kParticleQuadsPerDraw));
    // Each draw's indices stay within that draw's own vertices.
    for (const RecordedDraw& draw : target.draws)
        EXPECT_LT(draw.largestIndex, draw.vertexCount);
}

// Frames of different sizes, each registered at its own point.
class FramedTexture : public TParticleTexture
{
public:
    // Frame 1 is 20 pixels wide and registered 2 pixels in; every other frame is 10 wide at 0. The
    // width follows the frame set last, so a quad is sized for whichever frame was set before it.
    int GetWidth() const override { return mFrame == 1 ? 20 : 10; }
    int GetHeight() const override { return 10; }
    bool IsAnimated() const override { return true; }
    void SetCurrentFrame(int frame) override { mFrame = frame; }
    void GetFrameRegistration(int frame, int* x, int* y) const override
    {
        *x = frame == 1 ? 2 : 0;
        *y = 0;
    }
    TRect GetFrameRect(int frame) const override { return TRect(0, 0, frame == 1 ? 20 : 10, 10); }

private:
    int mFrame = 0;
};

TEST(ParticleRenderer, AnimatedTexturesDrawOneBatchPerRunOfFrames)
{
    RecordingTarget target;
    T2dParticleRenderer renderer;
    renderer.SetTexture(std::make_shared<FramedTexture>());
    Particles particles(4);
    // Added oldest first: the live list runs 0, 0, 1, 0.
    for (float frame : {0.0f, 1.0f, 0.0f, 0.0f})
    {
        std::vector<float> p = kUpright;
        // Scale 1 keeps each quad at its frame's size; float 9 holds the frame.
        p[4] = 1;
        p[9] = frame;
        particles.Add(p);
    }
    renderer.Render(TVec3(0, 0, 0), 1.0f, particles.collection, 4);
    // A new draw starts each time the frame changes along the live list: runs 0 0, then 1, then 0
    // give draws of 8, 4 and 4 vertices.
    ASSERT_EQ(target.draws.size(), 3u);
    EXPECT_EQ(target.draws[0].vertexCount, 8);
    EXPECT_EQ(target.draws[1].vertexCount, 4);
    EXPECT_EQ(target.draws[2].vertexCount, 4);
    // Frame 0's 10-pixel quad starts at 100 - 0.5 - 5. Frame 1 is 20 wide and registered 2
    // pixels further in: 100 - 0.5 - 2 + (20 - 10) / 2 - 10.
    EXPECT_FLOAT_EQ(target.draws[0].firstX, 94.5f);
    EXPECT_FLOAT_EQ(target.draws[1].firstX, 92.5f);
    EXPECT_FLOAT_EQ(target.draws[2].firstX, 94.5f);
}

TEST(ParticleRenderer, SystemsDrawTheirLiveParticlesOnly)
{
    RecordingTarget target;
    auto system = MakeSystem("SetNumParticles(8)\nSetBlendMode(kBlendAdditiveAlpha)\n");
    system->Render(TVec3(0, 0, 0));
    // With no live particles nothing at all reaches the target, not even an empty draw.
    EXPECT_TRUE(target.draws.empty());
    system->CreateParticles(3);
    system->SetAlphaFactor(0.5f);
    system->Render(TVec3(0, 0, 0));
    ASSERT_EQ(target.draws.size(), 1u);
    // Three particles of four vertices in one draw; the additive-alpha blend mode reaches the
    // target as 2.
    EXPECT_EQ(target.draws[0].vertexCount, 12);
    EXPECT_EQ(target.draws[0].blendMode, 2);
    // The alpha factor 0.5 scales the 255 alpha byte to 127, truncated.
    EXPECT_EQ(T2dParticleRenderer::GetVertices()[0].color.GetA(), 127u);
}

} // namespace
} // namespace TS50
