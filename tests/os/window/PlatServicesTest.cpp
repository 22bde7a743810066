/*
 * Checks the layer's services beyond windows: which links may be opened and how a link or program
 * argument reaches the helper process. It also covers clipboard text, clocks and screen-saver
 * control, colour cursors and show state, display queries and frame metrics. Finally it checks
 * that modules load only by absolute path. The link and program tests learn what the launched
 * helper received from a file it writes at the path in CV_ARGS_OUT.
 */
#include "tests/os/window/PlatTestWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWait.h"

#include "os/window/PlatCursor.h"
#include "os/window/PlatDisplay.h"
#include "os/window/PlatModule.h"
#include "os/window/PlatServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Polls until the file exists, since the handler runs apart from the test. The helper writes a
// .part file and renames it, so once the name appears its content is complete.
bool WaitForFile(const std::string& path)
{
    struct stat st
    {
    };
    return TS50::test::WaitUntil([&] { return stat(path.c_str(), &st) == 0; });
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

// Only http and https (in any letter case) and mailto with an address pass. Every refused link,
// including empty, single-slash, dash-led and newline or space bearing ones, also makes both open
// calls return false.
TEST(PlatServices, LinksOutsideTheAllowListAreRefused)
{
    for (const char* url : {"http://example.com/", "HTTPS://example.com/a?b=c&d", "mailto:a@b.c"})
    {
        SCOPED_TRACE(url);
        EXPECT_TRUE(PlatIsAllowedUrl(url));
    }
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                            "relative/path", "ftp://example.com/", "", "mailto:", "-http://x",
                            "http:/x", "https://example.com/\nfile:///etc/passwd",
                            "data:text/html,hi", "https://example.com/a b"})
    {
        SCOPED_TRACE(url);
        EXPECT_FALSE(PlatIsAllowedUrl(url));
        EXPECT_FALSE(PlatOpenUrlWith(CV_TEST_HELPER, url));
        EXPECT_FALSE(PlatOpenUrl(url));
    }
}

// The link carries shell separators and command substitution. The helper must record it as one
// argument (count 1, then the exact text), and the marker exists only if a shell ran part of the
// link.
TEST(PlatServices, LinkReachesTheHandlerAsOneArgumentWithoutAShell)
{
    TTempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string out = folder.Path() + "/url-args";
    const std::string marker = out + ".shell-ran";
    // The helper writes its argument count and its one argument to this path.
    ASSERT_EQ(setenv("CV_ARGS_OUT", out.c_str(), 1), 0);
    // Shell syntax in the link must arrive untouched and run nothing.
    const std::string url =
        "https://example.com/a;touch${IFS}" + marker + "$(touch${IFS}" + marker + ")";
    ASSERT_TRUE(PlatOpenUrlWith(CV_TEST_HELPER, url));
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadFile(out), "1\n" + url + "\n");
    struct stat st
    {
    };
    EXPECT_NE(stat(marker.c_str(), &st), 0);
    ::unlink(out.c_str());

    // Running a program passes its one argument the same way.
    ASSERT_TRUE(PlatRunProgram(CV_TEST_HELPER, "/x'\"; y"));
    // The previous file was unlinked, so this waits for the second run's own output.
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadFile(out), "1\n/x'\"; y\n");
    ::unlink(out.c_str());
    // An empty program path and a missing program both make the call fail.
    EXPECT_FALSE(PlatRunProgram("", "x"));
    EXPECT_FALSE(PlatRunProgram("/nonexistent/program", "x"));
    unsetenv("CV_ARGS_OUT");
}

TEST(PlatServices, ClipboardKeepsUtf8Text)
{
    RecordingWindow rec("clipboard");
    ASSERT_NE(rec.window, nullptr);
    // Non-ASCII bytes must come back from the clipboard unchanged.
    const std::string text = "Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80";
    ASSERT_TRUE(PlatSetClipboardText(text));
    EXPECT_EQ(PlatGetClipboardText(), text);
}

TEST(PlatServices, ClocksAndDisplayPower)
{
    const std::int64_t a = PlatGetPerformanceCounter();
    const std::uint32_t t = PlatGetTickCount();
    PlatSleep(2);
    // After a 2 ms sleep, the counter must have advanced by at least frequency / 1000, one
    // millisecond's worth. The tick difference is taken in uint32 so it stays right across wrap.
    EXPECT_GE(PlatGetPerformanceCounter() - a, PlatGetPerformanceFrequency() / 1000);
    EXPECT_GE(std::uint32_t(PlatGetTickCount() - t), 1u); // wrapping difference
    // Keeping the display on disables SDL's screen saver, and releasing it enables the saver
    // again.
    PlatKeepDisplayOn(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    PlatKeepDisplayOn(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(PlatServices, CursorsAndShowState)
{
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF00FF00u);
    // A 16x16 image with hot spot (1,1) is accepted. A hot spot at x 16 lies outside the image,
    // and a zero width or a width of 257 is refused.
    PlatCursor cursor = PlatCreateColorCursor(pixels.data(), 16, 16, 1, 1);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(PlatCreateColorCursor(pixels.data(), 16, 16, 16, 0), nullptr); // hot spot out
    EXPECT_EQ(PlatCreateColorCursor(pixels.data(), 0, 16, 0, 0), nullptr);
    EXPECT_EQ(PlatCreateColorCursor(pixels.data(), 257, 1, 0, 0), nullptr);

    // PlatSetCursor returns the previous cursor: first the arrow, then the colour cursor.
    EXPECT_EQ(PlatSetCursor(cursor), PlatGetArrowCursor());
    EXPECT_EQ(PlatSetCursor(PlatGetArrowCursor()), cursor);
    // PlatShowCursor returns the earlier state, so it is true when hiding a shown cursor and false
    // when showing a hidden one.
    EXPECT_TRUE(PlatShowCursor(false));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(PlatShowCursor(true));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // No picture means no cursor, even while shown.
    PlatSetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    PlatSetCursor(cursor);
    // Destroying the current cursor makes the arrow current, which the next set returns as the
    // previous one.
    PlatDestroyCursor(cursor); // the current one: the arrow comes back
    EXPECT_EQ(PlatSetCursor(nullptr), PlatGetArrowCursor());
    PlatSetCursor(PlatGetArrowCursor());
}

TEST(PlatServices, DisplaysAndFrames)
{
    // Display 0 must exist, its bounds must match the desktop mode, and its work area is no wider.
    // Index 5 gives no modes, index -1 fails, and a point far outside every display still maps to
    // 0.
    ASSERT_GE(PlatGetDisplayCount(), 1);
    PlatDisplayMode mode;
    ASSERT_TRUE(PlatGetDesktopMode(0, &mode));
    PlatRect bounds, work;
    ASSERT_TRUE(PlatGetDisplayBounds(0, &bounds));
    ASSERT_TRUE(PlatGetDisplayWorkArea(0, &work));
    EXPECT_EQ(bounds.Width(), mode.width);
    EXPECT_EQ(bounds.Height(), mode.height);
    EXPECT_EQ(mode.bitsPerPixel, 32);
    EXPECT_LE(work.Width(), bounds.Width());
    EXPECT_FALSE(PlatGetDisplayModes(0).empty());
    EXPECT_TRUE(PlatGetDisplayModes(5).empty());
    EXPECT_FALSE(PlatGetDesktopMode(-1, &mode));
    EXPECT_EQ(PlatGetDisplayAtPoint(bounds.left + 1, bounds.top + 1), 0);
    EXPECT_EQ(PlatGetDisplayAtPoint(-100000, -100000), 0);

    RecordingWindow rec("display");
    ASSERT_NE(rec.window, nullptr);
    EXPECT_EQ(PlatGetWindowDisplay(rec.window), 0);
    const PlatFrameMetrics frame = PlatGetFrameMetrics(rec.window);
    // Even a hidden window reports a positive top frame, while a null window's display is -1.
    EXPECT_GT(frame.top, 0);
    EXPECT_EQ(PlatGetWindowDisplay(nullptr), -1);
}

TEST(PlatServices, ModulesLoadOnlyByAbsolutePath)
{
    // Bare names and relative or empty paths are refused, as is a missing absolute path; only the
    // existing absolute CV_TEST_MODULE loads.
    EXPECT_EQ(PlatLoadModule("libm.so.6"), nullptr);
    EXPECT_EQ(PlatLoadModule("./plugin.so"), nullptr);
    EXPECT_EQ(PlatLoadModule(""), nullptr);
    EXPECT_EQ(PlatLoadModule("/nonexistent/plugin.so"), nullptr);
    PlatModule module = PlatLoadModule(CV_TEST_MODULE);
    ASSERT_NE(module, nullptr);
    // The symbol is cast to the plug-in's function type before calling it; the plug-in returns 42.
    auto answer = reinterpret_cast<int (*)()>(PlatGetModuleSymbol(module, "cv_test_module_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(PlatGetModuleSymbol(module, "no_such_symbol"), nullptr);
    PlatFreeModule(module);
}
