// The quad every texture kind draws: corners for each rotation and flip model, texture
// coordinates of source rectangles, and the draw description's defaults.
#include "core/render/TTexture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TS50
{
namespace
{

// A 40 x 20 image that draws nothing: only the shared geometry is under test.
class SizedTexture : public TTexture
{
public:
    // The pixel and file overrides return fixed answers. Only GetWidth and GetHeight feed
    // GetVertices, so every corner expected below comes from the 40 x 20 size.
    void Draw(const TDrawSpec&) override {}
    bool CopyPixels(int32_t, int32_t, const TRect*, const std::shared_ptr<TTexture>&) override
    {
        return false;
    }
    bool Lock(uint32_t**, int32_t*, int32_t) override { return false; }
    void Unlock() override {}
    // A width of 40 gives the plus or minus 20 x corners of a centred quad, and a height of 20
    // gives the plus or minus 10 y corners.
    int32_t GetWidth() override { return 40; }
    int32_t GetHeight() override { return 20; }
    TString GetName() const override { return TString(); }
    bool IsSlow() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool HasAlpha() override { return false; }
    void Clear() override {}
    bool Save(const TString&, float) override { return false; }
    bool GetUVRect(float*, bool*) const override { return false; }
};

// One row of the corner table: a label, the draw flags, the origin copied into the spec, and the
// four corners GetVertices is expected to write, in its order.
struct QuadCase
{
    const char* what;
    int32_t flags;
    TVec2 origin;
    TVec2 corners[4];
};

TEST(TextureGeometry, CornersForEveryRotationAndFlipModel)
{
    // Unflipped, the order runs top-left, top-right, bottom-right, bottom-left from (-20, -10). A
    // quarter turn sends (-20, -10) to (10, -20), and with an origin the turned quad is 20 wide
    // and 40 tall, its top-left at the origin.
    const QuadCase cases[] = {
        {"centred", 0, {}, {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}},
        {"flip x about the position", kDrawFlipX, {}, {{20, -10}, {-20, -10}, {-20, 10}, {20, 10}}},
        {"flip y about the position", kDrawFlipY, {}, {{-20, 10}, {20, 10}, {20, -10}, {-20, -10}}},
        // A centred quad mirrors the same way with either model.
        {"flip x by uv, centred",
         kDrawFlipX | kDrawFlipByUV,
         {},
         {{20, -10}, {-20, -10}, {-20, 10}, {20, 10}}},
        // With an origin the models differ: one mirrors about the position, the other inside
        // the quad's own rectangle.
        {"flip x with origin",
         kDrawFlipX | kDrawUseOrigin,
         {0, 0},
         {{0, 0}, {-40, 0}, {-40, 20}, {0, 20}}},
        {"flip x by uv with origin",
         kDrawFlipX | kDrawFlipByUV | kDrawUseOrigin,
         {0, 0},
         {{40, 0}, {0, 0}, {0, 20}, {40, 20}}},
        {"flip y by uv with origin",
         kDrawFlipY | kDrawFlipByUV | kDrawUseOrigin,
         {5, 5},
         {{5, 25}, {45, 25}, {45, 5}, {5, 5}}},
        {"rotated 90", kDrawRotate90, {}, {{10, -20}, {10, 20}, {-10, 20}, {-10, -20}}},
        {"rotated 90 with origin",
         kDrawRotate90 | kDrawUseOrigin,
         {0, 0},
         {{20, 0}, {20, 40}, {0, 40}, {0, 0}}},
        {"rotated 90, flip x by uv",
         kDrawRotate90 | kDrawFlipX | kDrawFlipByUV | kDrawUseOrigin,
         {0, 0},
         {{0, 0}, {0, 40}, {20, 40}, {20, 0}}},
    };
    SizedTexture texture;
    for (const QuadCase& c : cases)
    {
        // The position is (0, 0), the alpha and scale are 1, and the transform is the identity, so
        // the corners are the quad's own offsets. The origin counts only where kDrawUseOrigin is
        // set.
        TDrawSpec spec({0, 0}, 1.0f, 1.0f, c.flags);
        spec.origin = c.origin;
        TVec2 corners[4];
        // A null uv pointer asks for the corners alone.
        texture.GetVertices(spec, corners, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(corners[i], c.corners[i]) << c.what << ", corner " << i;
    }
}

TEST(TextureGeometry, TransformPlacesScalesAndTurnsTheQuad)
{
    SizedTexture texture;
    // The third argument scales the quad: 40 x 20 becomes 80 x 40 centred on (100, 50). Corner 0
    // is then (100 - 40, 50 - 20) = (60, 30) and corner 2 is (140, 70).
    TDrawSpec spec({100, 50}, 1.0f, 2.0f, 0);
    TVec2 corners[4];
    texture.GetVertices(spec, corners, nullptr);
    EXPECT_EQ(corners[0], TVec2(60, 30));
    EXPECT_EQ(corners[2], TVec2(140, 70));

    spec = TDrawSpec({100, 50}, 1.0f, 1.0f, 0);
    // The offset is turned before the position is added: (-20, -10) becomes (10, -20), and adding
    // (100, 50) gives (110, 30).
    spec.transform.Rotate(float(M_PI / 2));
    texture.GetVertices(spec, corners, nullptr);
    // Corner 0 (-20, -10) turned a quarter round the position.
    EXPECT_NEAR(corners[0].x, 110.0f, 1e-4f);
    EXPECT_NEAR(corners[0].y, 30.0f, 1e-4f);
}

TEST(TextureGeometry, SourceRectangleSizesTheQuadAndGivesItsTextureCoordinates)
{
    SizedTexture texture;
    // With kDrawSourceRect the quad takes the rectangle's 20 x 10 size, so corner 2 from the
    // origin is (20, 10). The uv values are 10/40 and 5/20 for the top-left, and 30/40 and 15/20
    // for the bottom-right.
    TDrawSpec spec({0, 0}, 1.0f, 1.0f, kDrawSourceRect | kDrawUseOrigin);
    spec.sourceRect = TRect(10, 5, 30, 15);
    TVec2 corners[4];
    TVec2 uv[2];
    texture.GetVertices(spec, corners, uv);
    EXPECT_EQ(corners[2], TVec2(20, 10));
    EXPECT_EQ(uv[0], TVec2(0.25f, 0.25f));
    EXPECT_EQ(uv[1], TVec2(0.75f, 0.75f));

    // Clearing the flag makes GetVertices ignore sourceRect, though it is still set, and the
    // coordinates span the whole texture.
    spec.flags = 0;
    texture.GetVertices(spec, corners, uv);
    EXPECT_EQ(uv[0], TVec2(0, 0));
    EXPECT_EQ(uv[1], TVec2(1, 1));
}

TEST(TextureGeometry, NoFlipCenterMakesEveryFlipMirrorInsideTheQuad)
{
    SizedTexture texture;
    TDrawSpec spec({0, 0}, 1.0f, 1.0f, kDrawFlipX | kDrawUseOrigin);
    TVec2 about[4];
    texture.GetVertices(spec, about, nullptr);
    // SetNoFlipCenter is static on TTexture. After it, the flip that mirrored about the position
    // (corner 0 at (0, 0)) mirrors inside the quad instead (corner 0 at (40, 0)), as kDrawFlipByUV
    // does.
    TTexture::SetNoFlipCenter();
    TVec2 inside[4];
    texture.GetVertices(spec, inside, nullptr);
    EXPECT_EQ(about[0], TVec2(0, 0));
    EXPECT_EQ(inside[0], TVec2(40, 0));
}

TEST(TextureGeometry, DrawSpecDefaults)
{
    // The second constructor argument is the alpha. The position goes into the third row of the
    // transform in homogeneous form, and the first row stays the identity.
    const TDrawSpec spec({3, 4}, 0.5f, 1.0f, kDrawFlipX);
    EXPECT_EQ(spec.transform.m[2], TVec3(3, 4, 1));
    EXPECT_EQ(spec.transform.m[0], TVec3(1, 0, 0));
    EXPECT_EQ(spec.color, TColor(1, 1, 1, 1));
    EXPECT_EQ(spec.alpha, 0.5f);
    EXPECT_EQ(spec.blendMode, -1);
    EXPECT_EQ(spec.flags, kDrawFlipX);
}

} // namespace
} // namespace TS50
