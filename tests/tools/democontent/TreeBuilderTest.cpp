// The generator end to end: the same sources give the same bytes, and broken sources leave
// the destination alone.
#include "tests/tools/democontent/DemoTreeSupport.h"

#include "tools/democontent/RuleChecker.h"
#include "tools/democontent/TreeBuilder.h"
#include "tools/democontent/TreeFiles.h"

#include <functional>
#include <numeric>

namespace democontent
{
namespace
{

// The given content and output folders, the build's CV_MVECFONT and CV_DEMO_FONT_DIR values, and
// CheckTree as the rule check run on the result.
BuildOptions OptionsFor(const std::filesystem::path& content, const std::filesystem::path& out)
{
    return {content, out, CV_MVECFONT, CV_DEMO_FONT_DIR, CheckTree};
}

TEST(TreeBuilderTest, TwoRunsWriteTheSameSmallTree)
{
    ScratchFolder scratch;
    const auto first = scratch.Path() / "one" / "assets";
    const auto second = scratch.Path() / "two" / "assets";
    std::vector<std::string> errors;
    // The streamed errors.front() is evaluated only when the build reports failure.
    ASSERT_TRUE(BuildTree(OptionsFor(CV_DEMO_CONTENT_DIR, first), &errors)) << errors.front();
    ASSERT_TRUE(BuildTree(OptionsFor(CV_DEMO_CONTENT_DIR, second), &errors)) << errors.front();

    const std::vector<std::string> files = ListFiles(first);
    // Both runs must produce the same set of file names before any bytes are compared.
    ASSERT_EQ(files, ListFiles(second));
    size_t total = 0;
    for (const std::string& file : files)
    {
        const std::string bytes = ReadText(first / file);
        // Hashes are compared instead of the contents, so a mismatch prints two numbers rather
        // than two whole files.
        EXPECT_EQ(std::hash<std::string>()(bytes),
                  std::hash<std::string>()(ReadText(second / file)))
            << file;
        total += bytes.size();
    }
    // Under 4 × 1024 × 1024 = 4194304 bytes in all.
    EXPECT_LT(total, 4u * 1024 * 1024) << "the demo tree stays a few megabytes";
    // Only the finished tree is left behind.
    EXPECT_FALSE(std::filesystem::exists(first.string() + ".new"));
}

TEST(TreeBuilderTest, BrokenSourcesLeaveTheOldTreeAndNameEveryFault)
{
    ScratchFolder scratch;
    const auto content = scratch.Path() / "content";
    const auto out = scratch.Path() / "assets";
    std::filesystem::create_directories(content / "assets" / "levels" / "old-mill");
    std::filesystem::create_directories(out);
    WriteText(out / "kept.txt", "the tree of an earlier build\n");
    // A "-" in the level's path and a blank inside its value, two rule breaks the second build
    // must name.
    WriteText(content / "assets" / "levels" / "old-mill" / "old-mill.txt", "music = a b.ogg\n");
    WriteText(content / "strings.txt", "windowtitle Test\n");
    WriteText(content / "images.txt", "gui/x.png 4 4 spiral 1 2 #ffffff\n"
                                      "../escape.png 4 4 fill #ffffff\n");
    WriteText(content / "sounds.txt", "");
    WriteText(content / "fonts.txt", "");

    std::vector<std::string> errors;
    EXPECT_FALSE(BuildTree(OptionsFor(content, out), &errors));
    const std::string all =
        std::accumulate(errors.begin(), errors.end(), std::string(),
                        [](std::string a, const std::string& b) { return a + b + "\n"; });
    EXPECT_NE(all.find("images.txt:1: unknown drawing operation \"spiral\""), std::string::npos)
        << all;
    EXPECT_NE(all.find("images.txt:2: \"../escape.png\" is no path inside the tree"),
              std::string::npos)
        << all;
    // The escaping path must not have been written one level up.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "escape.png"));
    // A failed build leaves the earlier tree untouched.
    EXPECT_EQ(ReadText(out / "kept.txt"), "the tree of an earlier build\n");
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".new"));

    // With the drawing mended the rules are checked, and the level's faults are named.
    WriteText(content / "images.txt", "");
    errors.clear();
    EXPECT_FALSE(BuildTree(OptionsFor(content, out), &errors));
    const std::string rules =
        std::accumulate(errors.begin(), errors.end(), std::string(),
                        [](std::string a, const std::string& b) { return a + b + "\n"; });
    EXPECT_NE(rules.find("levels/old-mill/old-mill.txt: no \"-\" in a level path"),
              std::string::npos)
        << rules;
    EXPECT_NE(rules.find("no blank, comma or quote inside a key = value value"), std::string::npos)
        << rules;
    // This source set produces no settings.xml, which the rules require.
    EXPECT_NE(rules.find("settings.xml: the game opens this file"), std::string::npos) << rules;
    // The earlier tree still survives after the second failed build.
    EXPECT_TRUE(std::filesystem::exists(out / "kept.txt"));
}

} // namespace
} // namespace democontent
