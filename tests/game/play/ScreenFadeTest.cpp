// The screen fade: how far each step moves it, the overlay and the master volume following it,
// when its fading flag clears, and the saving message with its input blocker.
#include "tests/support/game/MenuFlowTest.h"

#include "game/framework/kxCUserSettings.h"
#include "game/play/kxCHOGScreenFade.h"

#include <cmath>

using namespace TS50;

namespace
{

// Stands for whatever lies under the screen fade and would take a click or a pointer move.
class ClickCounter : public kxCWindow
{
public:
    bool OnMouseDown(const TVec2i&) override
    {
        ++clicks;
        return true;
    }
    bool OnMouseMove(const TVec2i&) override
    {
        ++moves;
        return true;
    }
    int clicks = 0;
    int moves = 0;
};

class ScreenFadeTest : public gametest::MenuFlowTest
{
protected:
    kxCHOGScreenFade* Fade() { return dynamic_cast<kxCHOGScreenFade*>(Find("ScreenFadeWindow")); }
};

TEST_F(ScreenFadeTest, EachStepMovesTheFadeAtMost66AndTheVolumeFollows)
{
    struct Case
    {
        const char* what;
        int from;
        int target;
        int ms;
        int value;
        int percent;
    };
    const Case cases[] = {
        {"fade-in, a slow frame moves 66 only", 400, 0, 100, 334, 83},
        {"fade-in, a short frame", 400, 0, 16, 384, 96},
        {"fade-out from clear", 0, 400, 16, 16, 4},
        {"the last step stops at the target", 30, 0, 50, 0, 0},
        {"a step of nothing", 200, 400, 0, 200, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        kxCHOGScreenFade* fade = Fade();
        // Settle at the starting value first.
        fade->StartFade(c.from);
        while (fade->GetFadeValue() != c.from)
            fade->Update(66);
        fade->Update(0);
        mAudio.masterVolumes.clear();

        fade->StartFade(c.target);
        EXPECT_TRUE(fade->IsFading());
        fade->Update(c.ms);
        EXPECT_EQ(fade->GetFadeValue(), c.value);
        EXPECT_EQ(fade->GetFadePercentage(), c.percent);
        ASSERT_EQ(mAudio.masterVolumes.size(), 1u);
        EXPECT_FLOAT_EQ(mAudio.masterVolumes.back(), 1.0f - c.value / 400.0f);
    }
}

TEST_F(ScreenFadeTest, AFullFadeTakesSevenStepsThenSettlesAndTheMouseIsFree)
{
    kxCHOGScreenFade* fade = Fade();
    EXPECT_EQ(fade->GetFadeValue(), 400);
    EXPECT_FALSE(fade->IsFading());
    fade->StartFade(kxIScreenFade::kClear);
    int steps = 0;
    while (fade->GetFadeValue() != 0 && steps < 100)
    {
        Step(66);
        ++steps;
        EXPECT_TRUE(IsScreenFading());
    }
    EXPECT_EQ(steps, 7);
    // The step that lands on the target still counts as fading; the next one settles.
    Step(16);
    EXPECT_FALSE(IsScreenFading());
    EXPECT_FLOAT_EQ(mAudio.masterVolumes.back(), 1.0f);
    const size_t set = mAudio.masterVolumes.size();
    Step(16);
    EXPECT_EQ(mAudio.masterVolumes.size(), set) << "nothing is set again at the target";

    // A fade to where it already is never blocks the mouse.
    fade->StartFade(kxIScreenFade::kClear);
    EXPECT_FALSE(fade->IsFading());
}

TEST_F(ScreenFadeTest, OpaqueAtOnceHoldsForOneStep)
{
    kxCHOGScreenFade* fade = Fade();
    fade->StartFade(kxIScreenFade::kClear);
    Settle();
    ASSERT_EQ(fade->GetFadeValue(), 0);
    fade->SetOpaque();
    EXPECT_EQ(fade->GetFadeValue(), 400);
    EXPECT_EQ(fade->GetFadeTarget(), 400);
    EXPECT_EQ(fade->GetFadePercentage(), 100);
    EXPECT_TRUE(fade->IsFading());
    EXPECT_TRUE(IsScreenFadeCovered());
    Step(16);
    EXPECT_FALSE(fade->IsFading());
}

TEST_F(ScreenFadeTest, TheSavingMessageBlocksClicksUntilTheFirstStepAfterTheSave)
{
    kxCHOGScreenFade* fade = Fade();
    fade->StartFade(kxIScreenFade::kClear);
    Settle();
    ASSERT_FALSE(IsScreenFading());
    auto* under = new ClickCounter();
    gRootWindow->AddChild(under);
    gWindowManager->OnMouseDown({10, 10});
    EXPECT_EQ(under->clicks, 1);

    // A profile save runs its job at once and shows the message while it is reported.
    kxCProfileManager::Create();
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
    gProfileManager->Save(true);
    ASSERT_TRUE(fade->IsSaving());
    const int job = fade->GetSaveJobId();
    kxCWindow* blocker = Find(kxCHOGScreenFade::kBlockerName);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker, fade->GetInputBlocker());
    EXPECT_EQ(blocker->GetParent(), gRootWindow);
    EXPECT_TRUE(blocker->IsModal());
    EXPECT_TRUE(Find("SavingDataMessage")->IsModal());
    gWindowManager->OnMouseDown({10, 10});
    EXPECT_EQ(under->clicks, 1) << "the blocker takes every click";

    // A second message while one shows is ignored.
    fade->ShowSavingMessage(job + 7);
    EXPECT_EQ(fade->GetSaveJobId(), job);

    // A step of no time is not more than the minimum time of 0 ms.
    Step(0);
    EXPECT_TRUE(fade->IsSaving());
    Step(16);
    EXPECT_FALSE(fade->IsSaving());
    EXPECT_FALSE(Find("SavingDataMessage")->IsModal());
    EXPECT_EQ(fade->GetInputBlocker(), nullptr);
    EXPECT_EQ(Find(kxCHOGScreenFade::kBlockerName), nullptr);
    gWindowManager->OnMouseDown({10, 10});
    EXPECT_EQ(under->clicks, 2);
}

// The blocker holds back clicks only: the pointer's moves go on to the windows under it, so the
// level under a save keeps its arrow on the pointer.
TEST_F(ScreenFadeTest, WhileSavingThePointersMovesStillReachTheWindowsUnder)
{
    kxCHOGScreenFade* fade = Fade();
    fade->StartFade(kxIScreenFade::kClear);
    Settle();
    auto* under = new ClickCounter();
    gRootWindow->AddChild(under);
    kxCProfileManager::Create();
    ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
    gProfileManager->Save(true);
    ASSERT_TRUE(fade->IsSaving());
    ASSERT_NE(fade->GetInputBlocker(), nullptr);
    gWindowManager->OnMouseMove({20, 30});
    gWindowManager->OnMouseDown({20, 30});
    EXPECT_EQ(under->moves, 1);
    EXPECT_EQ(under->clicks, 0);
}

TEST_F(ScreenFadeTest, WithoutASavingMessageSavingShowsAndBlocksNothing)
{
    Write("assets/gui/layouts/misc/bareFade.txt", "kxCHOGScreenFade { name = BareFade }");
    Index();
    auto* bare = dynamic_cast<kxCHOGScreenFade*>(
        gWindowManager->LoadLayout("gui/layouts/misc/bareFade.txt", false, gRootWindow));
    ASSERT_NE(bare, nullptr);
    bare->ShowSavingMessage(3);
    EXPECT_FALSE(bare->IsSaving());
    EXPECT_EQ(bare->GetInputBlocker(), nullptr);
    EXPECT_EQ(Find(kxCHOGScreenFade::kBlockerName), nullptr);
    gWindowManager->CloseWindow(false, bare);
}

} // namespace
