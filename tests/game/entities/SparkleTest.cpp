// A sparkle flying its collect trail, drawn through the game scene on the OpenGL device: a
// straight line to the target in 1200 ms, a wait there, gone at 1800 ms.

#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/files/TMemoryFile.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCParticleSpriteCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <cstring>

namespace TS50::rendertest
{
namespace
{

// One white 12-pixel particle that always sits on the emitter.
const char kScriptName[] = "particles/testsparkle.lua";
const char kScript[] = "SetNumParticles(1)\n"
                       "pScale:Init(12)\n"
                       "pColor:Init(Color(1, 1, 1, 1))\n"
                       "pPosition:Init(dLocus)\n"
                       "pPosition:Anim(dLocus)\n"
                       "SetBlendMode(kBlendOpaque)\n"
                       "CreateParticles(1)\n";

class SparkleFlight : public RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        RegisterMemoryFile(kScriptName, kScript, static_cast<int>(std::strlen(kScript)));
        mScene = kxCPlatformCV::CreateScene();
        SetGameScene(mScene.get());
    }
    void TearDown() override
    {
        SetGameScene(nullptr);
        mScene.reset();
        kxCParticleManager::DeleteInstance();
        RegisterMemoryFile(kScriptName, nullptr, 0);
        RendererTest::TearDown();
    }

    // Draws the scene: a first frame tells the effect where the sprite now stands, one step of
    // the effect moves the particle there, and the second frame shows it.
    void DrawScene(kxCMinigameSparkleComponent& sparkle)
    {
        DrawFrame();
        if (auto effect = std::dynamic_pointer_cast<kxCParticleSpriteCV>(sparkle.sprite))
            effect->GetEngineSprite()->GetSystem().Update(1);
        DrawFrame();
        mPixels = test::ReadBackBuffer(*DxGetDevice());
    }
    void DrawFrame()
    {
        ASSERT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_TRUE(renderer->Begin2d());
        mScene->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
    }
    bool LitAt(int x, int y) const
    {
        return (mPixels.at(size_t(y) * kWidth + x) & 0xFFFFFFu) == 0xFFFFFFu;
    }

    std::shared_ptr<kxIScene> mScene;
    std::vector<uint32_t> mPixels;
};

TEST_F(SparkleFlight, FliesToTheTargetWaitsAndGoes)
{
    kxCHOGEntity item;
    auto* position = new kxCSpriteComponent(&item);
    position->position = {500, 400};
    item.InsertComponent(kxCSpriteComponent::StaticTypeId(), position);
    auto* sparkle = new kxCMinigameSparkleComponent(&item);
    item.InsertComponent(kxCMinigameSparkleComponent::StaticTypeId(), sparkle);

    sparkle->Play(kScriptName);
    ASSERT_EQ(sparkle->state, kxCMinigameSparkleComponent::kPlaying);
    ASSERT_TRUE(sparkle->sprite && sparkle->sprite->IsInScene());
    EXPECT_EQ(sparkle->sprite->GetLayer(), 4);
    sparkle->StartTrail(100, 50);
    DrawScene(*sparkle);
    EXPECT_TRUE(LitAt(500, 400));

    // Halfway along the line after 600 ms.
    sparkle->Update(600);
    EXPECT_EQ(sparkle->sprite->GetPosition(), TVec2i(300, 225));
    DrawScene(*sparkle);
    EXPECT_TRUE(LitAt(300, 225));
    EXPECT_FALSE(LitAt(500, 400));

    // At the target from 1200 ms, and still there just before 1800 ms.
    for (int ms : {600, 599})
    {
        sparkle->Update(ms);
        EXPECT_EQ(sparkle->sprite->GetPosition(), TVec2i(100, 50));
        DrawScene(*sparkle);
        EXPECT_TRUE(LitAt(100, 50));
        EXPECT_FALSE(LitAt(300, 225));
    }

    // Gone at 1800 ms.
    sparkle->Update(1);
    EXPECT_EQ(sparkle->state, kxCMinigameSparkleComponent::kStopped);
    EXPECT_EQ(sparkle->sprite, nullptr);
    DrawScene(*sparkle);
    EXPECT_FALSE(LitAt(100, 50));
}

} // namespace
} // namespace TS50::rendertest
