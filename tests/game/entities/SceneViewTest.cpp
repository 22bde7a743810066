// The view of a scene picture wider than the screen: framed on the background, scaled to the
// screen's width, panned by the debug keys and held inside the background.

#include "tests/game/entities/EntityManagerTestSupport.h"

#include "game/entities/SceneView.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCSpriteComponent.h"

using namespace TS50;

namespace
{

// A scene whose background is a width x height picture centred at (x, y).
struct SBackgroundScene
{
    SBackgroundScene(int width, int height, int x, int y)
    {
        auto* background = new kxCHOGEntity();
        auto* sprite = new kxCSpriteComponent(background);
        sprite->sprite = std::make_shared<entitiestest::TRectSprite>(width, height);
        sprite->position = {x, y};
        background->InsertComponent(kxCSpriteComponent::StaticTypeId(), sprite);
        scene.entities.push_back(background);
    }
    EntityScene scene;
};

TEST(SceneView, AWideBackgroundIsScaledAndHeldInside)
{
    SBackgroundScene wide(1536, 768, 768, 384);
    SceneView view;
    view.FrameBackground(&wide.scene);
    EXPECT_EQ(view.viewLeft, 0.0f);
    EXPECT_EQ(view.viewWidth, 1536.0f);

    int x = -1;
    int y = -1;
    view.GetOffset(x, y);
    EXPECT_FLOAT_EQ(view.scale, 1024.0f / 1536.0f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // A pan to the right moves the view, and the next offset brings it back: the view is as
    // wide as the background.
    view.panStepX = 1.0f;
    EXPECT_TRUE(view.UpdatePan(100));
    EXPECT_GT(view.viewLeft, 0.0f);
    EXPECT_EQ(view.panStepX, 0.0f);
    view.GetOffset(x, y);
    EXPECT_EQ(view.viewLeft, 0.0f);

    // Frames without a key do not move it.
    EXPECT_FALSE(view.UpdatePan(100));

    // The zoom keys only hold the view within its bounds.
    view.zoomDirection = -1.0f;
    EXPECT_TRUE(view.UpdateZoom(16));
    EXPECT_FALSE(view.UpdateZoom(16));
    EXPECT_EQ(view.viewWidth, 1536.0f);
    EXPECT_EQ(view.viewHeight, 768.0f);
}

TEST(SceneView, ABackgroundNoWiderThanTheScreenIsShownAsItIs)
{
    SBackgroundScene narrow(800, 600, 500, 400);
    SceneView view;
    view.FrameBackground(&narrow.scene);
    view.panStepY = 1.0f;
    view.UpdatePan(16);
    int x = -1;
    int y = -1;
    view.GetOffset(x, y);
    EXPECT_EQ(view.scale, 1.0f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // One exactly as wide as the screen but placed off centre is moved onto it.
    SBackgroundScene screenWide(1024, 768, 600, 384);
    view.FrameBackground(&screenWide.scene);
    view.GetOffset(x, y);
    EXPECT_EQ(view.scale, 1.0f);
    EXPECT_EQ(x, -88);
    EXPECT_EQ(y, 0);
}

} // namespace
