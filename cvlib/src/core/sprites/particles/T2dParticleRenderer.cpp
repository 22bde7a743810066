/*
 * Draws each live particle as a coloured, textured 2D quad. Every renderer instance shares one
 * vertex array and one index array: EnsureCapacity sizes them and writes their UVs once per
 * layout, BuildQuad then fills only position, depth and colour, and the last instance to be
 * destroyed frees them. Render builds quads in collection order and flushes them through the
 * particle draw target. Animated textures split the run into separate batches wherever the frame
 * changes. A setting chooses between 4 indexed vertices per quad and 6 plain ones.
 */
#include "core/sprites/particles/T2dParticleRenderer.h"

#include "core/platform/Settings.h"
#include "core/sprites/particles/TParticleCollection.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace TS50
{

namespace
{

// Shared by every 2D particle renderer; freed with the last one.
std::vector<TParticleVertex> gParticleVertices;
std::vector<uint16_t> gParticleIndices;
int gParticleVertexCapacity = 0;
// Vertices per quad the shared arrays were laid out for (their UVs and indices depend on it).
int gParticleVertexGroup = 0;
// Counts constructed and not yet destroyed renderers so the destructor knows when the shared
// arrays can go.
int gLiveParticleRenderers = 0;

// Corners of a unit quad centred on the origin, in the same order as the 4-vertex UV table and the
// corner numbers in kQuadTriangles.
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
constexpr float kGroupOf4Uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Follows kQuadTriangles corner by corner (0, 1, 2, 1, 3, 2), so each unindexed vertex gets the UV
// of the corner BuildQuad copies into it.
constexpr float kGroupOf6Uv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
// The two triangles of a quad, as corners of kCorners.
constexpr int kQuadTriangles[6] = {0, 1, 2, 1, 3, 2};

uint8_t ColorByte(float value)
{
    // Effects fade and overshoot freely; the packed colour must not wrap.
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // The scaled value is truncated, so 0.5 gives 127, not 128.
    return uint8_t(clamped * 255.0f);
}

} // namespace

T2dParticleRenderer::T2dParticleRenderer()
    : mDefaults{0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}
{
    // A nonzero brokenindexedverts setting switches this renderer to 6 plain vertices per quad;
    // the shared arrays are relaid out when a renderer of the other kind calls EnsureCapacity.
    mUnindexed = GetSetting("brokenindexedverts", "0").ToInt() != 0;
    ++gLiveParticleRenderers;
}

T2dParticleRenderer::~T2dParticleRenderer()
{
    mTexture.reset();
    if (--gLiveParticleRenderers == 0)
    {
        // Swapping with an empty vector releases the memory, which clear would keep.
        std::vector<TParticleVertex>().swap(gParticleVertices);
        std::vector<uint16_t>().swap(gParticleIndices);
        gParticleVertexCapacity = 0;
        gParticleVertexGroup = 0;
    }
}

int T2dParticleRenderer::GetVertexCapacity()
{
    return gParticleVertexCapacity;
}

const TParticleVertex* T2dParticleRenderer::GetVertices()
{
    return gParticleVertices.data();
}

const uint16_t* T2dParticleRenderer::GetIndices()
{
    return gParticleIndices.data();
}

TString T2dParticleRenderer::GetInitScript() const
{
    // Allocates 2 + 2 + 1 + 4 + 1 = 10 floats per particle, the same count as mDefaults holds.
    return "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\n"
           "pColor = Allocate(4);\npFrame = Allocate(1);\n";
}

void T2dParticleRenderer::SetTexture(std::shared_ptr<TParticleTexture> texture)
{
    mTexture = std::move(texture);
    // A null texture leaves the previous quad size in place.
    if (mTexture)
        mQuadSize = TVec2(float(mTexture->GetWidth()), float(mTexture->GetHeight()));
}

void T2dParticleRenderer::SetOption(const TString& name, const float values[4])
{
    // Only blendmode is recognised; any other option name is ignored.
    if (name == "blendmode")
        mBlendMode = TruncateToInt(values[0]);
}

void T2dParticleRenderer::EnsureCapacity(int capacity)
{
    const int group = mUnindexed ? 6 : 4;
    // The arrays are rebuilt only when the layout changes or they hold fewer than capacity quads;
    // otherwise their UVs and indices are reused as they are.
    if (gParticleVertexGroup == group && gParticleVertexCapacity >= group * capacity)
        return;
    // Reserves twice the request and at least one: a capacity of 100 in indexed mode gives 200
    // quads, which is 800 vertices.
    const int quads = 2 * std::max(capacity, 1);
    gParticleVertexCapacity = group * quads;
    gParticleVertexGroup = group;
    gParticleVertices.assign(size_t(gParticleVertexCapacity), TParticleVertex());
    for (int i = 0; i < gParticleVertexCapacity; ++i)
    {
        const float* uv = group == 4 ? kGroupOf4Uv[i % 4] : kGroupOf6Uv[i % 6];
        gParticleVertices[size_t(i)].u = uv[0];
        gParticleVertices[size_t(i)].v = uv[1];
    }
    gParticleIndices.clear();
    if (mUnindexed)
        return;
    // Indices cover at most one draw's worth of quads, quad q using vertices 4q to 4q+3. Draw
    // reuses this same prefix for every batch by moving the vertex pointer instead, so each index
    // stays within a single batch.
    const int indexedQuads = std::min(quads, kParticleQuadsPerDraw);
    gParticleIndices.resize(size_t(indexedQuads) * 6);
    for (int q = 0; q < indexedQuads; ++q)
        for (int k = 0; k < 6; ++k)
            gParticleIndices[size_t(q) * 6 + size_t(k)] = uint16_t(4 * q + kQuadTriangles[k]);
}

void T2dParticleRenderer::BuildQuad(TParticleVertex* out, const float* particle,
                                    const TVec3& offset, float alphaFactor) const
{
    const float scale = particle[kParticleScale];
    const float sx = mQuadSize.x * scale;
    const float sy = mQuadSize.y * scale;
    const float px = particle[kParticlePosition] + offset.x;
    const float py = particle[kParticlePosition + 1] + offset.y;
    const float ux = particle[kParticleUp];
    const float uy = particle[kParticleUp + 1];

    const float* c = particle + kParticleColor;
    // The colour's alpha byte is scaled by the clamped fade: an alpha of 1.0 with a factor of 0.5
    // gives 255 * 0.5, which is 127.
    const uint8_t alpha = uint8_t(float(ColorByte(c[3])) * std::clamp(alphaFactor, 0.0f, 1.0f));
    const uint32_t color = uint32_t(alpha) << 24 | uint32_t(ColorByte(c[0])) << 16 |
                           uint32_t(ColorByte(c[1])) << 8 | uint32_t(ColorByte(c[2]));

    TParticleVertex corners[4];
    for (int k = 0; k < 4; ++k)
    {
        const float cx = kCorners[k][0];
        const float cy = kCorners[k][1];
        // Turns each corner by the particle's up vector. With up (0, -1) this reduces to px +
        // sx*cx, py + sy*cy, an unrotated quad.
        corners[k].x = px - uy * sx * cx - ux * sy * cy;
        corners[k].y = py + ux * sx * cx - uy * sy * cy;
    }
    const int count = mUnindexed ? 6 : 4;
    for (int k = 0; k < count; ++k)
    {
        // Unindexed quads repeat corners in triangle order to make 6 vertices; indexed quads write
        // the 4 corners once.
        const TParticleVertex& corner = corners[mUnindexed ? kQuadTriangles[k] : k];
        out[k].x = corner.x;
        out[k].y = corner.y;
        out[k].z = offset.z;
        out[k].color = TColor32(color);
    }
}

void T2dParticleRenderer::Draw(TParticleDrawTarget* target, int quads) const
{
    if (quads <= 0)
        return;
    if (mUnindexed)
    {
        // Unindexed mode draws every quad in one call, with no index batching.
        target->DrawTriangles(gParticleVertices.data(), 6 * quads);
        return;
    }
    // Indexed mode draws batches of at most kParticleQuadsPerDraw quads, each starting 4 vertices
    // per quad further into the array.
    for (int first = 0; first < quads; first += kParticleQuadsPerDraw)
    {
        const int count = std::min(quads - first, kParticleQuadsPerDraw);
        target->DrawIndexedTriangles(gParticleVertices.data() + size_t(first) * 4, 4 * count,
                                     gParticleIndices.data(), 6 * count);
    }
}

void T2dParticleRenderer::Render(const TVec3& offset, float alphaFactor,
                                 const TParticleCollection& live, int capacity)
{
    TParticleDrawTarget* target = GetParticleDrawTarget();
    // Blocks without the renderer's members (its init string failed) have nothing to draw.
    if (capacity <= 0 || !target || live.GetFloatsPerParticle() < kParticleRendererFloats)
        return;
    target->SetEffect(mTexture, mBlendMode);
    // Must come before the vertex pointer is taken, since it can reallocate the shared array.
    EnsureCapacity(capacity);
    const int group = mUnindexed ? 6 : 4;
    TParticleVertex* vertices = gParticleVertices.data();
    // The half-pixel shift puts texel centres on pixel centres.
    const TVec3 shifted(offset.x - 0.5f, offset.y - 0.5f, offset.z);

    if (!mTexture || !mTexture->IsAnimated())
    {
        int quads = 0;
        // Stops at capacity, so particles beyond it are not drawn; the array holds twice that many
        // quads.
        for (int i = live.First(); i != TParticleCollection::kEnd && quads < capacity;
             i = live.Next(i))
            BuildQuad(vertices + size_t(quads++) * size_t(group), live.Block(i), shifted,
                      alphaFactor);
        Draw(target, quads);
    }
    else
        RenderAnimated(target, shifted, alphaFactor, live, capacity);
    // Resets the effect's blend mode to 0 once this system's quads are drawn.
    target->SetEffect(mTexture, 0);
}

void T2dParticleRenderer::RenderAnimated(TParticleDrawTarget* target, const TVec3& shifted,
                                         float alphaFactor, const TParticleCollection& live,
                                         int capacity)
{
    // Frames of different sizes stay registered on frame 0's registration point.
    const int group = mUnindexed ? 6 : 4;
    TParticleVertex* vertices = gParticleVertices.data();
    // Frame 0's registration point and size are the reference that every other frame is aligned
    // to.
    int r0x = 0, r0y = 0;
    mTexture->GetFrameRegistration(0, &r0x, &r0y);
    const TRect rect0 = mTexture->GetFrameRect(0);
    const float w0 = float(rect0.right - rect0.left);
    const float h0 = float(rect0.bottom - rect0.top);
    int quads = 0;
    int previousFrame = 0;
    int drawn = 0;
    float dx = 0.0f, dy = 0.0f, w = 0.0f, h = 0.0f;
    for (int i = live.First(); i != TParticleCollection::kEnd && drawn < capacity; i = live.Next(i))
    {
        const float* particle = live.Block(i);
        const int frame = TruncateToInt(particle[kParticleFrame]);
        // The texture's current frame applies to a whole draw, so the quads already built are
        // flushed before the frame changes. The first particle always sets the frame, and a flush
        // of zero quads draws nothing.
        if (drawn == 0 || frame != previousFrame)
        {
            Draw(target, quads);
            quads = 0;
            previousFrame = frame;
            mTexture->SetCurrentFrame(frame);
            int rx = 0, ry = 0;
            mTexture->GetFrameRegistration(frame, &rx, &ry);
            // For example, with equal registration points and a scale of 1, a frame 40 wide drawn
            // against a frame 0 that is 32 wide is shifted by (40 - 32) / 2 = 4 along x.
            dx = float(r0x - rx);
            dy = float(r0y - ry);
            w = float(mTexture->GetWidth());
            h = float(mTexture->GetHeight());
            // BuildQuad sizes each quad from mQuadSize, so it follows the current frame and keeps
            // the last frame's size after rendering.
            mQuadSize = TVec2(w, h);
        }
        const float scale = particle[kParticleScale];
        const TVec3 frameOffset(shifted.x + dx * scale + (w - w0) / 2.0f * scale,
                                shifted.y + dy * scale + (h - h0) / 2.0f * scale, 1.0f);
        BuildQuad(vertices + size_t(quads++) * size_t(group), particle, frameOffset, alphaFactor);
        ++drawn;
    }
    // Draws the quads of the last frame run.
    Draw(target, quads);
}

} // namespace TS50
