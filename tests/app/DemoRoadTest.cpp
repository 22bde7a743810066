// The demo road played in full screen as a new player plays it, on screens of two sizes, with
// real pointer and key events and judged from the screen: a player made by typing and OK, the
// hall's items clicked away, the drawer's key and ring, the key taken from the strip onto the
// door, the hint marking an item still to find, the score on the strip at the top once an item
// is found, leaving through the pause menu and coming back with Continue, the rest of the demo
// played to its end (the gear box skipped, act 2's vase and book, the cellar) and New Game
// starting the hall afresh, and the quit question.
// Each stretch of the road is a step of its own, so further checks of the road slot in
// between them.

#include "tests/app/DesktopGame.h"

#include <chrono>

namespace
{

// Where the demo content puts things (game pixels) and how it paints them.
struct TSpot
{
    int x, y;
    uint32_t colour;
};
constexpr TSpot kLamp{180, 420, 0xF2D27A};
constexpr TSpot kCup{620, 520, 0xD0E4F0};
constexpr TSpot kSign{512, 110, 0xC8B890};
constexpr TSpot kDrawer{400, 570, 0x9A6A3A};
constexpr TSpot kHallDoor{820, 430, 0x7A4A2A};
constexpr TSpot kKey{420, 380, 0xE0C050};
constexpr TSpot kRing{580, 430, 0xFFE546}; // on the ring itself, left of its hole
constexpr TSpot kLockedDoor{512, 360, 0x7A4A2A};
constexpr TSpot kKeyOnItsScreen{512, 330, 0xE0C050};
constexpr TSpot kGearBox{300, 300, 0x6A8A5A};
constexpr TSpot kVase{700, 300, 0x8A5AB0};
constexpr TSpot kBook{150, 560, 0xB03A3A};
constexpr TSpot kBottle{250, 500, 0x3A8A4A};
constexpr TSpot kCandle{640, 330, 0xF0EAD0};
constexpr TSpot kBarrel{820, 500, 0x8A5A2A};
// Buttons, as the layouts place them.
constexpr int kCentreX = 512;
constexpr int kKeyScreenDoneY = 484;
constexpr int kFirstStripSlotX = 212, kStripY = 693;
constexpr int kHudMenuX = 82, kHudMenuY = 663;
constexpr int kPauseQuitY = 534;
constexpr int kMainMenuFirstButtonY = 254;
constexpr TSpot kMainMenuCorner{20, 20, 0x221A31}; // the hall's is bluer
constexpr int kQuitYesX = 402, kQuitYesY = 444;
constexpr int kHintX = 942, kHintY = 693;
constexpr int kSkipY = 723;           // a close-up's Skip, in the bar
constexpr int kResultContinueY = 584; // the level result's Continue
constexpr int kHighScoresDoneY = 622;
// The find list in the bar, and the colour of the line that strikes off a found item.
constexpr int kListLeft = 230, kListTop = 640, kListRight = 790, kListBottom = 745;
constexpr uint32_t kStrikeLine = 0xC03030;
// The strip at the top: a spot of its tab that shows while it is tucked away, a spot of its
// lower edge (that colour is there only once the strip is all the way down) and its score.
constexpr int kStripTabX = 512, kStripTabY = 12;
constexpr TSpot kStripDown{300, 134, 0xB08850};
constexpr int kScoreLeft = 712, kScoreTop = 40, kScoreRight = 912, kScoreBottom = 78;

class DemoRoadTest : public DesktopGameTest
{
protected:
    // The screen under a part of the picture (game pixels).
    TXPicture GrabGame(int left, int top, int right, int bottom) const
    {
        const TGameView view = View();
        return mDesktop.Grab(TXBox{view.ScreenX(left), view.ScreenY(top), view.ScreenX(right),
                                   view.ScreenY(bottom)});
    }
    TXPicture GrabAround(const TSpot& spot, int reach) const
    {
        return GrabGame(spot.x - reach, spot.y - reach, spot.x + reach, spot.y + reach);
    }
    // How many pixels of two grabs of one part differ clearly.
    static int Changed(const TXPicture& before, const TXPicture& after)
    {
        int changed = 0;
        for (size_t i = 0; i < std::min(before.pixels.size(), after.pixels.size()); ++i)
            changed += !NearColour(before.pixels[i], after.pixels[i], 40);
        return changed;
    }

    bool Shows(const TSpot& spot) { return WaitForColour(spot.x, spot.y, spot.colour); }
    bool Gone(const TSpot& spot)
    {
        PointAt(kRestX, kRestY);
        return WaitForColour(spot.x, spot.y, spot.colour, false);
    }
    // A close-up opened by a click.
    void Open(const TSpot& opener, const TSpot& inside)
    {
        if (!ClickUntil(opener.x, opener.y,
                        [&] { return NearColour(ColourAt(inside.x, inside.y), inside.colour); }))
            ADD_FAILURE() << "no close-up opens at (" << opener.x << ", " << opener.y
                          << "); the screen is kept as " << KeepScreen("closeup");
    }

    // An item clicked goes; the player watches it fly to its place before clicking on.
    void Collect(const TSpot& item)
    {
        EXPECT_TRUE(ClickUntil(item.x, item.y,
                               [&] { return !NearColour(ColourAt(item.x, item.y), item.colour); }))
            << "an item at (" << item.x << ", " << item.y << ") stays; the screen is kept as "
            << KeepScreen("item");
        TXDesktop::Pause(1500);
    }

    // A menu button pressed once it shows. It is looked at left of its middle, where neither
    // its text nor the game's arrow (left where a press on the screen before was) lies. What
    // comes of the press is by default the button gone; where the next screen has a button at
    // the same place, the caller says what to look for.
    static constexpr int kButtonLookLeft = 60;
    template <class Done> void Press(int x, int y, Done done)
    {
        PointAt(kRestX, kRestY);
        ASSERT_TRUE(WaitForColour(x - kButtonLookLeft, y, kButtonFace, true, 16))
            << "no button at (" << x << ", " << y << ")";
        if (!ClickUntil(x, y, done, 20))
            ADD_FAILURE() << "nothing comes of the button at (" << x << ", " << y
                          << "); the screen is kept as " << KeepScreen("button");
    }
    void Press(int x, int y)
    {
        Press(x, y, [&] { return !NearColour(ColourAt(x - kButtonLookLeft, y), kButtonFace, 16); });
    }

    // The find list's pixels: how many show the strike line, and how many the white of its
    // names.
    struct TListLook
    {
        int struck = 0, names = 0;
    };
    TListLook LookAtList() const
    {
        const TXPicture list = GrabGame(kListLeft, kListTop, kListRight, kListBottom);
        TListLook look;
        for (uint32_t pixel : list.pixels)
        {
            look.struck += NearColour(pixel, kStrikeLine, 40);
            look.names += NearColour(pixel, 0xFFFFFF, 60);
        }
        return look;
    }

    // A first start in full screen: the splash clicked away, a name typed, OK.
    void NewPlayer()
    {
        ForgetPlayers();
        Launch(true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor([&] { return mDesktop.GrabScreen().Lit(View().Picture()) > 1000; }));
        ClickAt(100, 700);
        TXDesktop::Pause(400);
        ClickAt(100, 700);
        ASSERT_TRUE(WaitForNewPlayerDialog());
        MakePlayer("Tester", 30);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitFor([&] { return SavedString("globalValues", "profile0") == "Tester"; }));
    }

    // The intro movie ends with a click; then the hall, once it has faded in (clicks while
    // the screen fades go nowhere).
    void EnterHall()
    {
        TXDesktop::Pause(1500);
        ClickAt(kRestX, kRestY);
        ASSERT_TRUE(Shows(kSign));
        ASSERT_TRUE(WaitForColour(kLamp.x, kLamp.y, kLamp.colour, true, 2));
        TXDesktop::Pause(500);
        EXPECT_TRUE(IsFullScreen());
    }

    // The lamp and the cup clicked away; the list strikes both off.
    void CollectHallList()
    {
        Collect(kLamp);
        Collect(kCup);
        EXPECT_TRUE(WaitFor([&] { return LookAtList().struck > 200; }))
            << "the list strikes off " << LookAtList().struck << " pixels; the screen is kept as "
            << KeepScreen("struck");
    }

    // Hint marks one of the listed items still to find (the lamp or the cup) where it stands,
    // and nothing in the picture's top-left corner.
    void HintMarksAnItem()
    {
        PointAt(kRestX, kRestY);
        TXDesktop::Pause(300);
        const TXPicture lamp = GrabAround(kLamp, 110), cup = GrabAround(kCup, 110);
        const TXPicture corner = GrabGame(0, 0, 100, 100);
        ClickAt(kHintX, kHintY);
        int cornerChanged = 0;
        const bool marked = WaitFor(
            [&]
            {
                cornerChanged = std::max(cornerChanged, Changed(corner, GrabGame(0, 0, 100, 100)));
                return Changed(lamp, GrabAround(kLamp, 110)) > 300 ||
                       Changed(cup, GrabAround(kCup, 110)) > 300;
            });
        EXPECT_TRUE(marked) << "no mark near the lamp or the cup; the screen is kept as "
                            << KeepScreen("hint");
        EXPECT_LT(cornerChanged, 50) << "the hint marks the top-left corner";
        // The mark lasts a few seconds; it is gone before the items are clicked.
        WaitFor(
            [&] {
                return Changed(lamp, GrabAround(kLamp, 110)) < 50 &&
                       Changed(cup, GrabAround(kCup, 110)) < 50;
            });
    }

    // The strip at the top called down by the pointer on its tab: its score, once the strip is
    // all the way down and still.
    TXPicture ScoreOnStrip()
    {
        PointAt(kStripTabX, kStripTabY + 2);
        PointAt(kStripTabX, kStripTabY);
        EXPECT_TRUE(Shows(kStripDown)) << "the strip at the top does not come down";
        TXPicture score = GrabGame(kScoreLeft, kScoreTop, kScoreRight, kScoreBottom);
        WaitFor(
            [&]
            {
                const TXPicture again = GrabGame(kScoreLeft, kScoreTop, kScoreRight, kScoreBottom);
                const bool still = again.pixels == score.pixels;
                score = again;
                return still;
            });
        // What lies under the strip stays under it.
        EXPECT_FALSE(NearColour(ColourAt(kSign.x, kSign.y), kSign.colour))
            << "the hall's sign is drawn over the strip; the screen is kept as "
            << KeepScreen("strip");
        PointAt(kRestX, kRestY);
        return score;
    }

    // The hall's items clicked away; the strip at the top then shows a score other than the
    // nothing it showed before.
    void CollectHallListScoring()
    {
        const TXPicture nothingScored = ScoreOnStrip();
        // The strip goes back up before the items are clicked (it would take the clicks).
        WaitForColour(kStripDown.x, kStripDown.y, kStripDown.colour, false);
        CollectHallList();
        EXPECT_GT(Changed(nothingScored, ScoreOnStrip()), 20)
            << "the strip's score stays as it was; the screen is kept as " << KeepScreen("score");
    }

    // The drawer's close-up: the key and the ring; once the close-up is done the key's own
    // screen tells of it (OK closes that) and the hall is back.
    void EmptyDrawer()
    {
        Open(kDrawer, kKey);
        ASSERT_FALSE(HasFatalFailure());
        Collect(kKey);
        Collect(kRing);
        ASSERT_TRUE(Shows(kKeyOnItsScreen));
        ClickAt(kCentreX, kKeyScreenDoneY);
        ASSERT_TRUE(Shows(kHallDoor)) << "the drawer's close-up stays open";
    }

    // The key picked from the strip's first slot in the door's close-up and used on the door.
    void UseKeyOnDoor()
    {
        Open(kHallDoor, kLockedDoor);
        ASSERT_FALSE(HasFatalFailure());
        ClickAt(kFirstStripSlotX, kStripY);
        TXDesktop::Pause(300);
        PointAt(kLockedDoor.x, kLockedDoor.y);
        TXDesktop::Pause(300);
        ClickAt(kLockedDoor.x, kLockedDoor.y);
        EXPECT_TRUE(WaitForColour(kLockedDoor.x + 90, kLockedDoor.y, kLockedDoor.colour, false))
            << "the door stays locked";
    }

    // Out to the main menu through the pause menu, and back with Continue: the hall as left.
    void LeaveAndContinue()
    {
        ASSERT_TRUE(Shows(kSign));
        ClickAt(kHudMenuX, kHudMenuY);
        // The main menu has its buttons where the pause menu has its own (Continue too): the
        // main menu is told by its corner.
        Press(kCentreX, kPauseQuitY,
              [&] {
                  return NearColour(ColourAt(kMainMenuCorner.x, kMainMenuCorner.y),
                                    kMainMenuCorner.colour, 10);
              });
        ASSERT_FALSE(HasFatalFailure());
        Press(kCentreX, kMainMenuFirstButtonY); // Continue
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Shows(kSign));
        EXPECT_TRUE(Gone(kLamp));
        EXPECT_TRUE(Gone(kCup));
    }

    // The rest of the demo to its end: the gear box skipped ends act 1; act 2's vase and book
    // end it too and lead to the cellar, whose three items end the demo; the high scores, the
    // main menu and New Game. Each level's result is taken with its Continue.
    void FinishDemo()
    {
        Open(kGearBox,
             TSpot{kCentreX - kButtonLookLeft, kSkipY, kButtonFace}); // its pieces unsolved: Skip
        ASSERT_FALSE(HasFatalFailure());
        Press(kCentreX, kSkipY);
        ASSERT_FALSE(HasFatalFailure());
        Press(kCentreX, kResultContinueY);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Shows(kVase)) << "act 2 does not come";
        EXPECT_TRUE(Shows(kBook));
        Collect(kVase);
        Collect(kBook);
        Press(kCentreX, kResultContinueY);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Shows(kBottle)) << "the cellar does not come";
        Collect(kBottle);
        Collect(kCandle);
        Collect(kBarrel);
        Press(kCentreX, kResultContinueY);
        ASSERT_FALSE(HasFatalFailure());
        Press(kCentreX, kHighScoresDoneY);
        ASSERT_FALSE(HasFatalFailure());
        Press(kCentreX, kMainMenuFirstButtonY); // New Game: nothing is left to continue
    }

    // After New Game the hall is as on the first day: its items back in the picture, nothing
    // struck off in the list.
    void HallStartsAfresh()
    {
        EnterHall();
        ASSERT_FALSE(HasFatalFailure());
        for (const TSpot& spot : {kCup, kDrawer, kHallDoor, kGearBox})
            EXPECT_TRUE(Shows(spot));
        EXPECT_FALSE(NearColour(ColourAt(kVase.x, kVase.y), kVase.colour))
            << "act 2's vase shows in act 1";
        TListLook look;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                look = LookAtList();
                return look.names > 50;
            }))
            << "the list shows no names";
        EXPECT_LT(look.struck, 10) << "the list strikes off items of the game before; the "
                                   << "screen is kept as " << KeepScreen("afresh");
    }

    // The window's close button asks first; Yes ends the game.
    void AnswerQuitQuestion()
    {
        PressCloseButton(mWindow);
        TXDesktop::Pause(1000);
        EXPECT_TRUE(IsRunning(mGame));
        ClickAt(kQuitYesX, kQuitYesY);
        EXPECT_EQ(WaitForExit(mGame), 0) << ErrorOutput();
    }
};

TEST_P(DemoRoadTest, ANewPlayerPlaysTheDemoRoadInFullScreen)
{
    NewPlayer();
    ASSERT_FALSE(HasFatalFailure());
    EnterHall();
    ASSERT_FALSE(HasFatalFailure());
    HintMarksAnItem();
    CollectHallListScoring();
    EmptyDrawer();
    ASSERT_FALSE(HasFatalFailure());
    UseKeyOnDoor();
    ASSERT_FALSE(HasFatalFailure());
    LeaveAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    // The rest of the demo on the first screen only: what it checks does not hang on the
    // screen's size, and it is the longer half of the road.
    if (GetParam().width == 1280)
    {
        FinishDemo();
        ASSERT_FALSE(HasFatalFailure());
        HallStartsAfresh();
        ASSERT_FALSE(HasFatalFailure());
    }
    AnswerQuitQuestion();
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoRoadTest,
                         testing::Values(TScreenSize{1280, 1024}, TScreenSize{1920, 1080}),
                         ScreenSizeName);

} // namespace
