// The secondary HUD over a plain scene: the counters and the score in the player's data, the
// collect rules with the trick-or-treat outcomes by cursor frame, the slide of the strip, the
// running time's text and the trail targets.
#include "GameSpecificTestSupport.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/play/gamespecific/CGameSpecificEntityManager.h"
#include "game/play/gamespecific/CSecondryGUI.h"

#include <memory>
#include <vector>

using namespace TS50;

namespace
{

// Nine zero lines, one per counter: the form the per-round counts are stored in once a HUD opens.
constexpr const char* kZeroLines = "0\n0\n0\n0\n0\n0\n0\n0\n0\n";

// Each test gets a fresh player, settings and entity manager. The HUD itself is opened per test,
// or per case, through OpenHUD.
class SecondaryHUDTest : public gamespecifictest::GameSpecificTest
{
protected:
    void SetUp() override
    {
        GameSpecificTest::SetUp();
        // The layout holds the windows the HUD works on. The strip panel is 140 high, and the
        // slide test's pixel positions depend on that height.
        Write("assets/gui2/GUI2.txt",
              "CSecondryGUI { name = GUI2Window\n"
              " Panel { name = HOGGUIBackground width = 1024 height = 140\n"
              "  TextBox { name = GUI2RunningTime } TextBox { name = score }\n"
              "  Panel { name = img-item1 } TextBox { name = txt-item1 }\n"
              "  TextBox { name = txt-item2 } TextBox { name = txt-item3 } } }");
        MakePlayer();
        mSettings.reset(kxCAttributeSet::Create());
        // The manager gets the settings and the test's frame cursor by pointer. So setting
        // mCursor.frame before a find chooses the trick-or-treat outcome.
        mManager = std::make_unique<CGameSpecificEntityManager>("levels/demo/demo.txt", nullptr,
                                                                mSettings.get(), &mCursor, 1);
    }
    void TearDown() override
    {
        // The manager goes first because it was handed raw pointers to the settings and the
        // cursor.
        mManager.reset();
        mSettings.reset();
        GameSpecificTest::TearDown();
    }

    CSecondryGUI* OpenHUD()
    {
        // The cast yields null when the loaded root is not a CSecondryGUI, and callers assert on
        // that.
        auto* hud = dynamic_cast<CSecondryGUI*>(
            gWindowManager->LoadLayout(CSecondryGUI::kLayout, false, gRootWindow));
        gWindowManager->AttachPending();
        if (hud)
            hud->SetEntityManager(mManager.get());
        return hud;
    }
    void Collect(CSecondryGUI* hud, const char* name)
    {
        // The entity is destroyed as Collect returns, so it exists only for the OnItemCollected
        // call.
        std::unique_ptr<kxIEntity> entity = MakeEntity(name);
        hud->OnItemCollected(entity.get());
    }
    // Reads the per-level counter of every index in order, so a whole expected list can be
    // compared at once.
    static std::vector<int> LevelCounts(const CSecondryGUI* hud)
    {
        std::vector<int> counts;
        for (int i = 0; i < CSecondryGUI::kCounterCount; ++i)
            counts.push_back(hud->GetLevelCount(i));
        return counts;
    }
    // Vertical position of the strip panel: -50 while hidden and 69 when fully shown, as the slide
    // test checks.
    static int StripY() { return gWindowManager->FindWindow("HOGGUIBackground")->GetPosition().y; }

    std::unique_ptr<kxCAttributeSet> mSettings;
    gamespecifictest::FrameCursor mCursor;
    std::unique_ptr<CGameSpecificEntityManager> mManager;
};

} // namespace

TEST_F(SecondaryHUDTest, EachLevelCountsAfreshWhileTheGameCountsOn)
{
    // Only eight lines are stored. After a find the list is written back with nine lines, the
    // missing counter read as 0.
    Store("collectedItems", "1\n2\n3\n0\n0\n0\n0\n5\n");
    Store("collectedItemsThisRound", "9\n9\n9\n9\n9\n9\n9\n9\n");
    Store("score", "40");
    CSecondryGUI* hud = OpenHUD();
    ASSERT_NE(hud, nullptr);
    // Opening the HUD clears the round counts and stores them back as nine zeros, while the totals
    // stay.
    EXPECT_EQ(Value("collectedItemsThisRound"), kZeroLines);
    EXPECT_EQ(LevelCounts(hud), std::vector<int>(CSecondryGUI::kCounterCount, 0));
    // Frosty's total is read from the third stored line, which holds 3.
    EXPECT_EQ(hud->GetTotalCount(CSecondryGUI::kFrosty), 3);
    EXPECT_EQ(hud->GetScore(), 40);

    Collect(hud, "BNS-frosty");
    // The find raises that line from 3 to 4 in the totals and from 0 to 1 in the round counts. The
    // player object holds the same text.
    EXPECT_EQ(Value("collectedItems"), "1\n2\n4\n0\n0\n0\n0\n5\n0\n");
    EXPECT_EQ(Value("collectedItemsThisRound"), "0\n0\n1\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(Player()->GetCollectedItems(), "1\n2\n4\n0\n0\n0\n0\n5\n0\n");

    // Points the result screen added while the strip stayed open are kept: an item found in
    // the next act adds to the stored score, not to the strip's earlier copy.
    Store("score", "2040");
    // The lamp is worth 25 points. They are added to the stored 2040 to give 2065, not to the
    // HUD's own 40.
    Collect(hud, "REQ-lamp");
    EXPECT_EQ(Value("score"), "2065");
    EXPECT_EQ(hud->GetScore(), 2065);

    // The counts outlast the HUD: a new level's HUD goes on from them.
    gWindowManager->CloseWindow(false, hud);
    // A new HUD starts its level count from zero but reads the total of 4 that the first HUD
    // stored.
    hud = OpenHUD();
    EXPECT_EQ(hud->GetTotalCount(CSecondryGUI::kFrosty), 4);
    EXPECT_EQ(hud->GetLevelCount(CSecondryGUI::kFrosty), 0);
}

TEST_F(SecondaryHUDTest, CollectedItemsScoreCountAndCallTheStripByTheirKind)
{
    // Per case: the item found, the cursor frame at that moment, the score, all nine level counts,
    // the sounds played and the strip's state after the find.
    struct Case
    {
        const char* name;
        int cursorFrame;
        int score;
        std::vector<int> levelCounts;
        std::vector<std::string> sounds;
        int slideState;
    };
    // The frame picks the TOT result: frames 3 and 10 give a trick and raise counter 0, while
    // frames 4, 9 and 15 give a treat and raise counter 1, each also raising one other counter.
    // Frame 16 counts nothing yet still calls the strip. A coin counts nothing and leaves the
    // strip in its initial state.
    const std::vector<Case> cases = {
        {"REQ-lamp", 0, 25, {0, 0, 0, 0, 0, 0, 0, 0, 1}, {}, CSecondryGUI::kSlidingIn},
        {"BNS-coin", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, CSecondryGUI::kInitial},
        {"BNS-frosty",
         0,
         0,
         {0, 0, 1, 0, 0, 0, 0, 0, 0},
         {"play audio/sfx/treat2.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOT-item1",
         3,
         0,
         {1, 0, 0, 0, 1, 0, 0, 0, 0},
         {"play audio/sfx/trick1.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOTL-item2",
         4,
         0,
         {0, 1, 0, 0, 0, 1, 0, 0, 0},
         {"play audio/sfx/treat1.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOT-item2",
         9,
         0,
         {0, 1, 0, 0, 0, 0, 1, 0, 0},
         {"play audio/sfx/treat1.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOT-item3",
         10,
         0,
         {1, 0, 0, 1, 0, 0, 0, 0, 0},
         {"play audio/sfx/trick1.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOT-item3",
         15,
         0,
         {0, 1, 0, 0, 0, 0, 0, 1, 0},
         {"play audio/sfx/treat1.ogg group 0"},
         CSecondryGUI::kSlidingIn},
        {"TOT-item3", 16, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}, CSecondryGUI::kSlidingIn},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " on frame " + std::to_string(c.cursorFrame));
        // Empty stored values start each case from a zero score and no totals, so the stored
        // totals after the find equal that find's round counts. The score is written back as text
        // even when it stays 0.
        Store("score", "");
        Store("collectedItems", "");
        // Clearing the log means only this case's sounds are compared.
        mAudio.calls.clear();
        mCursor.frame = c.cursorFrame;
        CSecondryGUI* hud = OpenHUD();
        ASSERT_NE(hud, nullptr);
        Collect(hud, c.name);
        EXPECT_EQ(hud->GetScore(), c.score);
        EXPECT_EQ(Value("score"), std::to_string(c.score));
        EXPECT_EQ(LevelCounts(hud), c.levelCounts);
        std::string stored;
        for (int count : c.levelCounts)
            stored += std::to_string(count) + "\n";
        EXPECT_EQ(Value("collectedItemsThisRound"), stored);
        EXPECT_EQ(Value("collectedItems"), stored);
        EXPECT_EQ(mAudio.calls, c.sounds);
        EXPECT_EQ(hud->GetSlideState(), c.slideState);
        // Closing the HUD lets the next case open a fresh one.
        gWindowManager->CloseWindow(false, hud);
    }
}

TEST_F(SecondaryHUDTest, TheStripSlidesDownStaysThreeSecondsAndSlidesBack)
{
    CSecondryGUI* hud = OpenHUD();
    ASSERT_NE(hud, nullptr);
    // Only the lowest 20 pixels of the 140 high strip show at first.
    hud->UpdateSlide(16);
    // With nothing found, time passing does not move the strip.
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kHidden);
    EXPECT_EQ(StripY(), -50);

    Collect(hud, "BNS-frosty");
    // The slide-in lasts 500 thousandths of a second: 250 in is halfway, and 300 more, 550 in all,
    // ends it.
    hud->UpdateSlide(250);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kSlidingIn);
    EXPECT_FLOAT_EQ(hud->GetSlideProgress(), 0.5f);
    hud->UpdateSlide(300);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kShown);
    // Full progress stands at time 1000 of a track that ends at 1001, not folded back to 0.
    EXPECT_EQ(StripY(), static_cast<int>(EvaluateKeyTrack(hud->GetSlideTrack(), 1000)));
    EXPECT_EQ(StripY(), 69);

    // Another find while it is shown keeps it another three seconds.
    hud->UpdateSlide(2000);
    // This find comes 2000 into the shown time, yet the strip then stays 2999 more and leaves at
    // 3000. So a find restarts the full three seconds rather than adding to what is left.
    Collect(hud, "BNS-frosty");
    hud->UpdateSlide(2999);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kShown);
    hud->UpdateSlide(1);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kSlidingOut);
    // Sliding out also takes 500: the strip is still moving after 499 and hidden after one more.
    hud->UpdateSlide(499);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kSlidingOut);
    hud->UpdateSlide(1);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kHidden);
    EXPECT_EQ(StripY(), -50);
}

TEST_F(SecondaryHUDTest, TheRunningTimeFollowsThePlayersTimeLeft)
{
    // Minutes are not padded and seconds always take two digits, so 65 seconds is 1 minute 5
    // seconds, shown as "1:05".
    const std::vector<std::pair<int, const char*>> cases = {
        {65, "1:05"}, {70, "1:10"}, {0, "0:00"}, {5, "0:05"}, {300, "5:00"}, {59, "0:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(std::string(CSecondryGUI::FormatRunningTime(seconds).CStr()), text) << seconds;
}

TEST_F(SecondaryHUDTest, TrailsFlyToTheCounterTheirScriptNames)
{
    // The target depends on which item name the script text holds, whatever its folder or
    // extension. A name holding both item1 and item3 gets item1's target, and one with no item
    // name gets the default (512, 124).
    const std::vector<std::pair<const char*, TVec2i>> cases = {
        {"gui2/item1.lua", TVec2i(322, 100)}, {"gui2/item3.lua", TVec2i(512, 80)},
        {"gui2/item2.lua", TVec2i(700, 100)}, {"fx/medals/item2", TVec2i(700, 100)},
        {"item1item3", TVec2i(322, 100)},     {"", TVec2i(512, 124)},
        {"fx/medals/star", TVec2i(512, 124)},
    };
    for (const auto& [script, target] : cases)
    {
        const TVec2i at = CSecondryGUI::GetTrailTarget(script);
        EXPECT_EQ(at.x, target.x) << script;
        EXPECT_EQ(at.y, target.y) << script;
    }
}
