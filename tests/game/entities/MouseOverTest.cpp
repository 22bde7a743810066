// Which level components answer a click on their entity's sprite, on the OpenGL device.

#include "RendererTestSupport.h"

#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxCTutorialComponent.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxISprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50::rendertest
{
namespace
{

// Starts the renderer with false, then makes a platform scene the game scene. TearDown unsets the
// global game scene before dropping the shared pointer, so the global never points at a released
// scene.
class MouseOver : public RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        mScene = kxCPlatformCV::CreateScene();
        SetGameScene(mScene.get());
    }
    void TearDown() override
    {
        SetGameScene(nullptr);
        mScene.reset();
        RendererTest::TearDown();
    }

    std::shared_ptr<kxIScene> mScene;
};

// The 40 by 30 sprite sits at (200, 150). The tutorial, navigation, hint and sub-scene components
// answer a click there only once it is shown. The lock component never answers, and (900, 700)
// misses every one of them.
TEST_F(MouseOver, LevelComponentsAnswerOnTheirShownSprite)
{
    kxCHOGEntity entity;
    auto* sprite = new kxCSpriteComponent(&entity);
    entity.InsertComponent(kxCSpriteComponent::StaticTypeId(), sprite);
    sprite->CreateBlankSprite(40, 30, true);
    sprite->MoveTo({200, 150});

    kxCTutorialComponent tutorial(&entity);
    kxCNavigationComponent navigation(&entity);
    kxCHintComponent hint(&entity);
    kxCSubSceneComponent opener(&entity);
    kxCLockComponent lock(&entity);
    const struct
    {
        kxIMouseOverComponent* component;
        bool hit;
    } cases[] = {
        {&tutorial, true}, {&navigation, true}, {&hint, true}, {&opener, true}, {&lock, false},
    };

    // Bounds only (a negative threshold): the sprite is not in the scene yet.
    for (const auto& c : cases)
        EXPECT_FALSE(c.component->HitTest({200, 150}, -1)) << c.component->GetTypeName();
    // Show puts the sprite into the game scene, the only change between the two loops.
    sprite->Show();
    ASSERT_TRUE(sprite->IsShown());
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.component->HitTest({200, 150}, -1), c.hit) << c.component->GetTypeName();
        // A point far outside the sprite's bounds misses for every component, shown or not.
        EXPECT_FALSE(c.component->HitTest({900, 700}, -1)) << c.component->GetTypeName();
    }
}

} // namespace
} // namespace TS50::rendertest
