// The game program played on a desktop of the test's own (a virtual X server of the test's size
// with a window manager), with real pointer and key events, and judged from the screen: where
// the game's 1024 x 768 picture lies on the screen is worked out as the game presents it
// (scaled to fit with kept aspect), and game points are clicked and looked at through that.
#pragma once

#include "tests/app/GameProgram.h"
#include "tests/support/XDesktop.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "game/framework/kxCDataFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

class DesktopGameTest : public GameProgramTest, public testing::WithParamInterface<TScreenSize>
{
protected:
    // Colours of the demo content, as the generated pictures paint them.
    static constexpr uint32_t kNewPlayerDialog = 0x3E3650;     // the dialog's face at its centre
    static constexpr int kCasualDotX = 401, kCasualDotY = 403; // the dialog's chosen "Casual"
    static constexpr uint32_t kCasualDot = 0xF0E0A0;
    static constexpr uint32_t kButtonFace = 0x5E4E7E; // a button's face, the pointer elsewhere
    // A spot of the menus' and the hall's backgrounds, away from buttons, items and the HUD: the
    // pointer rests there while the screen is looked at.
    static constexpr int kRestX = 60, kRestY = 150;

    void SetUp() override
    {
        GameProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(mDesktop.Start(GetParam().width, GetParam().height, mRoot + "/wm"));
        OpenDisplay(mDesktop.Name());
    }
    void TearDown() override
    {
        TS50::ClearFileIndex();
        TS50::SetDataFolders("", "", "");
        GameProgramTest::TearDown();
    }

    // What the game wrote to its error output.
    std::string ErrorOutput() const
    {
        std::ifstream in(mRoot + "/errors.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Nobody has played yet: the game starts in full screen and asks for a name.
    void ForgetPlayers() { std::filesystem::remove_all(mRoot + "/data"); }

    // Starts the game and waits for its window in the form asked for.
    void Launch(bool fullScreen)
    {
        mGame = Start(true, mRoot + "/errors.txt");
        mWindow = FindGameWindow(mGame);
        ASSERT_NE(mWindow, 0u) << "no window";
        ASSERT_TRUE(WaitFor([&] { return fullScreen ? IsFullScreen() : IsWindowed(); }))
            << "the window is " << mDesktop.ClientBox(mWindow);
    }

    bool IsFullScreen() const { return mDesktop.ClientBox(mWindow) == mDesktop.Screen(); }
    bool IsWindowed() const
    {
        const TXBox box = mDesktop.ClientBox(mWindow);
        return box.Width() == TGameView::kWidth && box.Height() == TGameView::kHeight;
    }

    TGameView View() const { return TGameView(mDesktop.ClientBox(mWindow)); }

    void ClickAt(int gameX, int gameY)
    {
        const TGameView view = View();
        mDesktop.Click(view.ScreenX(gameX), view.ScreenY(gameY));
    }
    void PointAt(int gameX, int gameY)
    {
        const TGameView view = View();
        mDesktop.MoveTo(view.ScreenX(gameX), view.ScreenY(gameY));
    }

    // Clicks the game point until what the click should bring holds, as a player clicks again
    // when nothing happens: the level takes no clicks while an item flies to its place or while
    // it fades in, and a menu none while its screen fades in (all longer on a loaded machine).
    // The pointer moves off the point to its resting spot to look.
    template <class Done> bool ClickUntil(int x, int y, Done done, int patienceSeconds = 5)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            ClickAt(x, y);
            PointAt(kRestX, kRestY);
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::seconds(patienceSeconds);
            while (std::chrono::steady_clock::now() < until)
            {
                if (done())
                    return true;
                TXDesktop::Pause(50);
            }
        }
        return false;
    }

    uint32_t ColourAt(int gameX, int gameY) const
    {
        const TGameView view = View();
        const int x = view.ScreenX(gameX), y = view.ScreenY(gameY);
        return mDesktop.Grab(TXBox{x, y, x + 1, y + 1}).At(x, y);
    }

    // Waits until the game point shows the colour (or, with shows false, until it does not);
    // a small tolerance waits out a fade too.
    bool WaitForColour(int gameX, int gameY, uint32_t colour, bool shows = true, int tolerance = 24)
    {
        uint32_t seen = 0;
        const bool held = WaitFor(
            [&]
            {
                seen = ColourAt(gameX, gameY);
                return NearColour(seen, colour, tolerance) == shows;
            });
        if (!held)
            ADD_FAILURE() << "at (" << gameX << ", " << gameY << ") the screen shows " << std::hex
                          << seen << ", waited for " << (shows ? "" : "anything but ") << colour
                          << std::dec << "; the screen is kept as "
                          << KeepScreen("waited" + std::to_string(++mScreensKept));
        return held;
    }

    // Waits until the new-player dialog is drawn: its face and its chosen "Casual" dot show
    // together. The face alone is no proof: while a switch of the display is carried out the
    // window can show what is left of an earlier picture, whose colour there may come near it,
    // and clicks and keys sent then reach the main menu before the dialog is made.
    bool WaitForNewPlayerDialog()
    {
        const bool shown = WaitFor(
            [&]
            {
                return NearColour(ColourAt(kCasualDotX, kCasualDotY), kCasualDot) &&
                       NearColour(ColourAt(512, 384), kNewPlayerDialog);
            });
        if (!shown)
            ADD_FAILURE() << "the new-player dialog does not come; the screen is kept as "
                          << KeepScreen("dialog");
        return shown;
    }

    // The name typed into the new-player dialog and OK pressed (the layout's places). OK comes
    // once the dialog has a name; it is pressed when it shows, not after a while, for a click
    // the game takes before the letters typed would find no OK.
    void MakePlayer(const std::string& name, int gapMs)
    {
        ClickAt(512, 334);
        mDesktop.Type(name, gapMs);
        ASSERT_TRUE(WaitForColour(452, 484, kButtonFace, true, 16)) << "no OK";
        ClickAt(512, 484); // the first player's OK stands alone in the middle
    }

    // The screen saved beside the test's files (for a failure's report); its path.
    std::string KeepScreen(const std::string& name) const
    {
        const TXPicture screen = mDesktop.GrabScreen();
        std::vector<uint32_t> pixels(screen.pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | screen.pixels[i];
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        const std::string path =
            std::string(CV_TEST_BINARY_DIR) + "/seen_" + test + "_" + name + ".png";
        std::ofstream{path}; // the file layer writes only over a file that exists
        TS50::SavePngImage(("::" + path).c_str(), pixels.data(), screen.box.Width(),
                           screen.box.Height(), screen.box.Width() * 4);
        return path;
    }

    // A value of the game's saved files ("globalValues", "user00"), read as the game reads it.
    std::string SavedString(const char* file, const char* key)
    {
        TS50::kxCDataFile::SetIntegrityKey(CV_DATA_FILE_KEY);
        TS50::ClearFileIndex();
        TS50::SetDataFolders((mRoot + "/data/vellomar/brindlemoor3/").c_str(), "", "");
        return TS50::kxCDataFile(file).GetString(key).CStr();
    }
    int SavedInt(const char* file, const char* key)
    {
        TS50::kxCDataFile::SetIntegrityKey(CV_DATA_FILE_KEY);
        TS50::ClearFileIndex();
        TS50::SetDataFolders((mRoot + "/data/vellomar/brindlemoor3/").c_str(), "", "");
        return TS50::kxCDataFile(file).GetInt(key);
    }

    pid_t mGame = -1;
    Window mWindow = 0;
    int mScreensKept = 0;
    TXDesktop mDesktop;
};
