// The tree of the build read by the game's own readers on a real window: every layout builds
// its windows through the window manager with the game's menus, every "key = value" file reads
// back as written, every texture page files its pieces as textures and every split scene's
// coords file names pictures the tree holds.
#include "DemoTreeSupport.h"
#include "RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/TStringTable.h"
#include "core/render/TextureServices.h"
#include "game/entities/SceneLoader.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIHOGMenu.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIFile.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/FrameworkMenus.h"
#include "tools/democontent/RuleChecker.h"
#include "tools/democontent/TreeFiles.h"

#include <regex>
#include <set>

namespace democontent
{
namespace
{

using namespace TS50;

// Stands in for one of the game's own screens until the game registers them: a plain menu
// window of that class name.
class GameScreenStandIn : public kxIHOGMenu
{
public:
    explicit GameScreenStandIn(std::string name) : mName(std::move(name)) {}
    void SetUp() override {}
    unsigned GetTypeId() override { return HashString(mName); }
    std::string GetTypeName() override { return mName; }

private:
    std::string mName;
};

// The framework's menus, and the game's screens for the layouts that name them.
class DemoMenuFactory : public kxCHOGMenuFactory
{
public:
    void RegisterMenus() override
    {
        ProvideFrameworkMenus();
        kxCHOGMenuFactory::RegisterMenus();
        RegisterMenu("CSecondryGUI", [] { return Make("CSecondryGUI"); });
        RegisterMenu("CWellDoneScreen", [] { return Make("CWellDoneScreen"); });
        RegisterMenu("CCongratsScreen", [] { return Make("CCongratsScreen"); });
        RegisterMenu("CEndScreenGUI", [] { return Make("CEndScreenGUI"); });
    }

private:
    static kxIHOGMenu* Make(const char* name) { return new GameScreenStandIn(name); }
};

// Brings up a real window, the file system rooted at the built tree's parent, the string table and
// the window manager for every test; TearDown takes them down in reverse.
class GameReadersTest : public rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        mOldFolder = std::filesystem::current_path();
        // The game reads "assets/..." below its working folder.
        std::filesystem::current_path(BuiltTree().parent_path());
        SetDataFolders(folder.c_str(), "", "");
        ClearFileIndex();
        // Index cleared, exclusions loaded and file system started in this order, so the fresh
        // index is built for the current working folder.
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        RegisterTextureServices();
        // Loaded by plain name through the file system; if it fails, ASSERT stops SetUp before any
        // global points at an empty table.
        ASSERT_TRUE(mTable.Load(TString("strings.xml")));
        // The game looks strings up through this global, which points at the wrapper over mTable.
        gStringTable = &mStrings;
        kxCKeyInputHandler::Create();
        mMenus.RegisterMenus();
        gMenuFactory = &mMenus;
        // Created last, once the string table, key handler and menu factory it may use are in
        // place.
        kxCWindowManager::Create(kxCPlatformCV::CreateScene());
    }
    void TearDown() override
    {
        // Torn down in reverse of SetUp; each global is cleared so no later test reaches members
        // of this destroyed fixture.
        kxCWindowManager::Destroy();
        gMenuFactory = nullptr;
        kxCKeyInputHandler::Destroy();
        gStringTable = nullptr;
        kxCPlatformCV::ClearFontCache();
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
    }

    // regex_match must cover the whole path relative to the built tree, so "gui/layouts/a.txt"
    // matches "gui/layouts/.*\\.txt" but "xgui/layouts/a.txt" does not.
    static std::vector<std::string> FilesMatching(const char* pattern)
    {
        const std::regex match(pattern);
        std::vector<std::string> found;
        for (const std::string& file : ListFiles(BuiltTree()))
            if (std::regex_match(file, match))
                found.push_back(file);
        return found;
    }

    std::filesystem::path mOldFolder;
    TStringTable mTable;
    kxCStringTableCV mStrings{&mTable};
    DemoMenuFactory mMenus;
};

// Linear search of the expected menus by path; nullptr means the layout is not one of them and
// only its loading is checked.
const MenuLayout* MenuOf(const std::string& path)
{
    for (const MenuLayout& menu : MenuLayouts())
        if (path == menu.path)
            return &menu;
    return nullptr;
}

TEST_F(GameReadersTest, EveryLayoutBuildsItsWindowsWithTheControlsItsMenuLooksUp)
{
    // Every .txt below gui/layouts at any depth, plus gui2/GUI2.txt.
    const std::vector<std::string> layouts = FilesMatching("(gui/layouts/.*|gui2/GUI2)\\.txt");
    int menus = 0;
    for (const std::string& path : layouts)
    {
        if (path == "gui/layouts/menus/adverts.txt") // the advert menu's address list
            continue;
        // The new top window is made a child of the root window.
        kxCWindow* top = gWindowManager->LoadLayout(TString(path.c_str()), true, gRootWindow);
        ASSERT_NE(top, nullptr) << path;
        // One update pass with zero elapsed time, so controls created lazily during an update are
        // in place before they are looked up.
        gWindowManager->UpdateWindows(0);
        if (const MenuLayout* menu = MenuOf(path))
        {
            ++menus;
            // An empty type or name in the expected menu skips that check; only non-empty strings
            // are compared.
            if (*menu->type)
            {
                auto* asMenu = dynamic_cast<kxIHOGMenu*>(top);
                ASSERT_NE(asMenu, nullptr) << path;
                EXPECT_EQ(asMenu->GetTypeName(), menu->type) << path;
            }
            if (*menu->name)
            {
                EXPECT_STREQ(top->GetName().CStr(), menu->name) << path;
            }
            // Each control the menu looks up must exist somewhere below the top window.
            for (const char* control : menu->controls)
                EXPECT_NE(top->FindByName(TString(control)), nullptr) << path << ": " << control;
        }
        gWindowManager->CloseWindow(false, top);
        // Closing must leave the root with no children, so each layout starts from an empty root
        // and leftovers are caught per path.
        EXPECT_TRUE(gRootWindow->GetChildren().empty()) << path;
    }
    // Each listed menu layout must have been met among the files found.
    EXPECT_EQ(menus, static_cast<int>(MenuLayouts().size()));
    // Nothing was passed over on the way: no unknown word, style, include or picture.
    const std::string log = ReadText(GetLogPath().CStr());
    for (const char* complaint : {"Unknown command", "Unknown layout style", "Cannot open",
                                  "Layout include", "could not", "failed", "missing"})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << " in\n" << log;
    // The journal page layouts are found alongside the menu layouts, so at least two more files
    // than menus.
    EXPECT_GE(layouts.size(), MenuLayouts().size() + 2); // the journal pages besides
}

// What the author wrote after "=" on each line (blanks around it dropped).
std::map<std::string, std::string> WrittenPairs(const std::string& text)
{
    std::map<std::string, std::string> pairs;
    for (const std::string& line : SplitLines(text))
    {
        // Only the first "=" splits, so a value may itself hold "=".
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Drops spaces and tabs at both ends; a part made only of blanks becomes empty, so "
        // speed =  4 " gives the pair ("speed", "4").
        auto trim = [](std::string s)
        {
            const size_t first = s.find_first_not_of(" \t");
            const size_t last = s.find_last_not_of(" \t");
            return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
        };
        // On a repeated key emplace keeps the first value written.
        pairs.emplace(trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
    return pairs;
}

TEST_F(GameReadersTest, EveryKeyValueFileReadsBackAsWritten)
{
    const std::vector<std::string> files =
        FilesMatching("appSettings\\.txt|levels/([^/]+)/\\1\\.txt");
    ASSERT_GE(files.size(), 4u); // the settings, demo, cellar and its twin
    for (const std::string& file : files)
    {
        kxCAttributeSet set;
        kxCAttributeSet::LoadFromFile(TString(file.c_str()), &set);
        const std::map<std::string, std::string> written =
            WrittenPairs(ReadText(BuiltTree() / file));
        // Equal counts catch pairs the loader drops or invents, which the per-key loop alone would
        // miss.
        EXPECT_EQ(set.GetCount(), static_cast<int>(written.size())) << file;
        for (const auto& [key, value] : written)
            EXPECT_STREQ(set.GetString(TString(key.c_str())).CStr(), value.c_str())
                << file << ": " << key;
    }
    kxCAttributeSet app;
    // Opened by plain name through the file system this time, not through the built tree path.
    kxCAttributeSet::LoadFromFile("appSettings.txt", &app);
    EXPECT_STREQ(app.GetString("firstScene").CStr(), "levels/demo/demo.txt");
    kxCAttributeSet cellar;
    kxCAttributeSet::LoadFromFile("levels/cellar/cellar.txt", &cellar);
    EXPECT_STREQ(cellar.GetString("ACT1NextLev").CStr(), "highScoreScreen");
}

TEST_F(GameReadersTest, EveryTexturePageFilesItsPiecesAsTextures)
{
    // Any folder's texturePage0.txt, texturePage1.txt and so on.
    const std::vector<std::string> pages = FilesMatching(".*/texturePage[0-9]+\\.txt");
    ASSERT_FALSE(pages.empty());
    for (const std::string& file : pages)
    {
        kxCTextureManager::Page page;
        ASSERT_TRUE(kxCTextureManager::ParsePage(ReadText(BuiltTree() / file), page)) << file;
        // Every line after the first is a piece: none is skipped.
        EXPECT_EQ(page.records.size(), SplitLines(ReadText(BuiltTree() / file)).size() - 1) << file;
        kxCTextureManager textures;
        // Loads by name through the file system, while ParsePage above was handed the text read
        // straight from disk.
        ASSERT_TRUE(textures.LoadSubTextures(TString(file.c_str()))) << file;
        // Every record must become a texture, with none dropped or duplicated.
        EXPECT_EQ(textures.LoadedCount(), page.records.size()) << file;
        for (const kxCTextureManager::PageRecord& record : page.records)
        {
            const kxCTexturePtr piece = textures.GetTexture(TString(record.name.c_str()));
            ASSERT_NE(piece, nullptr) << record.name;
            EXPECT_EQ(piece->GetWidth(), record.width) << record.name;
            EXPECT_EQ(piece->GetHeight(), record.height) << record.name;
        }
    }
}

TEST_F(GameReadersTest, EverySplitSceneNamesPicturesTheTreeHolds)
{
    const std::vector<std::string> levels = FilesMatching("levels/([^/]+)/\\1\\.txt");
    int scenes = 0;
    for (const std::string& level : levels)
    {
        // "levels/cellar/cellar.txt" gives the scene "levels/cellar/cellar.psd", whose split
        // folder is then looked up.
        const std::string scene = level.substr(0, level.size() - 4) + ".psd";
        // Ends with a separator, since "coords.txt" is appended to it directly.
        const std::string splitFolder = SplitFolderFor(scene);
        const std::shared_ptr<kxIFile> coords = kxCPlatformCV::CreateFile();
        // Opened through the game's file wrapper, as the scene loader would open it.
        if (!coords->Open(TString((splitFolder + "coords.txt").c_str()), "rb"))
            continue; // a level in the layered form only
        ++scenes;
        const std::vector<CoordsEntry> entries = ParseCoordsFile(*coords);
        // Every line but the closing "END, 0, 0" is an entry; the first is the main scene.
        ASSERT_EQ(entries.size(),
                  SplitLines(ReadText(BuiltTree() / splitFolder / "coords.txt")).size() - 1)
            << splitFolder;
        EXPECT_EQ(entries.front().name, "Background.png") << splitFolder;
        // Names of all records on all of the split folder's texture pages, for pictures stored in
        // a page instead of as files.
        std::set<std::string> paged;
        for (const std::string& page :
             FilesMatching((splitFolder + "texturePage[0-9]+\\.txt").c_str()))
        {
            kxCTextureManager::Page parsed;
            kxCTextureManager::ParsePage(ReadText(BuiltTree() / page), parsed);
            for (const kxCTextureManager::PageRecord& record : parsed.records)
                paged.insert(record.name);
        }
        for (const CoordsEntry& entry : entries)
        {
            // The path the scene loader would look for this entry's picture under.
            const std::string picture =
                ImagePathFor(TString(entry.name.c_str()), TString(splitFolder.c_str())).CStr();
            // A picture counts as present when a texture page holds it or it exists as a file.
            EXPECT_TRUE(paged.count(picture) || std::filesystem::exists(BuiltTree() / picture))
                << splitFolder << ": " << entry.name << " as " << picture;
            // Centres must lie on the 1024 by 768 screen, edges included.
            EXPECT_TRUE(entry.x >= 0 && entry.x <= 1024 && entry.y >= 0 && entry.y <= 768)
                << splitFolder << ": " << entry.name;
            // Each entry name must map to an entity name, or the loader would have nothing to call
            // the piece.
            EXPECT_FALSE(EntityNameForSplitImage(entry.name).IsEmpty()) << entry.name;
        }
    }
    // At least two levels must have a split folder with a coords file.
    EXPECT_GE(scenes, 2); // the demo and the cellar's split twin
}

} // namespace
} // namespace democontent
