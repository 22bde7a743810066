// The demo road played in full screen as a new player plays it, on screens of two sizes, with
// real pointer and key events and judged from the screen: a player made by typing and OK, the
// hall's items clicked away, the drawer's key and ring, the key taken from the strip onto the
// door, leaving through the pause menu and coming back with Continue, and the quit question.
// Each stretch of the road is a step of its own, so further checks of the road slot in
// between them.

#include "DesktopGame.h"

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
// Buttons, as the layouts place them.
constexpr int kCentreX = 512;
constexpr int kKeyScreenDoneY = 484;
constexpr int kFirstStripSlotX = 212, kStripY = 693;
constexpr int kHudMenuX = 82, kHudMenuY = 663;
constexpr int kPauseQuitY = 534;
constexpr int kMainMenuFirstButtonY = 254;
constexpr int kQuitYesX = 402, kQuitYesY = 444;
// A spot of the hall's background, away from items and the HUD: the pointer rests there while
// the screen is looked at.
constexpr int kRestX = 60, kRestY = 150;

class DemoRoadTest : public DesktopGameTest
{
protected:
    bool Shows(const TSpot& spot) { return WaitForColour(spot.x, spot.y, spot.colour); }
    bool Gone(const TSpot& spot)
    {
        PointAt(kRestX, kRestY);
        return WaitForColour(spot.x, spot.y, spot.colour, false);
    }
    // A close-up opened by a click; the level ignores clicks while an item flies to its place
    // (longer on a loaded machine), so, as a player would, the click is repeated when nothing
    // opens.
    void Open(const TSpot& opener, const TSpot& inside)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            ClickAt(opener.x, opener.y);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < until)
            {
                if (NearColour(ColourAt(inside.x, inside.y), inside.colour))
                    return;
                TXDesktop::Pause(50);
            }
        }
        ADD_FAILURE() << "no close-up opens at (" << opener.x << ", " << opener.y << "); the screen "
                      << "is kept as " << KeepScreen("closeup");
    }

    // An item clicked goes; the player watches it fly to its place before clicking on (the
    // level takes no clicks while an item is on its way).
    void Collect(const TSpot& item)
    {
        ClickAt(item.x, item.y);
        EXPECT_TRUE(Gone(item)) << "an item at (" << item.x << ", " << item.y << ") stays";
        TXDesktop::Pause(1500);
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
        ASSERT_TRUE(WaitForColour(512, 384, kNewPlayerDialog));
        ClickAt(512, 334);
        mDesktop.Type("Tester", 30);
        TXDesktop::Pause(300);
        ClickAt(512, 484); // the first player's OK stands alone in the middle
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

    void CollectHallList()
    {
        Collect(kLamp);
        Collect(kCup);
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
        TXDesktop::Pause(800);
        ClickAt(kCentreX, kPauseQuitY);
        ASSERT_TRUE(WaitForColour(kSign.x, kSign.y, kSign.colour, false));
        TXDesktop::Pause(1500);
        ClickAt(kCentreX, kMainMenuFirstButtonY);
        ASSERT_TRUE(Shows(kSign));
        EXPECT_TRUE(Gone(kLamp));
        EXPECT_TRUE(Gone(kCup));
    }

    // The window's close button asks first; Yes ends the game.
    void AnswerQuitQuestion()
    {
        PressCloseButton(mWindow);
        TXDesktop::Pause(1000);
        EXPECT_TRUE(IsRunning(mGame));
        ClickAt(kQuitYesX, kQuitYesY);
        EXPECT_EQ(WaitForExit(mGame), 0);
    }
};

TEST_P(DemoRoadTest, ANewPlayerPlaysTheDemoRoadInFullScreen)
{
    NewPlayer();
    ASSERT_FALSE(HasFatalFailure());
    EnterHall();
    ASSERT_FALSE(HasFatalFailure());
    CollectHallList();
    EmptyDrawer();
    ASSERT_FALSE(HasFatalFailure());
    UseKeyOnDoor();
    ASSERT_FALSE(HasFatalFailure());
    LeaveAndContinue();
    ASSERT_FALSE(HasFatalFailure());
    AnswerQuitQuestion();
}

INSTANTIATE_TEST_SUITE_P(Screens, DemoRoadTest,
                         testing::Values(TScreenSize{1280, 1024}, TScreenSize{1920, 1080}),
                         ScreenSizeName);

} // namespace
