/*
 * Checks a content tree against the rules the game's loaders depend on and returns each broken
 * rule as a "file: rule" line. CheckTree builds a Checker on the root, which lists the tree's
 * files and reads the string table's labels once. Run then looks for the files the game opens by
 * fixed names and for the required menu layouts, checks the levels folder as a whole, and passes
 * each file to at most one check chosen by its path. All checks append to one problem list and
 * test existence against the same file list.
 */
#include "tools/democontent/RuleChecker.h"

#include "core/platform/WebAddress.h"
#include "tools/democontent/LayoutTree.h"
#include "tools/democontent/SceneWriter.h"
#include "tools/democontent/TreeFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <set>

namespace democontent
{

namespace fs = std::filesystem;

namespace
{

// Files the game opens by fixed names, whatever the content says.
const char* const kFilesTheGameOpens[] = {
    "settings.xml",
    "strings.xml",
    "appSettings.txt",
    "fonts/HOGList.mvec",
    "gui/graphics/misc/fade.png",
    "gui/graphics/misc/strikethrough.png",
    "gui/graphics/buttons/generic/buttonup.png",
    "gui/graphics/buttons/generic/buttonrollover.png",
    "gui/graphics/buttons/generic/buttondown.png",
    "gui/layouts/misc/screenFade.txt",
    "gui/layouts/misc/splashSequence.txt",
    "gui/layouts/menus/mainMenu.txt",
    "audio/sfx/fit.ogg",
    "audio/sfx/hint.ogg",
    "audio/sfx/find_tot.ogg",
    "audio/sfx/trick1.ogg",
    "audio/sfx/treat1.ogg",
    "audio/sfx/treat2.ogg",
    "audio/sfx/congratulations1.ogg",
    "audio/sfx/congratulations2.ogg",
    "audio/sfx/congratulations3.ogg",
    "gui/layouts/journal/journal0.txt",
    "particles/sparkle.lua",
    "particles/hint_ring.lua",
    // The secondary HUD's score effects and counter trails.
    "fx/score/minus100.lua",
    "fx/score/minus25.lua",
    "fx/score/plus25.lua",
    "fx/score/plus75.lua",
    "fx/score/plus100.lua",
    "gui2/item1.lua",
    "gui2/item2.lua",
    "gui2/item3.lua",
    // The well-done screen shows one of these when it exists; the congratulation screen
    // takes them in turn as its background.
    "fx/wellDone/congrats1.png",
    "fx/wellDone/congrats2.png",
    "fx/wellDone/congrats3.png",
    "particles/wellDone/congrats1.png",
    "particles/wellDone/congrats2.png",
    "particles/wellDone/congrats3.png",
};

} // namespace

// The layouts the game's menus load, built once: each entry gives the path, the type and name its
// top window must have, the windows the menu looks up and, when set, that content names the file,
// so the tree need not hold it. An empty type or name is not checked.
const std::vector<MenuLayout>& MenuLayouts()
{
    static const std::vector<MenuLayout> kLayouts = {
        {"gui/layouts/menus/confirmMenu.txt",
         "kxCHOGConfirmMenu",
         "ConfirmMenuWindow",
         {"ConfirmMenuTitle", "ConfirmMenuMessage", "ConfirmYesButton", "ConfirmNoButton"}},
        {"gui/layouts/menus/mainMenu.txt",
         "kxCHOGMainMenu",
         "MainMenuWindow",
         {"MainMenuWelcomeMessage", "MainMenuNewGameButton", "MainMenuContinueButton"}},
        {"gui/layouts/menus/optionsMenu.txt",
         "kxCHOGOptionsMenu",
         "OptionsMenuWindow",
         {"OptionsSfxVolumeSlider", "OptionsMusicVolumeSlider", "OptionsDoneButton",
          "OptionsCreditsButton"}},
        {"gui/layouts/menus/highScores.txt",
         "kxCHOGHighScoresMenu",
         "HighScoresWindow",
         {"HighScoresCloseButton", "HighScoresName0", "HighScoresScore0", "HighScoresName9",
          "HighScoresScore9"}},
        {"gui/layouts/menus/choosePlayerMenu.txt",
         "kxCHOGChoosePlayerMenu",
         "ChoosePlayerMenuWindow",
         {"ChoosePlayerOKButton", "ChoosePlayerNewButton", "ChoosePlayerDeleteButton"}},
        {"gui/layouts/menus/newPlayerMenu.txt",
         "kxCHOGNewPlayerMenu",
         "NewPlayerMenuWindow",
         {"NewPlayerOkButton", "NewPlayerCancelButton", "NewPlayerRadioCasual",
          "NewPlayerRadioChallenge", "NewPlayerTextField"}},
        {"gui/layouts/menus/infoBox.txt",
         "kxCHOGInfoBoxMenu",
         "InfoBoxWindow",
         {"InfoBoxButton", "InfoBoxTitle", "InfoBoxMessage"}},
        {"gui/layouts/menus/creditsScreen.txt",
         "kxCHOGCreditsMenu",
         "CreditsScreenWindow",
         {"CreditsScreenDoneButton", "CreditsScreenEntry0"}},
        {"gui/layouts/game/conversation.txt",
         "kxCHOGConversationPanel",
         "ConversationPanel",
         {"ConversatoinPanleDoneButton"}},
        {"gui/layouts/menus/quitGameMenu.txt",
         "kxCHOGQuitMenu",
         "QuitGameMenuWindow",
         {"QuitConfirmYesButton", "QuitConfirmNoButton"}},
        {"gui/layouts/game/story.txt", "kxCHOGStoryPanel", "StoryPanel", {"StoryPanelDoneButton"}},
        {"gui/layouts/game/hogHUD.txt",
         "kxCHOGGUI",
         "",
         {"GUIHintButton", "HOGGUIOptionsButton", "HOGGUIJournalButton", "item1", "singleItem"}},
        {"gui/layouts/game/pauseMenu.txt",
         "kxCHOGPauseMenu",
         "PauseMenuWindow",
         {"PauseContinueButton", "PauseOptionsButton", "PauseQuitButton"}},
        {"gui/layouts/misc/splashSequence.txt",
         "kxCHOGSplashScreens",
         "SplashScreensWindow",
         {"SplashScreen1"}},
        {"gui/layouts/misc/screenFade.txt", "kxCHOGScreenFade", "ScreenFadeWindow", {}},
        {"gui/layouts/game/tutorialDialogue.txt",
         "kxCHOGTutorialDialogue",
         "TutorialDialogueWindow",
         {"TutorialDialogueTextBox"}},
        {"gui/layouts/game/collectInventory.txt",
         "kxCHOGCollectInventoryScreen",
         "CollectInventoryWindow",
         {"CollectInventoryDoneButton", "CollectInventoryItemGraphic", "CollectInventoryTxt"}},
        {"gui/layouts/menus/languageMenu.txt", "kxCHOGLanguageMenu", "LanguageMenuWindow", {}},
        {"gui/layouts/game/screenCrack/screenCrack.txt",
         "kxCHOGScreenCrack",
         "ScreenCrackWindow",
         {}},
        {"gui/layouts/menus/advertMenu.txt",
         "kxCHOGAdvertMenu",
         "AdvertMenuWindow",
         {"AdvertDoneButton"}},
        {"gui/layouts/game/rollOverDialogue.txt", "", "", {"rollOverText"}},
        {"gui/layouts/game/hintDialogue.txt", "", "hintDialoguePanel", {"hintDialogueText"}},
        {"gui2/GUI2.txt",
         "CSecondryGUI",
         "",
         {"HOGGUIBackground", "GUI2RunningTime", "score", "txt-item1", "txt-item2", "txt-item3",
          "img-item1", "img-item2", "img-item3"}},
        {"gui/layouts/game/miniGameHUD.txt",
         "kxCHOGMiniGameGUI",
         "miniGameGUI",
         {"GUIMinigameSkipButton", "GUIMinigameOptionsButton", "GUIHintButton",
          "GUIMinigameHelpText"},
         true},
        {"gui/layouts/game/wellDone.txt", "kxCHOGWellDoneScreen", "", {}, true},
        {"gui/layouts/game/congrats.txt",
         "CCongratsScreen",
         "CongratsWindow",
         {"BonusBackground"},
         true},
        {"gui/layouts/game/levelResult.txt",
         "CWellDoneScreen",
         "WellDoneWindow",
         {"wellDoneWindowItem1Text", "wellDoneWindowItem1Val", "wellDoneWindowBonus1Text",
          "wellDoneWindowBonus1Val", "wellDoneWindowHintText", "wellDoneWindowHintVal",
          "wellDoneWindowTimeVal", "wellDoneWindowScoreVal", "score",
          "wellDonwWindowContinueButton"},
         true},
        {"gui/layouts/game/endScreen.txt", "CEndScreenGUI", "", {"GUIEndScreenPauseButton"}, true},
    };
    return kLayouts;
}

namespace
{

// The journal's pages, numbered from 0: the top window of page n is "JournalWindow<n>".
const char* const kJournalControls[] = {"JournalPrevPageButton", "JournalNextPageButton",
                                        "JournalExitButton"};

// Not a layout: the adverts menu's list of addresses, one a line.
const char kAdvertsFile[] = "gui/layouts/menus/adverts.txt";

// The cross-sell window's games and site, whose links the player's browser opens.
const char kCrossSellFile[] = "xsell/xsell.xml";

// Layouts whose top window draws a fade overlay the code drives: it needs a percentage of 1
// or more, or the overlay is never made.
const char* const kFadingLayouts[] = {"gui/layouts/menus/infoBox.txt",
                                      "gui/layouts/misc/screenFade.txt"};

// Layout values and key = value values with these endings name files of the tree.
const char* const kFileEndings[] = {".png", ".jpg", ".jp2", ".xml", ".lua",  ".ogg",
                                    ".ogv", ".txt", ".psd", ".ttf", ".mvec", ".anm"};

// Matched by ending alone and case-sensitively, so "a.PNG" or a text with no ending is not taken
// for a file name.
bool NamesFile(const std::string& value)
{
    return std::any_of(std::begin(kFileEndings), std::end(kFileEndings),
                       [&](const char* e) { return value.ends_with(e); });
}

// Keeps the trailing slash so a name can be appended: "fx/a/b.xml" gives "fx/a/", and a bare name
// gives an empty text.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only the last dot is cut: "movies/intro.v2.ogv" gives "intro.v2", and a name without a dot stays
// whole.
std::string StemOf(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

class Checker
{
public:
    // The labels are the first cell of each string-table row, matched only where the row, cell and
    // data tags follow each other with no blank between them.
    explicit Checker(const fs::path& root) : mRoot(root), mFiles(ListFiles(root))
    {
        static const std::regex kLabel("<Row><Cell><Data Type=\"String\">([^<]*)</Data>");
        const std::string strings = Read("strings.xml");
        for (std::sregex_iterator row(strings.begin(), strings.end(), kLabel), end; row != end;
             ++row)
            mLabels.insert((*row)[1].str());
    }

    // Problems come back in the order found: fixed files, menu layouts, level folders, then each
    // file in list order.
    std::vector<std::string> Run()
    {
        const TreeAsAssets tree(mRoot);
        for (const char* file : kFilesTheGameOpens)
            if (!Exists(file))
                Report(file, "the game opens this file, but the tree lacks it");
        // Layouts that content names are skipped here; their files are checked only when present.
        for (const MenuLayout& menu : MenuLayouts())
            if (!menu.namedByContent && !Exists(menu.path))
                Report(menu.path, "the game opens this layout, but the tree lacks it");
        CheckLevelFolders();
        // The font and movie checks run beside the chain below; from the chain each file gets the
        // first check whose test it meets. The adverts list comes first because it lies under
        // gui/layouts/ and ends with .txt, so it would otherwise be read as a layout, and the
        // cross-sell file comes before the general .xml animation check.
        for (const std::string& file : mFiles)
        {
            if (file.starts_with("fonts/") || file.starts_with("movies/"))
                CheckFolderHasNoDot(file);
            if (file.starts_with("movies/") && StemOf(file).find('-') != std::string::npos)
                Report(file, "a movie file name holds no \"-\" (it would read as an act list)");
            if (file == kAdvertsFile)
                CheckAdverts(file);
            else if ((file.starts_with("gui/layouts/") || file.starts_with("gui2/")) &&
                     file.ends_with(".txt"))
                CheckLayout(file);
            else if (file.starts_with("credits/") && file.ends_with(".txt"))
                CheckCredits(file);
            else if (file == "appSettings.txt" || IsLevelSettings(file))
                CheckKeyValueFile(file);
            else if (file.ends_with("/coords.txt"))
                CheckCoords(file);
            else if (StemOf(file).rfind("texturePage", 0) == 0 && file.ends_with(".txt"))
                CheckTexturePage(file);
            else if (file == kCrossSellFile)
                CheckCrossSell(file);
            else if (file.ends_with(".xml") && file != "settings.xml" && file != "strings.xml")
                CheckAnimation(file);
            else if (file.ends_with(".lua"))
                CheckScript(file);
        }
        return mProblems;
    }

private:
    void Report(const std::string& file, const std::string& rule)
    {
        mProblems.push_back(file + ": " + rule);
    }

    // mFiles must stay sorted for this binary search, and a path matches only as the exact
    // relative text, with forward slashes.
    bool Exists(const std::string& path) const
    {
        return std::binary_search(mFiles.begin(), mFiles.end(), path);
    }

    std::string Read(const std::string& file) const
    {
        std::string text;
        ReadWholeFile(mRoot / file, &text);
        return text;
    }

    // "levels/forest/forest.txt" matches; "levels/forest/other.txt" and anything in a subfolder do
    // not.
    static bool IsLevelSettings(const std::string& file)
    {
        static const std::regex kLevel("levels/([^/]+)/([^/]+)\\.txt");
        std::smatch m;
        return std::regex_match(file, m, kLevel) && m[1] == m[2];
    }

    // Only the folder part counts: "fonts/a.b/x.mvec" is reported, "fonts/x.y.mvec" is not.
    void CheckFolderHasNoDot(const std::string& file)
    {
        if (FolderOf(file).find('.') != std::string::npos)
            Report(file, "folders of fonts, movies and texture-page entries hold no \".\"");
    }

    // "levels/<name>/<name>.txt", with "<name>.psd" and "split/" beside it, and no "-" in the
    // level's path (the level loader reads "-ACT" as an act number).
    void CheckLevelFolders()
    {
        std::set<std::string> levels;
        for (const std::string& file : mFiles)
        {
            if (!file.starts_with("levels/"))
                continue;
            // Strips "levels/"; a file lying directly in levels/ has no further slash and is
            // reported on its own.
            const std::string rest = file.substr(7);
            const size_t slash = rest.find('/');
            if (slash == std::string::npos)
            {
                Report(file, "one folder per level: levels/<name>/<name>.txt");
                continue;
            }
            const std::string name = rest.substr(0, slash);
            const std::string inside = rest.substr(slash + 1);
            levels.insert(name);
            // Reported once per file, so a level with a "-" in its name gets one line for each of
            // its files.
            if (name.find('-') != std::string::npos)
                Report(file, "no \"-\" in a level path");
            // Only the level's own .txt and .psd may lie directly in its folder.
            const bool own = inside == name + ".txt" || inside == name + ".psd";
            // A split entry starts with "split" and holds exactly one slash, so "split/a.png"
            // passes and "split/x/a.png" does not.
            const bool split = inside.starts_with("split") &&
                               inside.find('/') != std::string::npos &&
                               inside.find('/') == inside.rfind('/');
            if (!own && !split)
                Report(file,
                       "one folder per level: only <name>.txt, <name>.psd and split/ in levels/" +
                           name + "/");
        }
        // A folder seen through any file, even a rejected one, must still hold its settings file.
        for (const std::string& name : levels)
            if (!Exists("levels/" + name + "/" + name + ".txt"))
                Report("levels/" + name + "/",
                       "a level folder holds its settings levels/" + name + "/" + name + ".txt");
    }

    // A value that names a file of the tree must find it; fonts are named by their TrueType
    // name and read from the ".mvec" beside it.
    void CheckReference(const std::string& file, const std::string& value)
    {
        if (!NamesFile(value))
            return;
        if (value.ends_with(".ttf"))
        {
            // "fonts/Serif.ttf" requires "fonts/Serif.mvec"; the .ttf itself need not exist.
            const std::string mvec = value.substr(0, value.size() - 4) + ".mvec";
            if (!Exists(mvec))
                Report(file, "font " + value + " has no " + mvec);
            return;
        }
        if (!Exists(value))
            Report(file, "refers to the missing file " + value);
    }

    void CheckLayout(const std::string& file)
    {
        LayoutWindow top;
        // A layout that fails to read gets none of the checks below.
        if (!ReadLayout(file, &top, &mProblems))
            return;
        std::set<std::string> names;
        ForEachWindow(
            top,
            [&](const LayoutWindow& window)
            {
                // Names are gathered from each window ForEachWindow visits, so the menu and
                // journal checks below can find controls below the top window.
                if (window.attributes.count("name"))
                    names.insert(window.attributes.at("name"));
                // Every attribute value is tried as a file reference; CheckReference ignores
                // values without a known file ending.
                for (const auto& [key, value] : window.attributes)
                    CheckReference(file, value);
                // A label the string table lacks shows as "#####".
                if (const auto text = window.attributes.find("text");
                    text != window.attributes.end() && !mLabels.count(text->second))
                    Report(file, "the string table has no label " + text->second);
                if (window.type == "DelayedTextButton")
                {
                    const auto delay = window.attributes.find("fillDelaySecs");
                    // atoi gives 0 for a missing number or for text, so those fail too; "1.5"
                    // counts as 1 and passes.
                    if (delay == window.attributes.end() || std::atoi(delay->second.c_str()) < 1)
                        Report(file, "every DelayedTextButton has \"fillDelaySecs\" of at least 1");
                }
            });
        for (const MenuLayout& menu : MenuLayouts())
        {
            if (file != menu.path)
                continue;
            const auto name = top.attributes.find("name");
            // The type and name checks exclude each other: a wrong type hides a wrong name until
            // the type is put right.
            if (*menu.type && top.type != menu.type)
                Report(file, std::string("the top window is a ") + menu.type);
            else if (*menu.name && (name == top.attributes.end() || name->second != menu.name))
                Report(file, std::string("the top window is named ") + menu.name);
            for (const char* control : menu.controls)
                if (!names.count(control))
                    Report(file, std::string("the menu looks up the window ") + control);
        }
        // At most four digits, so stoi cannot overflow on the page number.
        static const std::regex kJournalPage("gui/layouts/journal/journal([0-9]{1,4})\\.txt");
        std::smatch page;
        if (std::regex_match(file, page, kJournalPage))
            CheckJournalPage(file, std::stoi(page[1]), top, names);
        for (const char* fading : kFadingLayouts)
        {
            const auto alpha = top.attributes.find("fadeAlphaPercentage");
            // Same rule as fillDelaySecs: a missing or non-numeric percentage counts as 0.
            if (file == fading &&
                (alpha == top.attributes.end() || std::atoi(alpha->second.c_str()) < 1))
                Report(file, "the top window has \"fadeAlphaPercentage\" of at least 1");
        }
    }

    // Page n opens as "JournalWindow<n>" from the button of page n - 1.
    void CheckJournalPage(const std::string& file, int number, const LayoutWindow& top,
                          const std::set<std::string>& names)
    {
        // The top window must be a kxCHOGJournal named after its own page, such as JournalWindow3
        // in journal3.txt.
        const auto name = top.attributes.find("name");
        if (top.type != "kxCHOGJournal" || name == top.attributes.end() ||
            name->second != "JournalWindow" + std::to_string(number))
            Report(file, "a journal page is a kxCHOGJournal named JournalWindow" +
                             std::to_string(number));
        // Every page must hold all three navigation controls, the first page's previous button
        // included.
        for (const char* control : kJournalControls)
            if (!names.count(control))
                Report(file, std::string("the journal looks up the window ") + control);
        // Only the page just before is looked for, so with journal0 and journal2 present, journal2
        // reports the gap.
        if (number > 0 && !Exists(JournalPage(number - 1)))
            Report(file, "journal pages are numbered from 0 without a gap");
    }

    static std::string JournalPage(int number)
    {
        return "gui/layouts/journal/journal" + std::to_string(number) + ".txt";
    }

    // Lines of "key = value": the reader drops blanks and quotes and ends a value at a comma,
    // so a value that holds one would not reach the game as written.
    void CheckKeyValueFile(const std::string& file)
    {
        const std::string text = Read(file);
        // A CR anywhere is reported once for the whole file.
        if (text.find('\r') != std::string::npos)
            Report(file, "key = value files end their lines with LF alone");
        for (const std::string& line : SplitLines(text))
        {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            // Only the value's outer blanks and tabs are trimmed; a blank, comma or quote left
            // inside it ends this line's checks.
            std::string value = line.substr(equals + 1);
            const size_t first = value.find_first_not_of(" \t");
            const size_t last = value.find_last_not_of(" \t");
            value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
            if (value.find_first_of(" \t,\"") != std::string::npos)
            {
                Report(file, "no blank, comma or quote inside a key = value value (" + line + ")");
                continue;
            }
            std::string key = line.substr(0, equals);
            // Key blanks are removed anywhere, so "movie 1 = x" is read with the key "movie1".
            key.erase(std::remove_if(key.begin(), key.end(),
                                     [](char c) { return c == ' ' || c == '\t'; }),
                      key.end());
            // Movies may carry an act list after the file name.
            if (key.starts_with("movie") || key == "outroMovie")
                value = value.substr(0, value.find('-'));
            // By here a movie value has lost its act list: "movies/intro.ogv-1-2" is checked as
            // "movies/intro.ogv". A level value must be a settings path itself, such as
            // "levels/forest/forest.txt".
            if (value.starts_with("levels/") &&
                (value.find('-') != std::string::npos || !IsLevelSettings(value)))
                Report(file,
                       "a level is named levels/<name>/<name>.txt without \"-\" (" + value + ")");
            // atoi reads "3" as page 3, so journal3.txt must exist; a non-number gives page 0.
            if (key == "journalPageUnlock" && !Exists(JournalPage(std::atoi(value.c_str()))))
                Report(file,
                       "unlocks the missing journal page " + JournalPage(std::atoi(value.c_str())));
            if (key == "helpText" && !value.empty() && !mLabels.count(value))
                Report(file, "the string table has no label " + value);
            // Every value, whatever its key, is also tried as a file reference.
            CheckReference(file, value);
        }
    }

    // "Background-m2.png" gives "Background"; "Tree-map.png" keeps "Tree-map", since "-m" marks a
    // variant only when a digit follows it.
    static std::string PictureNameOf(const std::string& entry)
    {
        std::string name = entry.substr(0, entry.rfind('.'));
        const size_t mark = name.rfind("-m");
        if (mark != std::string::npos && mark + 2 < name.size() &&
            std::isdigit(static_cast<unsigned char>(name[mark + 2])))
            name = name.substr(0, mark);
        return name;
    }

    // "name, x, y" lines with one blank after each comma, closed by "END, 0, 0"; every
    // background is a "Background" layer; every picture exists as a file or a page entry.
    void CheckCoords(const std::string& file)
    {
        // A name starts with neither a blank nor a comma, and each comma is followed by exactly
        // one blank and then an integer that may be negative.
        static const std::regex kEntry("([^ ,][^,]*), (-?[0-9]+), (-?[0-9]+)");
        const std::string text = Read(file);
        const std::string folder = FolderOf(file);
        const std::set<std::string> paged = PagedPictures(folder);
        if (text.find('\r') != std::string::npos)
            Report(file, "coords.txt ends its lines with LF alone");
        const std::vector<std::string> lines = SplitLines(text);
        bool ended = false;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            std::smatch m;
            // A blank line fails the match like any other malformed line and is reported by its
            // number counted from 1.
            if (!std::regex_match(lines[i], m, kEntry))
            {
                Report(file, "line " + std::to_string(i + 1) +
                                 " is not \"name, x, y\" with exactly one blank after each comma");
                continue;
            }
            const std::string name = m[1];
            if (name == "END")
            {
                // Lines after END are not checked; END must read exactly "END, 0, 0", be the last
                // line and be followed by a newline, or the file is reported as unended.
                ended = lines[i] == "END, 0, 0" && i + 1 == lines.size() && text.ends_with("\n");
                break;
            }
            const std::string picture = PictureNameOf(name);
            // Any picture whose name holds "Background" must be exactly that, so
            // "ForestBackground.png" is reported.
            if (picture.find("Background") != std::string::npos && picture != "Background")
                Report(file, "background layer " + name +
                                 " is not named \"Background\" "
                                 "(Background.png, Background-m1.png, ...)");
            const std::string path = SplitImagePath(name, folder);
            // A picture may sit on a texture page instead of being a file of its own.
            if (!Exists(path) && !paged.count(path))
                Report(file, "refers to the missing picture " + path);
        }
        if (!ended)
            Report(file, "coords.txt ends with the line \"END, 0, 0\"");
    }

    std::set<std::string> PagedPictures(const std::string& folder) const
    {
        std::set<std::string> names;
        // Pages are numbered from 0 and read until the first missing number, so pages after a gap
        // are never seen.
        for (int i = 0; Exists(folder + "texturePage" + std::to_string(i) + ".txt"); ++i)
        {
            const std::vector<std::string> lines =
                SplitLines(Read(folder + "texturePage" + std::to_string(i) + ".txt"));
            // The first line names the page image and is skipped. A record's name runs to the
            // first blank after its first dot, so "split/old tree.png 0 0 8 8" gives "split/old
            // tree.png"; a line with no dot adds an empty name.
            for (size_t l = 1; l < lines.size(); ++l)
                names.insert(lines[l].substr(0, lines[l].find('.') == std::string::npos
                                                    ? 0
                                                    : lines[l].find(' ', lines[l].find('.'))));
        }
        return names;
    }

    // The picture names a split folder's coords.txt makes the loader ask for.
    std::set<std::string> AskedPictures(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const std::string& line : SplitLines(Read(folder + "coords.txt")))
        {
            // Lines are not validated here: the text before the first comma of any non-empty line
            // other than END counts as a name.
            const std::string name = line.substr(0, line.find(','));
            if (!name.empty() && name != "END")
                names.insert(SplitImagePath(name, folder));
        }
        return names;
    }

    static bool PngSize(const std::string& bytes, int* width, int* height)
    {
        // Width and height are read as big-endian words from bytes 16 and 20, where a PNG's header
        // chunk keeps them, so 24 bytes are the minimum.
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
            return false;
        auto u32 = [&](size_t at)
        {
            return int(uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                       uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3])));
        };
        *width = u32(16);
        *height = u32(20);
        return true;
    }

    // The first line names the page image and ends with CR LF (the reader drops its last
    // character); each record "name.ext x y w h" names a picture the scene loader asks for.
    void CheckTexturePage(const std::string& file)
    {
        static const std::regex kRecord(
            "([A-Za-z0-9 /_'&+-]+\\.[A-Za-z0-9.]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)");
        const std::string text = Read(file);
        const size_t firstEnd = text.find('\n');
        // An empty first line or one ending in a bare LF fails at once, and no record is checked.
        if (firstEnd == std::string::npos || firstEnd == 0 || text[firstEnd - 1] != '\r')
        {
            Report(file, "the first line of a texture page ends with CR LF");
            return;
        }
        const std::string image = text.substr(0, firstEnd - 1);
        int width = 0, height = 0;
        // When the image is missing or is not a PNG, width and height stay 0, so every record with
        // a positive size also reports leaving the page.
        if (!Exists(image) || !PngSize(Read(image), &width, &height))
            Report(file, "names the missing page image " + image);
        // Records are compared with the names the coords.txt beside the page asks for, so a page
        // must share a folder with that coords.txt.
        const std::set<std::string> asked = AskedPictures(FolderOf(file));
        const std::vector<std::string> lines = SplitLines(text.substr(firstEnd + 1));
        for (const std::string& line : lines)
        {
            std::smatch m;
            // A CR anywhere after the first line fails every record, not only the line that holds
            // it.
            if (text.find('\r', firstEnd + 1) != std::string::npos ||
                !std::regex_match(line, m, kRecord))
            {
                Report(file,
                       "record \"" + line + "\" is not \"name.ext x y w h\" with an LF line end");
                continue;
            }
            const std::string name = m[1];
            // Record names follow the font and movie folder rule: no dot in their folder part.
            CheckFolderHasNoDot(name);
            if (!asked.count(name))
                Report(file, "record " + name +
                                 " is no picture the scene loader asks for "
                                 "(split folder and file, or common/... for CMN- layers)");
            // A 512-wide page takes x 500 with w 12 but not with w 16, since 500 + 16 = 516 > 512.
            if (std::stoi(m[2]) + std::stoi(m[4]) > width ||
                std::stoi(m[3]) + std::stoi(m[5]) > height)
                Report(file, "record " + name + " leaves the page image");
        }
    }

    // Each line is opened with the system's handler for its address: web links only.
    void CheckAdverts(const std::string& file)
    {
        // Blank lines are allowed; every other line must pass TS50::IsWebAddress.
        for (const std::string& line : SplitLines(Read(file)))
            if (!line.empty() && !TS50::IsWebAddress(line))
                Report(file, "an advert address is an http or https link (" + line + ")");
    }

    // Root "xsell"; every "link" an http or https address, as for the adverts.
    void CheckCrossSell(const std::string& file)
    {
        // The \b keeps attributes such as hyperlink from matching as link.
        static const std::regex kLink("\\blink=\"([^\"]*)\"");
        const std::string text = Read(file);
        // The root is found as the literal text "<xsell>", so a root tag carrying attributes is
        // reported.
        if (text.find("<xsell>") == std::string::npos)
            Report(file, "the cross-sell page's root element is \"xsell\"");
        for (std::sregex_iterator link(text.begin(), text.end(), kLink), end; link != end; ++link)
            if (!TS50::IsWebAddress((*link)[1].str()))
                Report(file,
                       "a cross-sell link is an http or https link (" + (*link)[1].str() + ")");
    }

    // The credits reader splits at LF and takes the character before it for a CR: CR LF line
    // ends, and headings written "[heading]".
    void CheckCredits(const std::string& file)
    {
        const std::string text = Read(file);
        // An empty file passes with no report.
        size_t start = 0;
        while (start < text.size())
        {
            const size_t end = text.find('\n', start);
            const std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // The last line needs its CR LF too, and an empty line has no CR; the first bad line
            // ends the check with a single report.
            if (end == std::string::npos || line.empty() || line.back() != '\r')
            {
                Report(file, "credits lines end with CR LF");
                return;
            }
            // The CR is the last character, so "]" must be the one before it: "[Cast]\r" passes,
            // "[Cast\r" does not.
            if (line[0] == '[' && (line.size() < 3 || line[line.size() - 2] != ']'))
                Report(file, "a credits heading is written [heading] (" +
                                 line.substr(0, line.size() - 1) + ")");
            start = end + 1;
        }
    }

    // Animation files find their pictures beside them.
    void CheckAnimation(const std::string& file)
    {
        static const std::regex kImage("<img\\b[^>]*");
        static const std::regex kAttribute("\\b(name|mask)=\"([^\"]*)\"");
        const std::string text = Read(file);
        for (std::sregex_iterator img(text.begin(), text.end(), kImage), end; img != end; ++img)
        {
            // Only the name and mask attributes of img tags are checked, each relative to the
            // animation file's own folder.
            const std::string tag = img->str();
            for (std::sregex_iterator a(tag.begin(), tag.end(), kAttribute); a != end; ++a)
                if (!Exists(FolderOf(file) + (*a)[2].str()))
                    Report(file, "refers to the missing picture " + FolderOf(file) + (*a)[2].str());
        }
    }

    // The code of a Lua text: each line up to its "--".
    static std::string WithoutComments(const std::string& text)
    {
        std::string code;
        // Each line is cut at its first "--", wherever that stands.
        for (const std::string& line : SplitLines(text))
            code += line.substr(0, line.find("--")) + "\n";
        return code;
    }

    // Effects live under particles/, fx/ and gui2/; fx/lib/ holds what they dofile().
    void CheckScript(const std::string& file)
    {
        static const std::regex kQuoted("\"([^\"]+)\"");
        static const std::regex kDoFile("dofile\\(\"([^\"]+)\"\\)");
        const std::string text = Read(file);
        // In every script, any quoted text holding a "/" is tried as a file reference.
        for (std::sregex_iterator q(text.begin(), text.end(), kQuoted), end; q != end; ++q)
            if ((*q)[1].str().find('/') != std::string::npos)
                CheckReference(file, (*q)[1].str());
        // Scripts under fx/lib/ are the loaded libraries and need no Done() or dLocus of their
        // own.
        const bool effect = (file.starts_with("particles/") || file.starts_with("fx/") ||
                             file.starts_with("gui2/")) &&
                            !file.starts_with("fx/lib/");
        if (!effect)
            return;
        std::string whole = WithoutComments(text);
        // dofile paths are read from the tree's root and only one level deep: files that those
        // files load are not added.
        for (std::sregex_iterator d(text.begin(), text.end(), kDoFile), end; d != end; ++d)
            whole += WithoutComments(Read((*d)[1].str()));
        // Both searches are plain text over the effect and its loaded files with comments dropped,
        // so a call in any of them meets the rule.
        if (whole.find("Done()") == std::string::npos)
            Report(file, "a particle effect ends itself with Done()");
        // Particles are drawn where they were computed: an effect that does not start them at
        // its emitter shows at the screen's corner instead of at its sprite.
        if (whole.find("dLocus") == std::string::npos)
            Report(file, "a particle effect places its particles from its emitter, dLocus");
    }

    fs::path mRoot;
    // Every file of the tree as a relative path; it must be sorted, as Exists searches it by
    // halves.
    std::vector<std::string> mFiles;
    // Problems in the order found, each "file: rule".
    std::vector<std::string> mProblems;
    std::set<std::string> mLabels; // of strings.xml
};

} // namespace

// Each call builds a fresh Checker, so the tree and its string table are read again every time.
std::vector<std::string> CheckTree(const fs::path& root)
{
    return Checker(root).Run();
}

} // namespace democontent
