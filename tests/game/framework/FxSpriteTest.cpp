// Effect sprites: the shared task's fixed steps, effects waiting for their first draw, finished
// effects leaving their parents, effects spawning child effects, and the emitter values.

#include "tests/game/framework/FrameworkTestSupport.h"

#include "core/platform/Settings.h"
#include "core/script/TScript.h"
#include "core/sprites/particles/TParticleCollection.h"
#include "game/framework/TFxSprite.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <cmath>
#include <lua.hpp>
#include <numbers>

namespace TS50
{
namespace
{

// Counts the effect's steps in the Lua global "steps".
const char* const kCounting = "steps = 0\nfunction Update() steps = steps + 1 end";

double Global(TFxSprite& sprite, const char* name)
{
    // The value comes from the effect's own Lua state. lua_tonumber yields 0 for a missing or
    // non-numeric global, and the pop keeps the stack balanced.
    lua_State* L = sprite.GetSystem().GetScript()->GetLuaState();
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

void RunLua(TFxSprite& sprite, const char* code)
{
    lua_State* L = sprite.GetSystem().GetScript()->GetLuaState();
    // On failure the Lua error message is on top of the stack. The ASSERT only returns from this
    // helper, so the test goes on.
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
}

class FxSprites : public gametest::GameFolderTest
{
protected:
    // The game folder is set up before the hand clock and its task; mTask does not own the task
    // and is valid only while mHand lives.
    void SetUp() override
    {
        GameFolderTest::SetUp();
        mHand = std::make_unique<frameworktest::HandClockedFxTask>();
        mTask = mHand->task.get();
    }
    void TearDown() override
    {
        // mHand goes first, so the task and the hand time source are gone before the game folder
        // is torn down.
        mHand.reset();
        GameFolderTest::TearDown();
    }
    // The result of the task's run is kept so that tests can check whether the task wants to keep
    // running.
    void Advance(uint32_t ms) { mKeepRunning = mHand->Advance(ms); }

    std::unique_ptr<frameworktest::HandClockedFxTask> mHand;
    TFxSpriteAnimTask* mTask = nullptr;
    bool mKeepRunning = true;
};

TEST_F(FxSprites, EffectsStepInWholeTwelveMillisecondStepsOnlyOnceDrawn)
{
    EXPECT_EQ(gFxSpriteAnimTask, mTask);
    const TFxSpritePtr fx = CreateFxSprite(0, kCounting, mTask, {0, 0});
    Advance(60);
    EXPECT_EQ(Global(*fx, "steps"), 0) << "an undrawn effect waits";
    fx->Draw(TDrawSpec(), -1);
    // The totals rise by 4 steps for 60 ms, none for 11 ms, 2 for 24 ms and only 4 for 200 ms, so
    // a long gap is not made up in full.
    for (const auto& [ms, total] : {std::pair{60u, 4}, {11u, 4}, {24u, 6}, {200u, 10}})
    {
        Advance(ms);
        EXPECT_EQ(Global(*fx, "steps"), total) << ms << " ms";
    }
    // A restart empties the effect and waits for the next draw again.
    ASSERT_TRUE(TFxSprite::AttachAnimTask(mTask, fx.get(), kCounting, true));
    EXPECT_FALSE(fx->IsDrawn());
    Advance(24);
    EXPECT_EQ(Global(*fx, "steps"), 0);
    EXPECT_TRUE(mKeepRunning);
}

TEST_F(FxSprites, FinishedEffectsLeaveTheirParentAndGoneOnesTheTask)
{
    const TSpritePtr scene = TSprite::Create(0);
    const TFxSpritePtr done = CreateFxSprite(0, "function Update() Done() end", mTask, {});
    TFxSpritePtr endless = CreateFxSprite(0, kCounting, mTask, {});
    scene->AddChild(done);
    scene->AddChild(endless);
    scene->Draw(TDrawSpec(), -1);
    Advance(12);
    // Update calls Done on its first step, so after one 12 ms step the system is done; the sprite
    // leaves its parent on the task's next run.
    EXPECT_TRUE(done->GetSystem().IsDone());
    Advance(12);
    EXPECT_EQ(done->mParent, nullptr);
    EXPECT_EQ(scene->Children().Size(), 1u);
    // Only the endless effect is still counted, so the finished effect has left the task as well
    // as its parent.
    EXPECT_EQ(mTask->Count(), 1) << "an effect that never finishes stays registered";
    EXPECT_TRUE(mKeepRunning);
    scene->RemoveChild(endless);
    const std::weak_ptr<TFxSprite> gone = endless;
    endless.reset();
    // The weak pointer expires once the scene and the local reference let go, which shows the task
    // keeps no strong reference to the effect.
    ASSERT_TRUE(gone.expired());
    Advance(12);
    EXPECT_EQ(mTask->Count(), 0);
    // At the next run the task drops the expired effect, and with none left Animate returns false.
    EXPECT_FALSE(mKeepRunning) << "an empty task ends";
}

TEST_F(FxSprites, CreateFxAddsAChildEffectFromTheParentsFolder)
{
    Write("assets/fx/score/plus100.lua",
          "CreateFx{x = 10, y = 20, layer = 2.7, spec = 'trail.lua'}");
    Write("assets/fx/trail.lua", "trail = 1");
    Index();
    const TFxSpritePtr fx = CreateFxSprite(0, "fx/score/plus100.lua", mTask, {});
    // The folder reported for fx/score/plus100.lua is fx, so the child's spec trail.lua resolves
    // to fx/trail.lua.
    EXPECT_EQ(fx->GetFolder(), TString("fx"));
    ASSERT_EQ(fx->Children().Size(), 1u) << LogText();
    // The static_cast is checked by the IsKindOf assertion just below, before any use that needs
    // it.
    auto* child = static_cast<TFxSprite*>(fx->Children().Begin()->get());
    ASSERT_TRUE(child->IsKindOf(TFxSprite::ClassId()));
    EXPECT_EQ(child->GetSpec(), TString("fx/trail.lua"));
    // The layer 2.7 becomes 2. x and y land in the translation row m[2] of the child's local
    // transform.
    EXPECT_EQ(child->mLayer, 2);
    EXPECT_EQ(child->mLocal.transform.m[2].x, 10.0f);
    EXPECT_EQ(child->mLocal.transform.m[2].y, 20.0f);
    EXPECT_EQ(Global(*child, "trail"), 1);
    // Both the parent and the child effect are counted in the task.
    EXPECT_EQ(mTask->Count(), 2);
}

TEST_F(FxSprites, CreateFxStaysBoundToItsOwnLiveSprite)
{
    // A restart gives the effect a new Lua state; CreateFx is defined again there.
    const TFxSpritePtr fx = CreateFxSprite(0, kCounting, mTask, {});
    ASSERT_TRUE(TFxSprite::AttachAnimTask(mTask, fx.get(), kCounting, true));
    RunLua(*fx, "CreateFx{spec = 'steps = 0'}");
    EXPECT_EQ(fx->Children().Size(), 1u);

    // With one shared state the function belongs to the effect made last; once that effect
    // is gone, calls do nothing instead of reaching a freed sprite.
    SetSetting("lpsonescript", "1");
    const TFxSpritePtr first = CreateFxSprite(0, kCounting, mTask, {});
    TFxSpritePtr last = CreateFxSprite(0, kCounting, mTask, {});
    // Dropping last leaves the shared state's CreateFx with no live sprite, so the call through
    // first adds no child.
    last.reset();
    RunLua(*first, "CreateFx{spec = 'steps = 0'}");
    EXPECT_EQ(first->Children().Size(), 0u);
    SetSetting("lpsonescript", "0");
}

TEST_F(FxSprites, EmittersFollowWhereTheSpriteWasLastDrawn)
{
    const TFxSpritePtr fx = CreateFxSprite(0, kCounting, mTask, {5, 6});
    EXPECT_EQ(fx->GetLocus().value.x, 5.0f);
    fx->mLocal.transform.m[2] = {30.0f, 40.0f, 1.0f};
    fx->Draw(TDrawSpec({100.0f, 200.0f}, 1.0f, 1.0f, 0), 0);
    // The locus is the local translation (30, 40) plus the draw's (100, 200); with no rotation, up
    // is (0, -1).
    EXPECT_EQ(fx->GetLocus().value.x, 130.0f);
    EXPECT_EQ(fx->GetLocus().value.y, 240.0f);
    EXPECT_EQ(fx->GetUp().value.x, 0.0f);
    EXPECT_EQ(fx->GetUp().value.y, -1.0f);
    fx->mLocal.transform.Rotate(std::numbers::pi_v<float> / 2);
    fx->Draw(TDrawSpec(), 0);
    // After a quarter turn, up lies on the x axis; only its size is checked, not its sign.
    EXPECT_NEAR(std::abs(fx->GetUp().value.x), 1.0f, 1e-5f);
    EXPECT_NEAR(fx->GetUp().value.y, 0.0f, 1e-5f);

    // Effect expressions read both values: a particle starts at the locus, facing up.
    RunLua(*fx, "pA = Allocate(2)\npB = Allocate(2)\npA:Init(dLocus)\npB:Init(dUp)\n"
                "SetNumParticles(1)\nCreateParticles(1)");
    const TParticleCollection& particles = fx->GetSystem().GetCollection();
    ASSERT_EQ(particles.GetCount(), 1);
    const float* p = particles.Block(particles.First());
    // The particle's first block holds dLocus and its second holds dUp. They are read at floats
    // 10–11 and 12–13, and their values come from the last draw, which used a default spec, so the
    // locus is the bare translation (30, 40).
    EXPECT_EQ(p[10], 30.0f); // the last draw's locus
    EXPECT_EQ(p[11], 40.0f);
    EXPECT_NEAR(std::abs(p[12]), 1.0f, 1e-5f);
    EXPECT_NEAR(p[13], 0.0f, 1e-5f);
}

} // namespace
} // namespace TS50
