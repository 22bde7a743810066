// Input and the window as a player meets them, on screens of two sizes under a window manager,
// with real pointer and key events: the first start fills the screen (the picture scaled with
// kept aspect, black bars only on the spare sides), the splash gives way to clicks, clicks land
// where they are aimed and fast typing loses no letter; a window chosen with Alt+Enter stays
// chosen; the cursor's hot spot is the point clicked, and the pointer reaches the whole picture;
// in a level, however it was entered and after every switch of the display, the game's arrow is
// the one arrow shown and it follows the pointer.

#include "tests/app/DesktopGame.h"

#include <chrono>

namespace
{

constexpr uint32_t kArrow = 0xF0F0F0; // the default cursor's face
constexpr int kArrowBodyBelowTip = 20;
constexpr uint32_t kLamp = 0xF2D27A;
// The splash's first picture: its sun, in full colour once the screen has faded in.
constexpr int kSunX = 760, kSunY = 220;
constexpr uint32_t kSun = 0xF3E3B0;
constexpr uint32_t kSign = 0xC8B890; // the hall's sign at (512, 110)
// The Options menu's "Full screen" tick box: its face, and the cross that ticks it.
constexpr int kFullScreenBoxX = 402, kFullScreenBoxY = 369;
constexpr uint32_t kBoxFace = 0x5A4A7A, kBoxCross = 0xF0E0A0;
// The main menu's first button (Continue for a player who has been somewhere), looked at left
// of its text; the menu's corner (the hall's is bluer).
constexpr int kContinueX = 512, kContinueY = 254, kButtonLookX = 452;
constexpr int kMenuCornerX = 20, kMenuCornerY = 20;
constexpr uint32_t kMenuCorner = 0x221A31;

class FullScreenPlayTest : public DesktopGameTest
{
protected:
    // The splash's first picture is up: something lit in the picture.
    void WaitForSplash()
    {
        ASSERT_TRUE(WaitFor([&] { return mDesktop.GrabScreen().Lit(View().Picture()) > 1000; }))
            << KeepScreen("splash");
    }

    // Waits until the game takes the pointer, which it does not while the screen fades in: the
    // pointer, moved on over a bar beside the picture, is outside the game, and the game hides
    // the desktop's pointer when it sees it leave. Back over the picture it shows it again.
    void WaitUntilTheGameTakesThePointer()
    {
        const TXBox screen = mDesktop.Screen();
        const TXBox picture = View().Picture();
        const bool barsLeftAndRight = picture.left > screen.left;
        int nudge = 0;
        const bool left = WaitFor(
            [&]
            {
                // Each a move of its own: a move made while the screen fades in goes nowhere.
                const int step = ++nudge % 2;
                if (barsLeftAndRight)
                    mDesktop.MoveTo(screen.left + 4 + step, screen.top + screen.Height() / 2);
                else
                    mDesktop.MoveTo(screen.left + screen.Width() / 2, screen.top + 4 + step);
                return !mDesktop.PointerShows();
            });
        ASSERT_TRUE(left) << "the desktop's pointer stays over the bar beside the picture";
    }

    // Two clicks take the splash's two pictures away; a first start then asks for a name.
    void SkipSplashToNewPlayer()
    {
        WaitForSplash();
        ClickAt(100, 700);
        TXDesktop::Pause(400);
        ClickAt(100, 700);
        ASSERT_TRUE(WaitForNewPlayerDialog());
    }

    // Whether the default arrow comes to be drawn with its tip, the hot spot, on the game point
    // within the patience. The tip itself is a blend of a pixel or two, so the arrow is found by
    // its body: the middle of its lit pixels lies straight below the tip, kArrowBodyBelowTip
    // picture pixels down (the picture's triangle). The middle last seen is kept for a report.
    bool ArrowTipComesTo(int gameX, int gameY, std::chrono::steady_clock::duration patience,
                         double& middleX, double& middleY)
    {
        const TGameView view = View();
        const int x = view.ScreenX(gameX), y = view.ScreenY(gameY);
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;)
        {
            const int r = int(40 * view.scale);
            const TXPicture part = mDesktop.Grab(TXBox{x - r, y - r, x + r, y + r});
            int count = 0;
            middleX = middleY = 0;
            for (int py = part.box.top; py < part.box.bottom; ++py)
                for (int px = part.box.left; px < part.box.right; ++px)
                    if (NearColour(part.At(px, py), kArrow, 20))
                        middleX += px, middleY += py, ++count;
            if (count >= 20)
            {
                middleX /= count;
                middleY /= count;
                if (std::abs(middleX - x) <= 2 * view.scale + 1 &&
                    std::abs(middleY - y - kArrowBodyBelowTip * view.scale) <= 3 * view.scale)
                    return true;
            }
            if (std::chrono::steady_clock::now() > until)
                return false;
            TXDesktop::Pause(20);
        }
    }

    // Points at a game point and checks that the default arrow is drawn there, its tip on it.
    void CheckArrowTipAt(int gameX, int gameY)
    {
        PointAt(gameX, gameY);
        double middleX = 0, middleY = 0;
        const bool seen = ArrowTipComesTo(gameX, gameY, kPatience, middleX, middleY);
        const TGameView view = View();
        EXPECT_TRUE(seen) << "pointer at (" << view.ScreenX(gameX) << ", " << view.ScreenY(gameY)
                          << "), the arrow's body centred at (" << middleX << ", " << middleY
                          << "); the screen is kept as " << KeepScreen("cursor");
    }

    // The pointer brought to rest on the level as a hand does it, moving the mouse a little
    // again when the arrow has not come: a motion made while the level fades in goes nowhere,
    // and one made while a display switch is still being carried out may be measured against
    // the window's place before it.
    void BringPointerToRest()
    {
        double middleX = 0, middleY = 0;
        for (int nudge = 0; nudge < 6; ++nudge)
        {
            const int x = kRestX + nudge % 2;
            PointAt(x, kRestY);
            if (ArrowTipComesTo(x, kRestY, std::chrono::seconds(5), middleX, middleY))
                return;
        }
        ADD_FAILURE() << "the arrow does not come to the pointer; its body is centred at ("
                      << middleX << ", " << middleY << "); the screen is kept as "
                      << KeepScreen("rest");
    }

    // In a level one arrow shows, the game's: from the pointer at rest it follows the pointer
    // to another point and back, and the desktop's pointer is hidden. A moment is allowed for
    // the desktop's pointer to go (the game hides it in its next step); it must not come back.
    void CheckOnlyTheGamesArrow(const std::string& when)
    {
        SCOPED_TRACE(when);
        BringPointerToRest();
        CheckArrowTipAt(960, 620);
        CheckArrowTipAt(kRestX, kRestY);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (mDesktop.PointerShows() && std::chrono::steady_clock::now() < until)
            TXDesktop::Pause(50);
        EXPECT_FALSE(mDesktop.PointerShows()) << "the desktop's pointer shows over the level";
        TXDesktop::Pause(1000);
        EXPECT_FALSE(mDesktop.PointerShows()) << "the desktop's pointer comes back over the level";
        CheckArrowTipAt(300, 200);
    }
};

// A first start fills the screen; the splash gives way to clicks; a name typed fast arrives
// whole and OK (a click in full screen) makes the player.
TEST_P(FullScreenPlayTest, AFirstStartFillsTheScreenAndTakesClicksAndTyping)
{
    ForgetPlayers();
    Launch(true);
    ASSERT_FALSE(HasFatalFailure());

    // A click takes the splash's first picture away; the second is left to run its course. How
    // soon the first goes after the click is measured against how long the second stands by
    // itself: both are slowed alike by a loaded machine. The game takes no click while the
    // screen fades in, so the click waits until the game shows that it takes the pointer.
    // Clicked, the first picture goes within a few steps; unclicked, it stands on for most of
    // its four seconds. The pictures are watched a pixel at a time, which keeps up with the game
    // on a loaded machine; the second is told by the hue of its hub, which holds however bright
    // it is.
    const auto hubShows = [&]
    {
        const uint32_t c = ColourAt(512, 384);
        const int r = int(c >> 16), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        return r > 0x40 && g * 100 > r * 90 && b < g;
    };
    ASSERT_TRUE(WaitForColour(kSunX, kSunY, kSun, true, 8));
    WaitUntilTheGameTakesThePointer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(hubShows()) << "the first picture went before it was clicked";
    ClickAt(100, 700);
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(hubShows))
        << "the second picture does not come; the screen is kept as " << KeepScreen("splash2");
    const auto second = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return !hubShows(); }));
    const auto secondGone = std::chrono::steady_clock::now();
    EXPECT_LT((second - clicked) * 3, secondGone - second)
        << "the first picture went after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(second - clicked).count()
        << " ms, the second stood "
        << std::chrono::duration_cast<std::chrono::milliseconds>(secondGone - second).count()
        << " ms";
    ASSERT_TRUE(WaitForNewPlayerDialog());

    // The picture is as large as the screen allows with its aspect kept; the bars on the
    // spare sides are black, the picture is lit to its edges.
    const TXBox screen = mDesktop.Screen();
    const TXBox picture = View().Picture();
    const double scale = std::min(screen.Width() / 1024.0, screen.Height() / 768.0);
    EXPECT_NEAR(picture.Width(), 1024 * scale, 1);
    EXPECT_NEAR(picture.Height(), 768 * scale, 1);
    const TXPicture shown = mDesktop.GrabScreen();
    const TXBox bars[] = {{0, 0, screen.right, picture.top},
                          {0, picture.bottom, screen.right, screen.bottom},
                          {0, 0, picture.left, screen.bottom},
                          {picture.right, 0, screen.right, screen.bottom}};
    for (const TXBox& bar : bars)
        EXPECT_EQ(shown.Lit(bar), 0) << "bar " << bar;
    const TXBox edges[] = {{picture.left, picture.top, picture.right, picture.top + 3},
                           {picture.left, picture.bottom - 3, picture.right, picture.bottom},
                           {picture.left, picture.top, picture.left + 3, picture.bottom},
                           {picture.right - 3, picture.top, picture.right, picture.bottom}};
    for (const TXBox& edge : edges)
        EXPECT_GT(shown.Lit(edge), edge.Width() * edge.Height() * 9 / 10) << "edge " << edge;

    // Keys 15 ms apart, several within one frame of the game.
    MakePlayer("Abcdefgh", 15);
    EXPECT_TRUE(WaitFor([&] { return SavedString("globalValues", "profile0") == "Abcdefgh"; }))
        << "saved: " << SavedString("globalValues", "profile0");
    EXPECT_TRUE(IsFullScreen());
}

// Alt+Enter to a window is the player's choice: a new player made in the window keeps it, and
// the next start opens windowed. There the pointer reaches the whole picture and every cursor
// is drawn with its hot spot on the point.
TEST_P(FullScreenPlayTest, AWindowChosenStaysAndTheCursorsHotSpotIsTheClick)
{
    ForgetPlayers();
    Launch(true);
    ASSERT_FALSE(HasFatalFailure());
    WaitForSplash();
    ASSERT_TRUE(mDesktop.WaitForFocus(mWindow));
    mDesktop.Tap(XK_Return, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return IsWindowed(); }));
    SkipSplashToNewPlayer();
    ASSERT_FALSE(HasFatalFailure());
    MakePlayer("Tester", 40);
    ASSERT_TRUE(WaitFor([&] { return SavedString("globalValues", "profile0") == "Tester"; }));
    // The new player's game starts in the window chosen.
    TXDesktop::Pause(2000);
    EXPECT_TRUE(IsWindowed()) << mDesktop.ClientBox(mWindow);
    EXPECT_EQ(SavedInt(SavedString("globalValues", "profileFn0").c_str(), "fullScr"), 0);

    kill(mGame, SIGKILL);
    WaitForExit(mGame);
    Launch(false);
    ASSERT_FALSE(HasFatalFailure());

    // The splash; on the main menu, Options shows "Full screen" unticked (Done closes it).
    WaitForSplash();
    ClickAt(100, 700);
    TXDesktop::Pause(400);
    ClickAt(100, 700);
    TXDesktop::Pause(1500);
    const auto boxShows = [&]
    {
        const uint32_t box = ColourAt(kFullScreenBoxX, kFullScreenBoxY);
        return NearColour(box, kBoxFace, 16) || NearColour(box, kBoxCross, 16);
    };
    ClickUntil(512, 464, boxShows); // Options
    const uint32_t box = ColourAt(kFullScreenBoxX, kFullScreenBoxY);
    EXPECT_TRUE(NearColour(box, kBoxFace, 16))
        << "the full-screen box shows " << std::hex << box << std::dec << "; the screen is kept as "
        << KeepScreen("options");
    EXPECT_TRUE(ClickUntil(512, 574, [&] { return !boxShows(); })); // Done
    TXDesktop::Pause(1000);

    // Into the level with Continue; the intro movie was seen.
    ClickAt(512, 254);
    TXDesktop::Pause(1500);
    ClickAt(512, 60); // a movie still playing ends with a click on an empty spot
    ASSERT_TRUE(WaitForColour(512, 110, kSign));

    // The arrow follows the pointer right of the middle too, its tip on the point.
    CheckArrowTipAt(960, 620);
    CheckArrowTipAt(60, 150);
    EXPECT_TRUE(NearColour(ColourAt(180, 420), kLamp));
}

// A player who was in the hall goes back with Continue in full screen: the game's arrow is the
// one arrow there and follows the pointer; so it stays after Alt+Enter to a window and back.
TEST_P(FullScreenPlayTest, InALevelTheGamesArrowIsTheOneArrowAndFollowsThePointer)
{
    WritePlayer(true, "levels/demo/demo.txt");
    Launch(true);
    ASSERT_FALSE(HasFatalFailure());
    WaitForSplash();
    ASSERT_FALSE(HasFatalFailure());
    ClickAt(100, 700);
    TXDesktop::Pause(400);
    ClickAt(100, 700);
    PointAt(kRestX, kRestY);
    ASSERT_TRUE(WaitForColour(kButtonLookX, kContinueY, kButtonFace, true, 16));
    ASSERT_TRUE(ClickUntil(
        kContinueX, kContinueY,
        [&] { return !NearColour(ColourAt(kMenuCornerX, kMenuCornerY), kMenuCorner, 10); }))
        << "Continue does not leave the main menu; the screen is kept as " << KeepScreen("menu");
    // The intro movie, unseen yet, ends with a click; then the hall once it has faded in.
    TXDesktop::Pause(1500);
    ClickAt(kRestX, kRestY);
    ASSERT_TRUE(WaitForColour(512, 110, kSign));
    ASSERT_TRUE(WaitForColour(180, 420, kLamp, true, 2));
    CheckOnlyTheGamesArrow("after Continue in full screen");

    ASSERT_TRUE(mDesktop.WaitForFocus(mWindow));
    mDesktop.Tap(XK_Return, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return IsWindowed(); }));
    ASSERT_TRUE(WaitForColour(512, 110, kSign));
    CheckOnlyTheGamesArrow("after Alt+Enter to a window");

    ASSERT_TRUE(mDesktop.WaitForFocus(mWindow));
    mDesktop.Tap(XK_Return, XK_Alt_L);
    ASSERT_TRUE(WaitFor([&] { return IsFullScreen(); }));
    ASSERT_TRUE(WaitForColour(512, 110, kSign));
    CheckOnlyTheGamesArrow("after Alt+Enter back to full screen");
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenPlayTest,
                         testing::Values(TScreenSize{1280, 1024}, TScreenSize{1920, 1080}),
                         ScreenSizeName);

} // namespace
