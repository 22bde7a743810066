// A small level built in code and drawn through the game scene on the OpenGL device: the main
// scene shows, a click collects an item that fades out while it grows and is gone at 1800 ms,
// and a close-up smaller than the screen keeps the main scene drawn behind it.

#include "EntitiesTestSupport.h"
#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/play/kxCHOGPlayServices.h"

#include <memory>

namespace TS50::rendertest
{
namespace
{

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class LevelPixels : public RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        mScene = kxCPlatformCV::CreateScene();
        SetGameScene(mScene.get());
        testing::internal::CaptureStderr();
        mComponents.RegisterComponents();
        testing::internal::GetCapturedStderr();
        gComponentFactory = &mComponents;
        gEntityFactory = &mEntities;
        InstallPlayServices();
        mManager =
            std::make_unique<kxCEntityManager>("levels/hall.txt", nullptr, nullptr, nullptr, 1);
    }
    void TearDown() override
    {
        mManager.reset();
        SetPlayServices(nullptr);
        gComponentFactory = nullptr;
        gEntityFactory = nullptr;
        SetGameScene(nullptr);
        mScene.reset();
        RendererTest::TearDown();
    }

    // An entity of the name's kind whose image is a width x height rectangle of one colour
    // (0xAARRGGBB) centred at at.
    kxIEntity* Add(int scene, const char* name, int width, int height, uint32_t argb, TVec2i at)
    {
        mManager->AddEntity(name, scene, 0);
        kxIEntity* entity = mManager->GetScenes().back()->entities.back();
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity, attributes))
            attributes->AddStringAttribute("name", name, true);
        kxCSpriteComponent* sprite = nullptr;
        if (GetComponent(entity, sprite))
        {
            sprite->CreateBlankSprite(width, height, true);
            std::vector<unsigned char> rgba;
            for (int i = 0; i < width * height; ++i)
                rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                                         uint8_t(argb >> 24)});
            sprite->sprite->SetPixels(rgba.data(), rgba.size());
            sprite->MoveTo(at);
        }
        kxIEntity::FncComponentInit init;
        entity->ForEachComponent(init);
        return entity;
    }

    void Draw()
    {
        ASSERT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBlack, 1.0f, 0);
        ASSERT_TRUE(renderer->Begin2d());
        mScene->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
        mPixels = test::ReadBackBuffer(*DxGetDevice());
    }
    uint32_t At(int x, int y) const { return mPixels.at(size_t(y) * kWidth + x); }
    static int Red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
    static int Blue(uint32_t argb) { return int(argb & 0xFF); }

    std::shared_ptr<kxIScene> mScene;
    kxCHOGComponentFactory mComponents;
    kxCHOGEntityFactory mEntities;
    std::unique_ptr<kxCEntityManager> mManager;
    std::vector<uint32_t> mPixels;
};

TEST_F(LevelPixels, ACollectedItemFadesWhileGrowingAndACloseUpKeepsTheMainScene)
{
    Add(0, "Background", 1024, 768, kBlue, {512, 384});
    kxIEntity* ring = Add(0, "REQ-ring", 100, 100, kRed, {300, 300});
    Add(0, "SUB1-chest", 60, 60, kWhite, {100, 400});
    Add(1, "Background", 640, 480, kGreen, {512, 384});
    Add(1, "REQ-cup", 40, 40, kRed, {400, 300});
    mManager->EnterScene();
    Draw();
    EXPECT_EQ(At(20, 20), kBlue);
    EXPECT_EQ(At(300, 300), kRed);
    EXPECT_EQ(At(100, 400), kWhite);

    mManager->OnMouseUp({300, 300});
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(ring, collectable));
    EXPECT_TRUE(collectable->collected);
    ASSERT_EQ(mManager->GetCollectTrails().size(), 1u);

    // Halfway through the fade: half red over blue, and 1.125 times as large (56 pixels from
    // the centre instead of 50).
    mManager->Update(600);
    Draw();
    const uint32_t half = At(300, 300);
    EXPECT_NEAR(Red(half), 128, 8);
    EXPECT_NEAR(Blue(half), 127, 8);
    EXPECT_NE(At(353, 300), kBlue);
    EXPECT_EQ(At(360, 300), kBlue);

    // Transparent from 1200 ms, still in the scene until 1800 ms, then hidden.
    mManager->Update(600);
    Draw();
    EXPECT_EQ(At(300, 300), kBlue);
    kxCSpriteComponent* sprite = nullptr;
    ASSERT_TRUE(GetComponent(ring, sprite));
    mManager->Update(599);
    EXPECT_TRUE(sprite->IsShown());
    mManager->Update(1);
    EXPECT_FALSE(sprite->IsShown());
    EXPECT_TRUE(mManager->GetCollectTrails().empty());

    // The close-up of 640 x 480 lies over the main scene, which is still drawn around it.
    mManager->OnMouseUp({100, 400});
    ASSERT_EQ(mManager->GetCurrentSceneIndex(), 1);
    Draw();
    EXPECT_EQ(At(20, 20), kBlue);
    EXPECT_EQ(At(250, 200), kGreen);
    EXPECT_EQ(At(400, 300), kRed);
}

} // namespace
} // namespace TS50::rendertest
