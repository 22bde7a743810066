// The game's level window and its rules over a plain scene: the five-minute clock in the
// player's "time", the elapsed time as the first line of the level save text (and a damaged
// one), the secondary HUD that every level but the "advent" ones gets, and the collect actions
// installed in the components' slots while the level lives.
#include "tests/game/play/gamespecific/GameSpecificTestSupport.h"

#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/play/gamespecific/CBonusEntityAction.h"
#include "game/play/gamespecific/CGameSpecificEntityManager.h"
#include "game/play/gamespecific/CGameSpecificGameLevel.h"
#include "game/play/gamespecific/CRouletteEntityAction.h"
#include "game/play/gamespecific/CSecondryGUI.h"

#include <memory>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// The exact command the recording audio logs when a found item plays its sound; tests compare
// whole call lists, so any change to the path or group shows as a mismatch.
constexpr const char* kFindSound = "play audio/sfx/find_tot.ogg group 0";

class GameLevelRulesTest : public gamespecifictest::GameSpecificTest
{
protected:
    void SetUp() override
    {
        GameSpecificTest::SetUp();
        // The HUD layout is reduced to its root window, GUI2Window, and one panel; the tests
        // decide whether a level has the HUD by looking up that root name.
        Write("assets/gui2/GUI2.txt",
              "CSecondryGUI { name = GUI2Window\n"
              " Panel { name = HOGGUIBackground width = 1024 height = 140 } }");
        Write("assets/levels/garden.txt", "music = a.ogg\n");
        // Both level files hold only a music line and differ just in their names, so any
        // difference between the two level tests in HUD or sounds comes from the "advent" name
        // alone.
        Write("assets/levels/advent_garden.txt", "music = a.ogg\n");
        // Value and Store go through the current player's data file, so the player has to exist
        // before any test reads or stores a value.
        MakePlayer();
        mSettings.reset(kxCAttributeSet::Create());
    }
    void TearDown() override
    {
        // The level goes first: destroying it takes its HUD window out of gWindowManager and
        // clears the collect actions, as the HUD test checks, so it has to happen before the base
        // fixture's tear-down.
        mGameLevel.reset();
        mSettings.reset();
        GameSpecificTest::TearDown();
    }

    CGameSpecificGameLevel* OpenGameLevel(const char* name)
    {
        Index();
        mGameLevel = std::make_unique<CGameSpecificGameLevel>(Player());
        mGameLevel->Load(name);
        // Attaching the pending windows makes the windows Load created, such as the HUD, findable
        // by name for the checks that follow.
        gWindowManager->AttachPending();
        return mGameLevel.get();
    }
    std::unique_ptr<CGameSpecificEntityManager> MakeManager(int act = 1)
    {
        // Each manager reads the garden level over the fixture's settings; act defaults to 1,
        // which a failed load is expected to leave in place.
        return std::make_unique<CGameSpecificEntityManager>("levels/garden.txt", nullptr,
                                                            mSettings.get(), nullptr, act);
    }
    std::vector<std::string> SoundsOf(kxIEntity* entity)
    {
        // Clearing first means the list returned holds only what this one bonus action played;
        // with no bonus action installed the list comes back empty.
        mAudio.calls.clear();
        if (gBonusAction)
            (*gBonusAction)(entity);
        return mAudio.calls;
    }

    std::unique_ptr<kxCAttributeSet> mSettings;
    std::unique_ptr<CGameSpecificGameLevel> mGameLevel;
};

} // namespace

TEST_F(GameLevelRulesTest, TheClockCountsFiveMinutesDownInWholeSeconds)
{
    // Each pair is elapsed milliseconds and expected seconds: the milliseconds left are cut down
    // to whole seconds, so 300000 - 1500 = 298500 gives 298, 500 ms left gives 0, and any time
    // past the limit stays at 0.
    const std::vector<std::pair<int, int>> cases = {{0, 300},    {999, 299},  {1000, 299},
                                                    {1500, 298}, {299000, 1}, {299500, 0},
                                                    {300000, 0}, {450000, 0}};
    for (const auto& [elapsed, left] : cases)
        EXPECT_EQ(CGameSpecificEntityManager::SecondsLeft(300000, elapsed), left) << elapsed;

    std::unique_ptr<CGameSpecificEntityManager> manager = MakeManager();
    EXPECT_EQ(manager->GetTimeLimit(), 300000);
    manager->Update(1500);
    EXPECT_EQ(Value("time"), "298");
    // The updates add up: 1500 + 298000 = 299500 ms elapsed leaves 500 ms, shown as 0; a further
    // 100000 gives 399500, so elapsed keeps growing past the limit while "time" holds at 0.
    manager->Update(298000);
    EXPECT_EQ(Value("time"), "0");
    manager->Update(100000);
    EXPECT_EQ(Value("time"), "0");
    EXPECT_EQ(manager->GetElapsed(), 399500);
}

TEST_F(GameLevelRulesTest, TheElapsedTimeLeadsTheSaveTextAndComesBackBeforeTheAct)
{
    std::unique_ptr<CGameSpecificEntityManager> saved = MakeManager(3);
    saved->SetElapsed(12345);
    TString text;
    saved->Save(text);
    // The save text's first line is the elapsed milliseconds and its second line is the act.
    ASSERT_EQ(std::string(text.CStr()).substr(0, 8), "12345\n3\n");

    // A fresh manager starts at act 1, so reading 3 back proves Load took the act from the second
    // line.
    std::unique_ptr<CGameSpecificEntityManager> loaded = MakeManager();
    EXPECT_TRUE(loaded->Load(text));
    EXPECT_EQ(loaded->GetElapsed(), 12345);
    EXPECT_EQ(loaded->GetAct(), 3);
}

TEST_F(GameLevelRulesTest, ADamagedTimeLineOrRestStartsTheLevelAndItsClockAfresh)
{
    struct Case
    {
        const char* text;
        bool read;
        int elapsed;
    };
    // A failed read leaves elapsed at 0 even when its first line was a good number, as the "key"
    // case shows; 4294967295 still reads but is held at 2147483647, while the longer 99999999999
    // is rejected; an empty text counts as read with nothing elapsed.
    const std::vector<Case> cases = {
        {"12345\n2\nnextLevEnd\n", true, 12345},
        {"abc\n2\nnextLevEnd\n", false, 0},
        {"\n2\nnextLevEnd\n", false, 0},
        {"-5\n2\nnextLevEnd\n", false, 0},
        {"99999999999\n2\nnextLevEnd\n", false, 0},
        {"12345\n2\nkey\n", false, 0},
        // Beyond the clock's range: the time is simply up.
        {"4294967295\n2\nnextLevEnd\n", true, 2147483647},
        {"", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CGameSpecificEntityManager> manager = MakeManager();
        TString text = c.text;
        EXPECT_EQ(manager->Load(text), c.read);
        EXPECT_EQ(manager->GetElapsed(), c.elapsed);
        if (!c.read)
        {
            EXPECT_EQ(manager->GetAct(), 1);
        }
    }
}

TEST_F(GameLevelRulesTest, ALevelHasTheSecondaryHUDAndCollectActionsUntilItGoes)
{
    Store("hints", "3");
    CGameSpecificGameLevel* level = OpenGameLevel("levels/garden.txt");
    // Opening the level sets the stored hint count back to 0.
    EXPECT_EQ(Value("hints"), "0");
    ASSERT_NE(level->GetSecondaryHUD(), nullptr);
    EXPECT_EQ(gWindowManager->FindWindow("GUI2Window"), level->GetSecondaryHUD());
    EXPECT_NE(dynamic_cast<CGameSpecificEntityManager*>(level->GetEntityManager()), nullptr);
    ASSERT_TRUE(gBonusAction && gCollectionListAction && gRouletteAction);

    std::unique_ptr<kxIEntity> coin = MakeEntity("BNS-coin");
    EXPECT_EQ(SoundsOf(coin.get()), std::vector<std::string>{kFindSound});

    // The level's clock runs with the level and leads its save text.
    level->Update(2500);
    // 2500 ms elapsed leaves 297500 ms, cut down to 297 whole seconds.
    EXPECT_EQ(Value("time"), "297");
    level->SaveState();
    // The level saves under its own path as the key, with the elapsed milliseconds as the first
    // line.
    EXPECT_EQ(std::string(Value("levels/garden.txt")).substr(0, 5), "2500\n");

    mGameLevel.reset();
    EXPECT_EQ(gWindowManager->FindWindow("GUI2Window"), nullptr);
    EXPECT_FALSE(gBonusAction || gCollectionListAction || gRouletteAction);
}

TEST_F(GameLevelRulesTest, AnAdventLevelHasNoSecondaryHUDAndItsFindsPlayNoSound)
{
    CGameSpecificGameLevel* level = OpenGameLevel("levels/advent_garden.txt");
    EXPECT_EQ(level->GetSecondaryHUD(), nullptr);
    EXPECT_EQ(gWindowManager->FindWindow("GUI2Window"), nullptr);
    std::unique_ptr<kxIEntity> coin = MakeEntity("BNS-coin");
    EXPECT_TRUE(SoundsOf(coin.get()).empty());
    // The bonus action's sounds were already taken; the collection-list action is then checked on
    // its own and must stay silent too.
    mAudio.calls.clear();
    (*gCollectionListAction)(coin.get());
    EXPECT_TRUE(mAudio.calls.empty());
}

TEST_F(GameLevelRulesTest, ABonusThatIsARouletteItemCountsOnlyThroughTheRouletteAction)
{
    CGameSpecificGameLevel* level = OpenGameLevel("levels/garden.txt");
    CSecondryGUI* hud = level->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr);
    std::unique_ptr<kxIEntity> item = MakeEntity("TOT-item2");
    item->AddComponent(kxCBonusComponent::StaticTypeId());
    item->AddComponent(kxCRouletteComponent::StaticTypeId());

    // The bonus action plays the find sound but leaves the tricks counter and the score at 0; the
    // item counts only once the roulette action runs.
    EXPECT_EQ(SoundsOf(item.get()), std::vector<std::string>{kFindSound});
    EXPECT_EQ(hud->GetLevelCount(CSecondryGUI::kTricks), 0);
    EXPECT_EQ(hud->GetScore(), 0);

    // Without a cursor manager the cursor stands on frame 0: a trick.
    mAudio.calls.clear();
    (*gRouletteAction)(item.get());
    EXPECT_EQ(hud->GetLevelCount(CSecondryGUI::kTricks), 1);
    EXPECT_EQ(hud->GetLevelCount(CSecondryGUI::kMinus100), 1);
    EXPECT_EQ(mAudio.calls, std::vector<std::string>{"play audio/sfx/trick1.ogg group 0"});
}

TEST_F(GameLevelRulesTest, RouletteMedalsAreNamedAfterTheTrickOrTreatItem)
{
    // A "TOT-" or "TOTL-" prefix is dropped from the medal's name, "ROU-" drops only itself and
    // keeps "TOT-star", and a "REQ-" name gets an empty path.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"TOT-item2", "fx/medals/item2"},
        {"TOTL-item2", "fx/medals/item2"},
        {"ROU-TOT-star", "fx/medals/TOT-star"},
        {"REQ-lamp", ""},
    };
    for (const auto& [name, medal] : cases)
        EXPECT_EQ(std::string(CRouletteEntityAction::MedalFor(name).CStr()), medal) << name;
}
