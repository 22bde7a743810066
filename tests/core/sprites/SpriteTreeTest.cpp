// The sprite tree without a device: child order, placements, bounds and the bounds-only hit
// test, with a picture that records what it is asked to draw.

#include "core/platform/Settings.h"
#include "core/render/TNullTexture.h"
#include "core/sprites/TSprite.h"
#include "core/sprites/TSpriteTransform.h"
#include "core/sprites/TTextSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace TS50
{
namespace
{

struct DrawnPicture
{
    std::string name;
    TDrawSpec spec;
};

// A picture of a fixed size that logs its draws.
class RecordingPicture : public TNullTexture
{
public:
    // Appends every draw to a log that belongs to the caller. Its size is fixed at construction,
    // so it can be used to check bounds.
    RecordingPicture(std::string name, int width, int height, std::vector<DrawnPicture>* log)
        : mName(std::move(name)), mWidth(width), mHeight(height), mLog(log)
    {
    }
    void Draw(const TDrawSpec& spec) override { mLog->push_back({mName, spec}); }
    int32_t GetWidth() override { return mWidth; }
    int32_t GetHeight() override { return mHeight; }

private:
    std::string mName;
    int mWidth, mHeight;
    std::vector<DrawnPicture>* mLog;
};

class SpriteTree : public ::testing::Test
{
protected:
    TSpritePtr Make(const std::string& name, int layer, int width = 10, int height = 10)
    {
        // Every picture logs into the fixture's drawn vector, so Names() lists the draws of the
        // whole tree in order.
        return TSprite::Create(layer,
                               std::make_shared<RecordingPicture>(name, width, height, &drawn));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const DrawnPicture& d : drawn)
            names.push_back(d.name);
        return names;
    }
    std::vector<int> Layers(const TSpritePtr& parent) const
    {
        std::vector<int> layers;
        TSpriteList& children = parent->Children();
        // Gives the children's layers in list order, which shows the sorting without drawing
        // anything.
        for (auto it = children.Begin(), end = children.End(); it != end; ++it)
            layers.push_back((*it)->mLayer);
        return layers;
    }

    // Placement at the origin with alpha 1, scale 1 and no flags, used as the parent of every
    // top-level draw.
    const TDrawSpec root = ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0);
    std::vector<DrawnPicture> drawn;
};

TEST_F(SpriteTree, ChildrenDrawByLayerAroundTheParentsImage)
{
    TSpritePtr parent = Make("parent", 0);
    const char* names[] = {"-2", "5a", "-1", "0", "5b"};
    const int layers[] = {-2, 5, -1, 0, 5};
    for (int i = 0; i < 5; ++i)
        parent->AddChild(Make(names[i], layers[i]));

    // Children are drawn in layer order. Negative layers come before the parent's picture, and
    // layer 0 and above come after it. Equal layers keep the order they were added in: 5a before
    // 5b.
    parent->Draw(root, -1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"-2", "-1", "parent", "0", "5a", "5b"}));

    drawn.clear();
    // Depth 0 draws the parent's own picture only.
    parent->Draw(root, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"parent"});

    // A hidden child hides its own subtree only; a hidden parent hides everything.
    TSpritePtr grandchild = Make("grandchild", 1);
    TSpritePtr hiddenChild = Make("hidden", 3);
    hiddenChild->AddChild(grandchild);
    parent->AddChild(hiddenChild);
    hiddenChild->SetVisible(false);
    drawn.clear();
    parent->Draw(root, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"-2", "-1", "parent", "0", "5a", "5b"}));
    parent->SetVisible(false);
    drawn.clear();
    parent->Draw(root, -1);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(SpriteTree, AddingMovingAndRelayeringChildren)
{
    TSpritePtr first = Make("first", 0), second = Make("second", 0);
    TSpritePtr a = Make("a", 1), b = Make("b", 2), c = Make("c", 3);
    first->AddChild(a);
    first->AddChild(b);
    first->AddChild(c);

    // Already a child: neither duplicated nor moved behind its siblings.
    a->SetLayer(9, true);
    first->AddChild(a);
    EXPECT_EQ(Layers(first), (std::vector<int>{9, 2, 3}));
    first->SortChildren();
    EXPECT_EQ(Layers(first), (std::vector<int>{2, 3, 9}));
    b->SetLayer(10);
    EXPECT_EQ(Layers(first), (std::vector<int>{3, 9, 10}));

    // Adding c to another parent takes it out of the first one, and RemoveChild then fails on the
    // parent that no longer has it.
    second->AddChild(c);
    EXPECT_EQ(c->mParent, second.get());
    EXPECT_EQ(Layers(first), (std::vector<int>{9, 10}));
    EXPECT_FALSE(first->RemoveChild(c));
    EXPECT_TRUE(second->RemoveChild(c));
    EXPECT_EQ(c->mParent, nullptr);

    // A parent that goes away leaves a child someone else holds as a detached root.
    first.reset();
    EXPECT_EQ(a->mParent, nullptr);
}

TEST_F(SpriteTree, PlacementsComposeDownTheTree)
{
    // The second argument is alpha and the third is scale, as the checks below show: alphas 0.5
    // and 0.5 multiply to 0.25, and the parent's scale of 2 doubles the point.
    TDrawSpec parent = ConstructSpriteTransform(TVec2(100, 50), 0.5f, 2.0f, kDrawFlipX);
    parent.blendMode = 2;
    TDrawSpec local = ConstructSpriteTransform(TVec2(10, 5), 0.5f, 1.0f, kDrawFlipX | 8);
    local.color = TColor(1, 0, 0, 1);
    local.transform.Rotate(float(M_PI / 2));
    TDrawSpec world;
    ComposeSpriteTransform(local, world, parent);

    // The child's own placement first: (1, 0) turns to (0, 1), moves by (10, 5), then doubles
    // and moves by (100, 50).
    const TVec2 p = TVec2(1, 0) * world.transform;
    EXPECT_NEAR(p.x, 120.0f, 1e-4f);
    EXPECT_NEAR(p.y, 62.0f, 1e-4f);
    EXPECT_FLOAT_EQ(world.alpha, 0.25f);
    // A flipped child of a flipped parent is drawn unflipped; other flags stay the child's.
    EXPECT_EQ(world.flags, 8);
    // The child's blend mode of -1, set by ConstructSpriteTransform, takes the parent's 2. A child
    // mode of 4 overrides it. The colour is the child's red.
    EXPECT_EQ(world.blendMode, 2);
    EXPECT_FLOAT_EQ(world.color.g, 0.0f);
    local.blendMode = 4;
    ComposeSpriteTransform(local, world, parent);
    EXPECT_EQ(world.blendMode, 4);

    TDrawSpec scaled = ConstructSpriteTransform(TVec2(3, 4), 1.0f, 3.0f, 0);
    // m[0] and m[1] hold the scaled axes and m[2] the translation, so scale 3 at (3, 4) gives
    // m[0].x = 3 and m[2] = (3, 4).
    EXPECT_FLOAT_EQ(scaled.transform.m[0].x, 3.0f);
    EXPECT_FLOAT_EQ(scaled.transform.m[2].x, 3.0f);
    EXPECT_FLOAT_EQ(scaled.transform.m[2].y, 4.0f);
    EXPECT_EQ(scaled.blendMode, -1);
    TDrawSpec copy;
    AssignSpriteTransform(copy, scaled);
    EXPECT_FLOAT_EQ(copy.transform.m[1].y, 3.0f);
}

TEST_F(SpriteTree, BoundsCoverTheSubtreeAndBoundTheHitTest)
{
    TSpritePtr empty = TSprite::Create(0);
    TRect bounds;
    // A sprite with no picture and no children reports kEmptySpriteBounds and is never hit.
    EXPECT_EQ(empty->GetBounds(bounds, root, -1), kEmptySpriteBounds);
    EXPECT_FALSE(empty->HitTest(0, 0, root, -1, -1));

    TSpritePtr parent = Make("parent", 0, 20, 10);
    parent->mLocal = ConstructSpriteTransform(TVec2(100, 50), 1.0f, 1.0f, 0);
    // A 20 by 10 picture is centred on its position: at (100, 50) it covers 90..110 by 45..55.
    EXPECT_EQ(parent->GetBounds(bounds, root, -1), TRect(90, 45, 110, 55));
    TSpritePtr child = Make("child", -1, 4, 4);
    child->mLocal = ConstructSpriteTransform(TVec2(30, 0), 1.0f, 1.0f, 0);
    child->SetVisible(false);
    parent->AddChild(child);
    // Hidden children still count toward the bounds, but not below depth 0.
    EXPECT_EQ(parent->GetBounds(bounds, root, -1), TRect(90, 45, 132, 55));
    EXPECT_EQ(parent->GetBounds(bounds, root, 0), TRect(90, 45, 110, 55));

    const struct
    {
        int x, y;
        bool hit;
    } points[] = {
        {90, 45, true}, {131, 54, true}, {132, 50, false}, {100, 55, false}, {89, 50, false}};
    for (const auto& p : points)
        EXPECT_EQ(parent->HitTest(p.x, p.y, root, -1, -1), p.hit) << p.x << "," << p.y;
    parent->SetVisible(false);
    EXPECT_FALSE(parent->HitTest(100, 50, root, -1, -1));
}

TEST(SpriteHitThreshold, FourBitAlphaEasesOnlyNearOpaqueThresholds)
{
    const struct
    {
        int threshold;
        bool sixteenBit;
        int used;
    } cases[] = {{255, true, 240}, {241, true, 240},  {240, true, 240},
                 {128, true, 128}, {255, false, 255}, {-1, true, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(AdjustHitThreshold(c.threshold, c.sixteenBit), c.used) << c.threshold;
}

TEST_F(SpriteTree, LiveSpritesAreCountedInTheSettings)
{
    const int before = GetLiveSpriteCount();
    {
        TSpritePtr a = TSprite::Create(0);
        TTextSpritePtr b = TTextSprite::Create(10, 10, 0, "", 10, TColor(0, 0, 0, 1), 0);
        // Text sprites count as live sprites too. The current_sprite_count setting holds the count
        // as decimal text and drops back when the sprites are destroyed.
        EXPECT_EQ(GetLiveSpriteCount(), before + 2);
        EXPECT_EQ(GetSetting("current_sprite_count", ""), TString::Format("%d", before + 2));
    }
    EXPECT_EQ(GetSetting("current_sprite_count", ""), TString::Format("%d", before));
}

TEST_F(SpriteTree, TextSpriteAnchorFollowsTheAlignment)
{
    const struct
    {
        int flags;
        TVec2 offset;
    } cases[] = {{0, {0, 0}}, {1 | 8, {100, 50}}, {2 | 4, {200, 25}}, {3, {100, 0}}, {12, {0, 25}}};
    TTextSpritePtr text = TTextSprite::Create(200, 50, 0, "", 12, TColor(0, 0, 0, 1), 0);
    for (const auto& c : cases)
    {
        text->SetAlignment(c.flags);
        EXPECT_EQ(text->GetAlignment(), c.flags);
        EXPECT_FLOAT_EQ(text->GetDrawOffset().x, c.offset.x) << c.flags;
        EXPECT_FLOAT_EQ(text->GetDrawOffset().y, c.offset.y) << c.flags;
    }
    EXPECT_TRUE(text->IsKindOf(TSprite::ClassId()));
    EXPECT_TRUE(text->IsA(TTextSprite::ClassId()));
    EXPECT_FALSE(TSprite::Create(0)->IsKindOf(TTextSprite::ClassId()));
    EXPECT_STREQ(text->GetClassName(), "TTextSprite");
}

TEST_F(SpriteTree, TextSpriteIsHitOnItsImageOnlyEvenWhenHidden)
{
    TTextSpritePtr text = TTextSprite::Create(200, 50, 0, "", 12, TColor(0, 0, 0, 1), 0);
    text->SetText("Hello");
    EXPECT_EQ(text->GetText(), "Hello");
    TRect bounds;
    // Text alone gives no bounds, so it is not hit even at threshold 0.
    EXPECT_EQ(text->GetBounds(bounds, root, -1), kEmptySpriteBounds);
    EXPECT_FALSE(text->HitTest(5, 5, root, 0, -1));

    text->SetDrawable(std::make_shared<RecordingPicture>("under", 20, 20, &drawn));
    text->mLocal = ConstructSpriteTransform(TVec2(50, 50), 1.0f, 1.0f, 0);
    // With a 20 by 20 picture at (50, 50), covering 40..60, the hidden text sprite is still hit
    // inside the picture at threshold 255, but not at its right edge (60).
    text->SetVisible(false);
    EXPECT_TRUE(text->HitTest(45, 45, root, 255, -1));
    EXPECT_FALSE(text->HitTest(60, 50, root, 255, -1));
}

} // namespace
} // namespace TS50
