// The game program on the generated demo content, driven as a player drives it: its window is
// read through the X server and compared with golden pictures, and the pointer really clicks.
// The splash sequence shows, then the main menu greets the player made through the profile
// manager; the window's close button asks before quitting, Yes ends the program with exit
// code 0, and the player is there again afterwards, still the one selected.
//
// CV_UPDATE_GOLDEN=1 rewrites the pictures in tests/app/golden from what the program shows.

#include "tests/app/GameProgram.h"
#include "tests/support/GoldenPicture.h"

#include "core/files/FileSystem.h"
#include "core/files/ImageFiles.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

using namespace TS50;

namespace
{

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

bool UpdatingGoldens()
{
    return getenv("CV_UPDATE_GOLDEN") != nullptr;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameFlowTest : public GameProgramTest
{
protected:
    void SetUp() override
    {
        GameProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        OpenDisplay();
    }
    void TearDown() override
    {
        delete gProfileManager;
        gProfileManager = nullptr;
        ClearFileIndex();
        SetDataFolders("", "", "");
        GameProgramTest::TearDown();
    }

    std::string PlayerFolder() const { return mRoot + "/data/vellomar/brindlemoor3/"; }

    // The profile manager over the program's player folder, as the program would make it.
    void OpenProfiles()
    {
        delete gProfileManager;
        gProfileManager = nullptr;
        ClearFileIndex();
        SetDataFolders(PlayerFolder().c_str(), "", "");
        kxCProfileManager::Create();
    }

    // The window's picture as the X server holds it, 0xAARRGGBB rows, alpha opaque.
    std::vector<uint32_t> Capture(Window window)
    {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(mDisplay, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.resize(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[size_t(y) * kWidth + x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }

    static std::string GoldenPath(const std::string& name)
    {
        return std::string(CV_APP_GOLDEN_DIR) + "/" + name + ".png";
    }

    static bool LooksLike(const std::vector<uint32_t>& pixels, const uint32_t* golden)
    {
        return pixels.size() == size_t(kWidth) * kHeight &&
               test::LooksLikeGolden(pixels.data(), golden, pixels.size());
    }

    // Waits until the window shows the golden picture (true), or the patience runs out; the
    // last picture seen is then kept beside the test's files. When the goldens are being
    // updated, the first picture after settleMs that holds still (and is not all black, as
    // the window is before its first frame) becomes the golden one.
    bool WaitForPicture(Window window, const std::string& name, int settleMs)
    {
        if (UpdatingGoldens())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
            std::vector<uint32_t> pixels;
            const bool settled = WaitFor(
                [&]
                {
                    pixels = Capture(window);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    return pixels == Capture(window) &&
                           std::any_of(pixels.begin(), pixels.end(),
                                       [](uint32_t pixel) { return pixel != 0xFF000000u; });
                });
            std::ofstream{GoldenPath(name)};
            return settled && pixels.size() == size_t(kWidth) * kHeight &&
                   SavePngImage(("::" + GoldenPath(name)).c_str(), pixels.data(), kWidth, kHeight,
                                kWidth * 4);
        }
        uint32_t* golden = nullptr;
        int width = 0, height = 0;
        uint32_t background = 0;
        bool alpha = false;
        if (!LoadPngImage(("::" + GoldenPath(name)).c_str(), &golden, &width, &height, &background,
                          &alpha) ||
            width != kWidth || height != kHeight)
        {
            ADD_FAILURE() << "no golden picture " << GoldenPath(name);
            FreePngImage(golden);
            return false;
        }
        std::vector<uint32_t> pixels;
        const bool seen = WaitFor(
            [&]
            {
                pixels = Capture(window);
                return LooksLike(pixels, golden);
            });
        FreePngImage(golden);
        if (!seen && pixels.size() == size_t(kWidth) * kHeight)
        {
            const std::string kept = std::string(CV_TEST_BINARY_DIR) + "/seen_" + name + ".png";
            std::ofstream{kept};
            SavePngImage(("::" + kept).c_str(), pixels.data(), kWidth, kHeight, kWidth * 4);
            ADD_FAILURE() << "the window never showed " << name << "; the last picture is " << kept;
        }
        return seen;
    }

    // A real click of the left button at a point of the game window.
    void Click(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XFlush(mDisplay);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XTestFakeButtonEvent(mDisplay, 1, True, CurrentTime);
        XFlush(mDisplay);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        XTestFakeButtonEvent(mDisplay, 1, False, CurrentTime);
        XFlush(mDisplay);
    }
};

} // namespace

TEST_F(GameFlowTest, SplashMainMenuQuitQuestionAndAPlayerWhoStays)
{
    // A second player, made as the new-player menu makes one; the game starts with them.
    OpenProfiles();
    ASSERT_TRUE(gProfileManager->NewProfile("Zoe", true));
    delete gProfileManager;
    gProfileManager = nullptr;

    const std::string errors = mRoot + "/errors.txt";
    const pid_t game = Start(true, errors);
    const Window window = FindGameWindow(game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(WaitForPicture(window, "splash", 1500));
    // Each click skips one picture of the sequence; after the last comes the main menu. The
    // corner holds no button of the main menu, so a click that comes after the sequence's own
    // clock has moved on does nothing there.
    Click(window, 100, kHeight - 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(window, 100, kHeight - 60);
    EXPECT_TRUE(WaitForPicture(window, "main_menu", 2500));

    PressCloseButton(window);
    EXPECT_TRUE(WaitForPicture(window, "quit_menu", 1500));
    EXPECT_TRUE(IsRunning(game));

    // Yes, left of the middle under the question.
    Click(window, kWidth / 2 - 110, kHeight / 2 + 60);
    EXPECT_EQ(WaitForExit(game), 0) << ReadFile(errors);
    EXPECT_NE(ReadFile(LogPath()).find("brindlemoor3, version "), std::string::npos);

    OpenProfiles();
    ASSERT_EQ(gProfileManager->GetProfileCount(), 2);
    EXPECT_STREQ(gProfileManager->GetProfileName(1).CStr(), "Zoe");
    EXPECT_EQ(gProfileManager->GetGlobalFile()->GetInt("lastProfile"), 1);
    EXPECT_TRUE(gProfileManager->GetCurrentPlayer()->IsCasualMode());
}
