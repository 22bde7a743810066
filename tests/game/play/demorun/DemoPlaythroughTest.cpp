// The demo game played through by script on the generated content, in two runs. The first
// starts the demo level straight from the hidden-object core after start-up, plays it to the
// next level, and leaves and reopens it on the way to see the player's profile keep it. The
// second goes the player's whole way: splash, main menu, a new profile, the demo level, the
// cellar and the high scores.
#include "DemoRun.h"

#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGCore.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/entities/kxIInventory.h"
#include "game/entities/kxILevelController.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/kxCHOGInventoryPanel.h"

#include <algorithm>

using namespace TS50;

namespace demorun
{

namespace
{

constexpr const char* kDemoLevel = "levels/demo/demo.txt";
constexpr const char* kCellar = "levels/cellar/cellar.txt";

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class DemoPlaythrough : public DemoRun
{
protected:
    // Waits for a level of that name to be up with its entities and the screen faded in,
    // going through the screens of the level's end on the way.
    bool WaitForLevel(const char* name)
    {
        return RunUntil(
            [&]
            {
                GoThroughEndScreens();
                return LevelName() == name && Manager() && !IsScreenFading();
            });
    }

    // The screens at the end of an act: the level result is continued, the congratulation
    // closes by itself.
    void GoThroughEndScreens()
    {
        auto* next = dynamic_cast<kxCButton*>(Window("wellDonwWindowContinueButton"));
        if (next && next->IsEnabled() && next->GetAction())
            ClickWindow("wellDonwWindowContinueButton");
    }

    // The intro movie plays with its soundtrack and holds the music back; once it is over
    // (a player skips it), the level's music starts.
    void WatchIntroMovie()
    {
        ASSERT_NE(Level(), nullptr);
        ASSERT_TRUE(Level()->GetMovie());
        EXPECT_FALSE(Level()->GetMovie()->IsFinished());
        EXPECT_TRUE(Level()->IsMusicPending());
        EXPECT_TRUE(Contains(mAudio->calls, "play movies/introAudio.ogg stream group 1"));
        RunFor(200);
        EXPECT_FALSE(Contains(mAudio->calls, "music audio/music/hallmusic.ogg"));
        Level()->GetMovie()->Stop();
        Frame();
        EXPECT_FALSE(Level()->IsMusicPending());
        EXPECT_TRUE(Contains(mAudio->calls, "music audio/music/hallmusic.ogg"));
    }

    // Clicks each listed entity of the current scene and checks it was found.
    void Find(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            ASSERT_TRUE(ClickEntity(name))
                << name << " is not to be seen in scene " << SceneIndex();
            EXPECT_TRUE(IsCollected(SceneEntity(name)))
                << name << "; the top window is " << TopWindowName();
        }
        Settle();
    }

    void OpenCloseUp(const char* opener, int scene)
    {
        ASSERT_TRUE(ClickEntity(opener)) << opener;
        ASSERT_EQ(SceneIndex(), scene) << "after a click on " << opener;
    }

    // A finished close-up hands the player back to the main scene by itself.
    void WaitForMainScene()
    {
        EXPECT_TRUE(RunUntil([&] { return SceneIndex() == 0; }, 5000))
            << "the close-up " << SceneIndex() << " stays open";
    }

    // Each gear is clicked round until it stands at home.
    void SolveGears()
    {
        for (const char* name : {"ROT-gear1", "ROT-gear2"})
        {
            kxIEntity* gear = SceneEntity(name);
            kxCRotateComponent* rotate = nullptr;
            ASSERT_TRUE(gear && GetComponent(gear, rotate)) << name;
            for (int click = 0; click < rotate->steps && rotate->step != 0; ++click)
            {
                Click(VisiblePointOf(gear));
                RunFor(300);
            }
            EXPECT_EQ(rotate->step, 0) << name;
        }
    }

    // The held key, taken from the inventory strip onto the door in the door's close-up,
    // where no find list takes the strip's place. The opened door ends the close-up.
    void UseKeyOnDoor()
    {
        OpenCloseUp("SUB3-door", 3);
        kxIEntity* door = SceneEntity("PRE-key-door");
        ASSERT_NE(door, nullptr);
        EXPECT_FALSE(IsCollected(door));
        kxIInventory* inventory = Manager()->GetInventory();
        ASSERT_FALSE(kxCHOGInventoryPanel::sSlotPositions.empty());
        // A click on the strip's first slot, where the key sits, picks it up; it follows the
        // pointer to the door, and a click there uses it.
        Click(kxCHOGInventoryPanel::sSlotPositions.front());
        ASSERT_NE(inventory->GetDraggedItem(), nullptr) << "nothing picked from the strip";
        EXPECT_EQ(inventory->GetDraggedItem(), HeldKey());
        MoveTo(CentreOf(door));
        Frame();
        Click(CentreOf(door));
        EXPECT_TRUE(IsCollected(door));
        EXPECT_EQ(inventory->GetDraggedItem(), nullptr);
        // The key is not a tool: the door used it up.
        kxCInventoryComponent* key = nullptr;
        kxIEntity* held = HeldKey();
        ASSERT_TRUE(held && GetComponent(held, key));
        EXPECT_TRUE(key->usedUp);
        WaitForMainScene();
    }

    // The steps the gears stand at.
    std::vector<int> GearSteps() const
    {
        std::vector<int> steps;
        for (const char* name : {"ROT-gear1", "ROT-gear2"})
        {
            kxIEntity* gear = LevelEntity(name);
            kxCRotateComponent* rotate = nullptr;
            steps.push_back(gear && GetComponent(gear, rotate) ? rotate->step : -1);
        }
        return steps;
    }

    kxIEntity* HeldKey() const;

    static std::string TopWindowName()
    {
        kxCWindow* top = gWindowManager->GetTopModalWindow();
        return top ? top->GetName().CStr() : "none";
    }

    // A fresh level scrambles its mini-game pieces; the gear box has work only then.
    void CheckGearsScrambled()
    {
        for (const char* name : {"ROT-gear1", "ROT-gear2"})
        {
            kxIEntity* gear = LevelEntity(name);
            kxCRotateComponent* rotate = nullptr;
            ASSERT_TRUE(gear && GetComponent(gear, rotate)) << name;
            EXPECT_NE(rotate->step, 0) << name;
        }
    }

    // Act 1 of the demo level from a fresh start: the hall's list, the drawer with the key and
    // the ring, the gear box, the key on the door; then act 2's list.
    void PlayDemoLevel()
    {
        CheckGearsScrambled();
        EXPECT_EQ(SceneIndex(), 0);
        EXPECT_EQ(Act(), 1);
        EXPECT_EQ(FindList(), "Lamp 1 Cup 1");
        Find({"REQ-lamp", "REQ-cup"});
        EXPECT_EQ(FindList(), "Lamp 0 Cup 0");
        PlayCloseUps();
        PlayAct2();
    }

    // The drawer first: its key opens the door. The gear box comes last, as the last
    // close-up to finish ends the act.
    void PlayCloseUps()
    {
        OpenCloseUp("SUB1-drawer", 1);
        EXPECT_EQ(FindList(), "Ring 1 Key 1");
        Find({"INV-key", "REQ-ring"});
        EXPECT_NE(HeldKey(), nullptr) << "held: " << HeldItems();
        WaitForMainScene();
        UseKeyOnDoor();

        OpenCloseUp("SUB2-box", 2);
        SolveGears();
    }

    void PlayAct2()
    {
        ASSERT_TRUE(RunUntil(
            [&]
            {
                GoThroughEndScreens();
                return Act() == 2;
            },
            20000))
            << "act " << Act() << ", scene " << SceneIndex() << ", completion state "
            << Manager()->GetLevelController()->GetCompletionState();
        Settle();
        EXPECT_EQ(SceneIndex(), 0);
        // The act's own items join the list; the act's tag is not part of their names.
        EXPECT_NE(FindList().find("Vase 1 Book 1"), std::string::npos) << FindList();
        Find({"REQ-vase", "REQ-book"});
    }
};

kxIEntity* DemoPlaythrough::HeldKey() const
{
    for (kxIEntity* item : HeldEntities())
        if (GetEntityName(item) == "INV-key")
            return item;
    return nullptr;
}

} // namespace

TEST_F(DemoPlaythrough, TheCoreOpensTheDemoLevelWhichIsPlayedToTheNextLevelAndKeptInTheProfile)
{
    StartGame();
    ASSERT_TRUE(gProfileManager->NewProfile("Tester", true));
    ASSERT_TRUE(RunUntil([] { return Window("MainMenuWindow") != nullptr; }));
    gWindowManager->CloseWindow(false, Window("MainMenuWindow"));
    kxCHOGCore::Instance()->ChangeScene(kDemoLevel);
    ASSERT_TRUE(WaitForLevel(kDemoLevel));
    WatchIntroMovie();
    CheckGearsScrambled();
    EXPECT_EQ(FindList(), "Lamp 1 Cup 1");
    Find({"REQ-lamp"});
    OpenCloseUp("SUB1-drawer", 1);
    Find({"INV-key"});
    // The ring can wait: the way back out of the drawer.
    ASSERT_TRUE(ClickEntity("SUB0-back"));
    EXPECT_EQ(SceneIndex(), 0);

    const std::vector<int> gears = GearSteps();

    // Back to the main menu, as the pause menu's quit does: the level's state goes into the
    // player's profile and onto disk.
    kxCHOGCore::Instance()->SetReturnToMainMenu(true);
    ASSERT_TRUE(RunUntil([] { return Window("MainMenuWindow") != nullptr; }));
    EXPECT_EQ(Level(), nullptr);
    const std::string saved = PlayerValue(kDemoLevel);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(kxCDataFile("user00").GetString(kDemoLevel).CStr(), saved);

    // Reopened, the level is as it was left, and the movie is not shown again.
    gWindowManager->CloseWindow(false, Window("MainMenuWindow"));
    mAudio->calls.clear();
    kxCHOGCore::Instance()->ChangeScene(kDemoLevel);
    ASSERT_TRUE(WaitForLevel(kDemoLevel));
    RunFor(100);
    EXPECT_FALSE(Level()->GetMovie());
    EXPECT_TRUE(Contains(mAudio->calls, "music audio/music/hallmusic.ogg"));
    EXPECT_TRUE(IsCollected(SceneEntity("REQ-lamp")));
    EXPECT_FALSE(IsCollected(SceneEntity("REQ-cup")));
    EXPECT_TRUE(IsCollected(LevelEntity("INV-key")));
    EXPECT_NE(HeldKey(), nullptr) << "held: " << HeldItems();
    EXPECT_EQ(FindList(), "Lamp 0 Cup 1");
    EXPECT_EQ(GearSteps(), gears);

    Find({"REQ-cup"});
    OpenCloseUp("SUB1-drawer", 1);
    Find({"REQ-ring"});
    WaitForMainScene();
    UseKeyOnDoor();
    OpenCloseUp("SUB2-box", 2);
    SolveGears();
    PlayAct2();

    ASSERT_TRUE(WaitForLevel(kCellar));
    EXPECT_EQ(gProfileManager->GetCurrentPlayer()->GetCurrentLocation(), kCellar);
}

TEST_F(DemoPlaythrough, SplashMainMenuNewProfileDemoLevelCellarAndHighScores)
{
    StartGame();
    ASSERT_NE(Window("SplashScreensWindow"), nullptr);
    ASSERT_TRUE(RunUntil([] { return Window("MainMenuWindow") != nullptr; }));
    EXPECT_EQ(Window("SplashScreensWindow"), nullptr);

    // Nobody has played yet: the main menu asks for a name at once.
    ASSERT_TRUE(RunUntil([] { return Window("NewPlayerMenuWindow") != nullptr; }, 1000));
    ClickWindow("NewPlayerTextField");
    Type("Tester");
    ClickWindow("NewPlayerOkButton");
    ASSERT_EQ(gProfileManager->GetProfileCount(), 1);
    EXPECT_STREQ(gProfileManager->GetProfileName(0).CStr(), "Tester");

    // A new profile starts a new game: the first scene.
    ASSERT_TRUE(WaitForLevel(kDemoLevel));
    EXPECT_EQ(Window("MainMenuWindow"), nullptr);
    WatchIntroMovie();
    PlayDemoLevel();

    ASSERT_TRUE(WaitForLevel(kCellar));
    RunFor(100);
    EXPECT_EQ(FindList(), "Bottle 1 Candle 1 Barrel 1");
    Find({"REQ-bottle", "REQ-candle", "REQ-barrel"});

    // The cellar's end is the high-score table over the main menu.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            GoThroughEndScreens();
            return Window("HighScoresWindow") != nullptr;
        }));
    EXPECT_NE(Window("MainMenuWindow"), nullptr);
    EXPECT_EQ(Level(), nullptr);
    auto* first = dynamic_cast<kxCTextBox*>(Window("HighScoresName0"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetTextSprite(), nullptr);
    EXPECT_STREQ(first->GetTextSprite()->GetText().CStr(), "Tester");
}

} // namespace demorun
