// The misclick penalty of the game cursor: counting up to the cap, forgiving one misclick a
// tolerance after the last, the crack window and the crazy cursor above the threshold and
// their end once the count has decayed, for casual and normal players.
#include "FrameworkTestSupport.h"

#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/kxIScene.h"
#include "game/play/CGame.h"
#include "game/play/MisclickPenalty.h"
#include "game/play/kxCCursor.h"
#include "game/play/kxCHOGScreenCrack.h"

using namespace TS50;

namespace
{

uint64_t gNow = 0;

class MisclickPenalty : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        Write(std::string("assets/") + kxCHOGScreenCrack::kLayout,
              "kxCHOGScreenCrack { name = ScreenCrackWindow }");
        Index();
        kxCThreadManager::Create();
        kxCKeyInputHandler::Create();
        mGame.CreateFactories();
        kxCWindowManager::Create(std::make_shared<kxIScene>());
        kxCProfileManager::Create();
        gNow = 1000;
        kxCCursor::SetTimeSource([] { return gNow; });
    }
    void TearDown() override
    {
        mCursor.reset();
        kxCCursor::SetTimeSource(nullptr);
        delete gProfileManager;
        gProfileManager = nullptr;
        kxCWindowManager::Destroy();
        CGame::DeleteFactories();
        kxCKeyInputHandler::Destroy();
        kxCThreadManager::Destroy();
        FolderTest::TearDown();
    }

    // A level starts for a new player of that mode.
    kxCCursor& StartLevel(bool casual)
    {
        EXPECT_TRUE(gProfileManager->NewProfile(casual ? "Casual" : "Normal", casual));
        mCursor = std::make_unique<kxCCursor>();
        mCursor->ResetForLevel();
        return *mCursor;
    }
    // One frame at the given game time, with the window tree attached as the game does.
    void Frame(uint64_t now)
    {
        gNow = now;
        mCursor->Update();
        gWindowManager->AttachPending();
    }
    static bool Cracked() { return gWindowManager->FindWindow("ScreenCrackWindow") != nullptr; }

    CGame mGame;
    std::unique_ptr<kxCCursor> mCursor;
};

TEST_F(MisclickPenalty, TheParametersFollowTheCasualMode)
{
    const MisclickParameters casual = MisclickParametersFor(true);
    const MisclickParameters normal = MisclickParametersFor(false);
    EXPECT_EQ(casual.tolerance, 650u);
    EXPECT_EQ(casual.threshold, 6u);
    EXPECT_EQ(casual.cap, 11u);
    EXPECT_EQ(normal.tolerance, 950u);
    EXPECT_EQ(normal.threshold, 1u);
    EXPECT_EQ(normal.cap, 6u);
}

TEST_F(MisclickPenalty, ACrackRunsItsCourseAndEnds)
{
    const struct
    {
        bool casual;
        unsigned misclicks;
        unsigned countAfterCrack;
        // The decay steps until the count falls to 0, one tolerance (and a millisecond) apart.
        unsigned steps;
    } cases[] = {
        {true, 7, 10, 4},
        {false, 2, 3, 2},
    };
    for (const auto& c : cases)
    {
        kxCCursor& cursor = StartLevel(c.casual);
        const uint64_t tolerance = cursor.GetMisclickTolerance();
        uint64_t now = 1000;
        // One fewer than needed never cracks.
        for (unsigned i = 0; i + 1 < c.misclicks; ++i)
        {
            gNow = now += 100;
            cursor.CountMisclick();
            Frame(now);
        }
        EXPECT_FALSE(Cracked());
        EXPECT_EQ(cursor.GetKind(), kxCCursor::kDefault);
        gNow = now += 100;
        cursor.CountMisclick();
        Frame(now);
        EXPECT_TRUE(Cracked());
        EXPECT_EQ(cursor.GetKind(), kxCCursor::kCrazy);
        EXPECT_EQ(cursor.GetMisclickCount(), c.countAfterCrack);

        for (unsigned step = 1; step <= c.steps; ++step)
        {
            // Exactly one tolerance later is still within it.
            Frame(now + tolerance);
            ASSERT_TRUE(Cracked()) << "step " << step;
            Frame(now += tolerance + 1);
            EXPECT_EQ(Cracked(), step < c.steps) << "step " << step;
        }
        EXPECT_EQ(cursor.GetMisclickCount(), 0u);
        EXPECT_EQ(cursor.GetKind(), kxCCursor::kDefault);
        gWindowManager->UpdateWindows(0);
        mCursor.reset();
        gProfileManager->DeleteCurrentProfile();
    }
}

TEST_F(MisclickPenalty, TheCapHoldsTheCountButTheCrackMayRaiseItAbove)
{
    kxCCursor& cursor = StartLevel(true);
    for (unsigned i = 0; i < 15; ++i)
    {
        gNow = 1000 + i;
        cursor.CountMisclick();
    }
    EXPECT_EQ(cursor.GetMisclickCount(), 11u);
    // The time of the last counted misclick stays, so the decay goes on.
    EXPECT_EQ(cursor.GetLastMisclickTime(), 1010u);
    EXPECT_EQ(OpenScreenCrack(cursor), 11u);
    EXPECT_EQ(cursor.GetMisclickCount(), 16u);
}

TEST_F(MisclickPenalty, TheCrazyCursorWobblesBesideThePointer)
{
    kxCCursor& cursor = StartLevel(false);
    cursor.CountMisclick();
    cursor.CountMisclick();
    Frame(1000);
    ASSERT_EQ(cursor.GetKind(), kxCCursor::kCrazy);
    ASSERT_EQ(cursor.GetMisclickCount(), 3u); // two above the threshold
    kxIAnimatingSprite* crazy = cursor.GetCurrentSprite();
    ASSERT_EQ(crazy, cursor.GetKindSprite(kxCCursor::kCrazy));
    const int halfWidth = int(crazy->GetWidth() / 2);
    const int halfHeight = int(crazy->GetHeight() / 2);
    // At 50 ms into both periods: sideways 10 a point, up and down 5 a point.
    gNow = 1650;
    cursor.MoveTo({300, 200});
    EXPECT_EQ(crazy->GetPosition().x, 300 + halfWidth + 20);
    EXPECT_EQ(crazy->GetPosition().y, 200 + halfHeight + 10);
    EXPECT_EQ(cursor.GetMousePosition().x, 300);
}

TEST_F(MisclickPenalty, ALevelStartDuringACrackEndsIt)
{
    kxCCursor& cursor = StartLevel(false);
    cursor.CountMisclick();
    cursor.CountMisclick();
    Frame(1000);
    ASSERT_TRUE(Cracked());
    cursor.ResetForLevel();
    gWindowManager->UpdateWindows(0);
    EXPECT_FALSE(Cracked());
    EXPECT_EQ(cursor.GetMisclickCount(), 0u);
    EXPECT_EQ(cursor.GetLastMisclickTime(), 0u);
    EXPECT_EQ(cursor.GetKind(), kxCCursor::kDefault);
    // A pause longer than the tolerance while the cursor is normal clears the count.
    cursor.CountMisclick();
    Frame(1000 + 951);
    EXPECT_EQ(cursor.GetMisclickCount(), 0u);
}

} // namespace
