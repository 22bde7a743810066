// The rules a tree must keep: the tree of the build keeps them all, and each broken rule is
// named with its file.
#include "tests/tools/democontent/DemoTreeSupport.h"

#include "tools/democontent/RuleChecker.h"

#include <functional>

namespace democontent
{
namespace
{

namespace fs = std::filesystem;

// Only the first occurrence of "from" is replaced. The ASSERT returns only from this helper, so a
// missing "from" records a failure and leaves the file unchanged, and that case's expected message
// is then reported missing too.
void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadText(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    WriteText(file, text);
}

TEST(RuleCheckerTest, TheBuiltTreeKeepsEveryRule)
{
    const std::vector<std::string> problems = CheckTree(BuiltTree());
    // The streamed message is built only when the expectation fails, so front() is reached only
    // when there is at least one problem.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RuleCheckerTest, NamesTheFileAndTheRuleOfEachBrokenSource)
{
    // Each case has a description for the failure output, a change that breaks one rule in a
    // copied tree, and text that must appear among the problems reported.
    const struct
    {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        const char* message;
    } cases[] = {
        {"a \"-\" in a level path",
         [](const fs::path& t) { fs::rename(t / "levels/cellar", t / "levels/wine-cellar"); },
         "levels/wine-cellar/cellar.psd: no \"-\" in a level path"},
        {"a level named from outside its folder",
         [](const fs::path& t)
         { Replace(t / "levels/demo/demo.txt", "levels/cellar/cellar.txt", "levels/cellar.txt"); },
         "levels/demo/demo.txt: a level is named levels/<name>/<name>.txt"},
        {"a blank in a value",
         [](const fs::path& t)
         { Replace(t / "appSettings.txt", "levels/demo/demo.txt", "levels/demo/demo.txt extra"); },
         "appSettings.txt: no blank, comma or quote inside a key = value value"},
        {"a comma in a value",
         [](const fs::path& t)
         { Replace(t / "levels/demo/demo.txt", "steps = 4", "steps = 4, 5"); },
         "levels/demo/demo.txt: no blank, comma or quote"},
        {"a missing blank after a comma",
         [](const fs::path& t)
         { Replace(t / "levels/demo/split/coords.txt", "REQ-ring.png, 600", "REQ-ring.png,600"); },
         "levels/demo/split/coords.txt: line 13 is not \"name, x, y\" with exactly one blank after "
         "each comma"},
        {"coords without their end",
         [](const fs::path& t) { Replace(t / "levels/demo/split/coords.txt", "END, 0, 0\n", ""); },
         "coords.txt ends with the line \"END, 0, 0\""},
        {"an LF-only page header",
         [](const fs::path& t) { Replace(t / "levels/demo/split/texturePage0.txt", "\r\n", "\n"); },
         "levels/demo/split/texturePage0.txt: the first line of a texture page ends with CR LF"},
        {"a page record the loader never asks for",
         [](const fs::path& t)
         {
             // The record loses its folder, so its name no longer matches any picture the scene
             // loader asks for.
             Replace(t / "levels/demo/split/texturePage0.txt", "levels/demo/split/REQ-cup.png",
                     "REQ-cup.png");
         },
         "record REQ-cup.png is no picture the scene loader asks for"},
        {"a misnamed background",
         [](const fs::path& t)
         {
             // The entry and its file are renamed together, so the picture still exists and only
             // the naming rule is broken.
             Replace(t / "levels/demo/split/coords.txt", "Background-m2.png", "Background2.png");
             fs::rename(t / "levels/demo/split/Background-m2.png",
                        t / "levels/demo/split/Background2.png");
         },
         "background layer Background2.png is not named \"Background\""},
        {"a missing font", [](const fs::path& t) { fs::remove(t / "fonts/Main.mvec"); },
         "gui/layouts/menus/mainMenu.txt: font fonts/Main.ttf has no fonts/Main.mvec"},
        {"a missing picture",
         [](const fs::path& t) { fs::remove(t / "gui/graphics/splash/splash2.png"); },
         "gui/layouts/misc/splashSequence.txt: refers to the missing file "
         "gui/graphics/splash/splash2.png"},
        {"an unknown type word",
         [](const fs::path& t)
         { Replace(t / "gui/layouts/menus/infoBox.txt", "    Panel", "    Pannel"); },
         "gui/layouts/menus/infoBox.txt: \"Pannel\" is no known type word"},
        {"an info box without its overlay",
         [](const fs::path& t)
         {
             // Setting the fade to 0 drops the info box below the minimum of 1.
             Replace(t / "gui/layouts/menus/infoBox.txt", "fadeAlphaPercentage = 60",
                     "fadeAlphaPercentage = 0");
         },
         "gui/layouts/menus/infoBox.txt: the top window has \"fadeAlphaPercentage\" of at least 1"},
        {"a hint button that never fills",
         [](const fs::path& t)
         { Replace(t / "gui/layouts/game/hogHUD.txt", "fillDelaySecs = 10", "fillDelaySecs = 0"); },
         "every DelayedTextButton has \"fillDelaySecs\" of at least 1"},
        {"a control the menu looks up",
         [](const fs::path& t) {
             // The layout no longer holds a control under the name the menu looks up.
             Replace(t / "gui/layouts/menus/mainMenu.txt", "MainMenuContinueButton",
                     "ContinueButton");
         },
         "gui/layouts/menus/mainMenu.txt: the menu looks up the window MainMenuContinueButton"},
        {"a \"-\" in a movie name",
         [](const fs::path& t) { fs::rename(t / "movies/intro.ogv", t / "movies/in-tro.ogv"); },
         "movies/in-tro.ogv: a movie file name holds no \"-\""},
        {"a \".\" in a font folder",
         [](const fs::path& t)
         {
             // A copy in a dotted folder, while the original font stays in place, so only the
             // folder-name rule is broken.
             fs::create_directories(t / "fonts/v1.0");
             fs::copy_file(t / "fonts/Main.mvec", t / "fonts/v1.0/Main.mvec");
         },
         "fonts/v1.0/Main.mvec: folders of fonts, movies and texture-page entries hold no \".\""},
        {"credits with LF line ends",
         [](const fs::path& t)
         { Replace(t / "credits/credits.txt", "[Pictures]\r\n", "[Pictures]\n"); },
         "credits/credits.txt: credits lines end with CR LF"},
        {"an advert that is no web link",
         [](const fs::path& t)
         { WriteText(t / "gui/layouts/menus/adverts.txt", "file:///etc/passwd\n"); },
         "an advert address is an http or https link"},
        {"a cross-sell link that is no web link",
         [](const fs::path& t) {
             // Replaces the cross-sell link with a non-web address; the report is expected to
             // quote the address.
             Replace(t / "xsell/xsell.xml", "https://example.org/games/hotel",
                     "file:///etc/passwd");
         },
         "xsell/xsell.xml: a cross-sell link is an http or https link (file:///etc/passwd)"},
        {"an include of a missing file",
         [](const fs::path& t) { fs::remove(t / "gui/layouts/styles/menuStyles.inc"); },
         "gui/layouts/menus/mainMenu.txt: includes the missing file "
         "gui/layouts/styles/menuStyles.inc"},
        {"an undefined style",
         [](const fs::path& t) {
             // The style name is misspelt, so it matches no style definition.
             Replace(t / "gui/layouts/menus/mainMenu.txt", "styleUse = MenuTitle",
                     "styleUse = MenuTitel");
         },
         "gui/layouts/menus/mainMenu.txt: uses the undefined style MenuTitel"},
        {"a layout the game opens by name",
         [](const fs::path& t) { fs::remove(t / "gui/layouts/game/pauseMenu.txt"); },
         "gui/layouts/game/pauseMenu.txt: the game opens this layout, but the tree lacks it"},
        {"a score effect the secondary HUD plays",
         [](const fs::path& t) { fs::remove(t / "fx/score/minus25.lua"); },
         "fx/score/minus25.lua: the game opens this file, but the tree lacks it"},
        {"a control of the secondary HUD",
         [](const fs::path& t)
         { Replace(t / "gui2/GUI2.txt", "name = GUI2RunningTime", "name = RunningTime"); },
         "gui2/GUI2.txt: the menu looks up the window GUI2RunningTime"},
        {"a text label the string table lacks",
         [](const fs::path& t) {
             // The label is misspelt, so the string table has no entry for it.
             Replace(t / "gui/layouts/game/levelResult.txt", "text = resultbonus",
                     "text = resultbonsu");
         },
         "gui/layouts/game/levelResult.txt: the string table has no label resultbonsu"},
        {"a journal page under another page's name",
         [](const fs::path& t)
         { Replace(t / "gui/layouts/journal/journal1.txt", "JournalWindow1", "JournalWindow2"); },
         "gui/layouts/journal/journal1.txt: a journal page is a kxCHOGJournal named "
         "JournalWindow1"},
        {"a gap in the journal",
         [](const fs::path& t) {
             // With page 1 renamed to page 2, the numbering skips 1.
             fs::rename(t / "gui/layouts/journal/journal1.txt",
                        t / "gui/layouts/journal/journal2.txt");
         },
         "gui/layouts/journal/journal2.txt: journal pages are numbered from 0 without a gap"},
        {"a level unlocking a page the journal lacks",
         [](const fs::path& t) {
             // The level now unlocks page 4, which the journal does not have.
             Replace(t / "levels/cellar/cellar.txt", "journalPageUnlock = 1",
                     "journalPageUnlock = 4");
         },
         "levels/cellar/cellar.txt: unlocks the missing journal page "
         "gui/layouts/journal/journal4.txt"},
        {"an effect that ignores its emitter",
         [](const fs::path& t) { Replace(t / "particles/sparkle.lua", "dLocus + ", ""); },
         "particles/sparkle.lua: a particle effect places its particles from its emitter, dLocus"},
        {"a score effect without its shared shape",
         [](const fs::path& t)
         { Replace(t / "fx/score/plus25.lua", "dofile(\"fx/lib/effects.lua\")", ""); },
         "fx/score/plus25.lua: a particle effect ends itself with Done()"},
    };
    // Each case gets its own copy of the built tree, so one case's change never shows up in
    // another's problems.
    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        // The copy lives under "assets" inside a scratch folder that is removed when the iteration
        // ends.
        const fs::path tree = scratch.Path() / "assets";
        fs::copy(BuiltTree(), tree, fs::copy_options::recursive);
        c.breakIt(tree);
        const std::vector<std::string> problems = CheckTree(tree);
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        // A substring search over all problems joined, so a message may be only part of a line,
        // e.g. the coords one that omits the file path.
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
}

} // namespace
} // namespace democontent
