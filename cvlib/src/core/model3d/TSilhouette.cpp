#include "core/model3d/TSilhouette.h"

#include "core/render/TRenderer.h"

#include <cmath>
#include <vector>

namespace TS50
{

namespace
{

constexpr uint32_t kFirstOutlineCapacity = 50;

// Process-wide: the inking pass hands the outline to the renderer's batch, which draws it
// before the next Build can overwrite it.
std::vector<T2dVertex>& OutlineBuffer()
{
    static std::vector<T2dVertex> buffer;
    return buffer;
}

std::vector<float>& FacingBuffer()
{
    static std::vector<float> buffer;
    return buffer;
}

TVec3 Position(const TLitVertex& v)
{
    return TVec3(v.x, v.y, v.z);
}

// Dot(view direction, normal) over the view distance: negative where the normal faces the eye.
float Facing(const TLitVertex& v, const TVec3& eye)
{
    const TVec3 d = Position(v) - eye;
    const float length = d.Length();
    // A vertex at the eye has no view direction; it counts as seen edge-on.
    return length > 0.0f ? Dot(d, TVec3(v.nx, v.ny, v.nz)) / length : 0.0f;
}

// Where the facing value, interpolated along the edge, crosses zero; false when both ends lie
// on one side (zero counts with the non-negative side).
bool Crossing(const TLitVertex* vertices, const float* facing, uint16_t a, uint16_t b, TVec3* at)
{
    const float fa = facing[a];
    const float fb = facing[b];
    if ((fa < 0.0f) == (fb < 0.0f))
        return false;
    const float wa = std::fabs(fa);
    const float wb = std::fabs(fb);
    const float sum = wa + wb;
    *at = Position(vertices[a]) * (wb / sum) + Position(vertices[b]) * (wa / sum);
    return true;
}

} // namespace

namespace
{

float ViewportWidth()
{
    const TRect viewport = TRenderer::Instance()->GetViewport();
    return static_cast<float>(viewport.right - viewport.left);
}

float ViewportHeight()
{
    const TRect viewport = TRenderer::Instance()->GetViewport();
    return static_cast<float>(viewport.bottom - viewport.top);
}

} // namespace

TSilhouette::TSilhouette(float width, const TColor& colour)
    : TSilhouette(width, colour, TRenderer::Instance()->WorldMatrix(),
                  TRenderer::Instance()->ViewMatrix(), TRenderer::Instance()->ProjectionMatrix(),
                  ViewportWidth(), ViewportHeight())
{
}

TSilhouette::TSilhouette(float width, const TColor& colour, const TMat4& world, const TMat4& view,
                         const TMat4& projection, float viewportWidth, float viewportHeight)
    : mLineWidth(width), mWorldViewProjection(world * view * projection),
      mEye(TVec3(0, 0, 0) * (world * view).Inverse()), mViewportWidth(viewportWidth),
      mViewportHeight(viewportHeight)
{
    mColor.SetFromColor(colour);
}

T2dVertex* TSilhouette::Build(const TLitVertex* vertices, uint32_t vertexCount,
                              const uint16_t* indices, uint32_t indexCount, int* outCount)
{
    std::vector<T2dVertex>& outline = OutlineBuffer();
    if (outline.empty())
        outline.assign(kFirstOutlineCapacity, T2dVertex{0, 0, 0, mColor, 0, 0});
    *outCount = 0;
    if (vertexCount == 0)
        return outline.data();

    std::vector<float>& facing = FacingBuffer();
    if (facing.size() < vertexCount)
        facing.assign(static_cast<size_t>(vertexCount) * 3 / 2, 0.0f);
    for (uint32_t i = 0; i < vertexCount; ++i)
        facing[i] = Facing(vertices[i], mEye);

    const uint32_t cornerCount = indices ? indexCount : vertexCount;
    uint32_t written = 0;
    for (uint32_t first = 0; first + 2 < cornerCount; first += 3)
    {
        uint16_t corner[3];
        for (uint32_t c = 0; c < 3; ++c)
            corner[c] = indices ? indices[first + c] : static_cast<uint16_t>(first + c);
        // A corner outside the vertices would read past them: such a triangle has no outline.
        if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
            continue;
        TVec3 points[3];
        int found = 0;
        for (int edge = 0; edge < 3 && found < 2; ++edge)
            if (Crossing(vertices, facing.data(), corner[edge], corner[(edge + 1) % 3],
                         &points[found]))
                ++found;
        if (found < 2)
            continue;
        AppendBand(written, points[0], points[1]);
        written += 6;
    }
    *outCount = static_cast<int>(written);
    return OutlineBuffer().data();
}

void TSilhouette::AppendBand(uint32_t at, const TVec3& p, const TVec3& q)
{
    std::vector<T2dVertex>& outline = OutlineBuffer();
    if (at + 6 >= outline.size())
        // The records already written are kept; the new ones take this outline's colour.
        outline.resize(static_cast<size_t>(at + 6) * 3 / 2, T2dVertex{0, 0, 0, mColor, 0, 0});

    TVec3 ends[2];
    const TVec3 points[2] = {p, q};
    for (int i = 0; i < 2; ++i)
    {
        const TVec4 clip =
            TVec4(points[i].x, points[i].y, points[i].z, 1.0f) * mWorldViewProjection;
        const TVec3 ndc(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
        ends[i] = TVec3((ndc.x + 1.0f) * 0.5f * mViewportWidth,
                        (1.0f - ndc.y) * 0.5f * mViewportHeight, ndc.z);
    }
    // Perpendicular to the segment on screen, so a slanted band is as wide as a straight one.
    TVec3 n(-(ends[1].y - ends[0].y), ends[1].x - ends[0].x, 0.0f);
    n.Normalize();
    n *= mLineWidth * 0.5f;

    const TVec3 corners[6] = {ends[0] - n, ends[0] + n, ends[1] + n,
                              ends[1] + n, ends[1] - n, ends[0] - n};
    for (int i = 0; i < 6; ++i)
        outline[at + i] = T2dVertex{corners[i].x, corners[i].y, corners[i].z, mColor, 0, 0};
}

void TSilhouette::FreeBuffers()
{
    std::vector<T2dVertex>().swap(OutlineBuffer());
    std::vector<float>().swap(FacingBuffer());
}

uint32_t TSilhouette::OutlineCapacity()
{
    return static_cast<uint32_t>(OutlineBuffer().size());
}

} // namespace TS50
