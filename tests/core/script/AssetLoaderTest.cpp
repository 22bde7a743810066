/*
 * Exercises TAssetLoader's Lua asset lists against a small tree of files that SetUp writes. The
 * png, xml and ttf kinds are registered with MakeRecordedAsset, so each asset the loader creates
 * is logged in gMade. Atlas creation goes through MakeAtlas into gAtlases. Collect writes a list
 * file, indexes it, runs it and reads back the collected names. The tests cover masks and
 * exclusions, nested tables and the Lua helper calls, per-prefix flags, Start, atlas groups, and
 * lists that are broken or never end.
 */
#include "tests/core/script/ScriptTestSupport.h"

#include "core/platform/EngineServices.h"
#include "core/script/TAssetLoader.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

// Names of the created assets, in creation order. Cleared on each SetUp.
std::vector<std::string> gMade;
// Each atlas that was built, with its name and its image names in the order passed.
std::vector<std::pair<std::string, std::vector<std::string>>> gAtlases;

class TRecordedAsset : public TAsset
{
};

// Records the name and returns an asset with no content. Only the record is checked.
std::shared_ptr<TAsset> MakeRecordedAsset(const TString& name)
{
    gMade.emplace_back(name.CStr());
    return std::make_shared<TRecordedAsset>();
}

// Records the atlas and returns a non-null dummy pointer. The tests read only the names.
std::shared_ptr<void> MakeAtlas(const TString& name, const std::vector<TString>& images)
{
    std::vector<std::string> names;
    for (const TString& image : images)
        names.emplace_back(image.CStr());
    gAtlases.emplace_back(name.CStr(), names);
    return std::make_shared<int>(0);
}

class AssetLoaderTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        gMade.clear();
        gAtlases.clear();
        // notes.txt gets no kind, which is how a later test gets a load failure.
        for (const char* ext : {"png", "xml", "ttf"})
            TAssetManager::RegisterAssetKind(ext, MakeRecordedAsset);
        EngineServices().render.makeTextureAtlas = MakeAtlas;
        for (const char* file :
             {"fonts/a.ttf", "fonts/big/b.ttf", "fonts/old/c.ttf", "fonts/old/deep/d.ttf",
              "gfx/a.png", "gfx/font/f.png", "gfx/menu/icons/i1.png", "gfx/menu/icons/i2.png",
              "anim/walk.xml", "anim/walk0001.png", "anim/walk0002.png", "anim/run.png",
              "notes.txt"})
            WriteAsset(file, "x");
    }
    void TearDown() override
    {
        // TearDown undoes the hook and the kinds, so later tests in the process do not see them.
        EngineServices().render.makeTextureAtlas = nullptr;
        for (const char* ext : {"png", "xml", "ttf"})
            TAssetManager::UnregisterAssetKind(ext);
        ScriptTest::TearDown();
    }

    // Runs a list file holding `list = <table>` and returns the names it collected.
    std::vector<std::string> Collect(const std::string& table, bool start = false)
    {
        // The list is written before Index, so the indexed tree includes lists.lua.
        WriteAsset("lists.lua", "list = " + table + "\n");
        Index();
        EXPECT_TRUE(mLoader.RunScript("lists.lua", "list"));
        if (start)
            mLoader.Start();
        std::vector<std::string> names;
        for (const TString& name : mLoader.GetFileSet())
            names.emplace_back(name.CStr());
        return names;
    }

    using Names = std::vector<std::string>;
    TAssetLoader mLoader;
};

} // namespace

TEST_F(AssetLoaderTest, MasksAddTreesAndExclusionsRemoveThem)
{
    // 'fonts*' matches all four font files. '-fonts/old*' then removes c.ttf and deep/d.ttf.
    EXPECT_EQ(Collect("{ 'fonts*', '-fonts/old*' }"), (Names{"fonts/a.ttf", "fonts/big/b.ttf"}));
}

TEST_F(AssetLoaderTest, NestedTablesFunctionsAndTheAddFamily)
{
    EXPECT_EQ(Collect("{ { { 'gfx/a' } }, function() Add('fonts/*') AddTree('anim/run') end,"
                      "  function() AddTree('fonts/old') ExcludeTree('fonts/old/deep*')"
                      "  Exclude('fonts/old/c*') end }"),
              (Names{"anim/run.png", "fonts/a.ttf", "gfx/a.png"}));
}

TEST_F(AssetLoaderTest, FlagsOfEveryPrefixAreAppendedAndExclusionsSeeTheBareName)
{
    // Every matching prefix adds its flags, joined by commas: gfx/font/f.png gets 'mips' and
    // 'noqueue'. 'gfx/b' matches nothing in the list.
    EXPECT_EQ(Collect("{ function() SetFlags('gfx/', 'noqueue') SetFlags('gfx/b', 'other')"
                      " SetFlags('gfx/font/', 'mips') end, 'gfx/a.png', 'gfx/font*' }"),
              (Names{"gfx/a.png?noqueue", "gfx/font/f.png?mips,noqueue"}));

    TAssetLoader loader;
    loader.SetFlags("gfx/", "noqueue");
    loader.AddFiles("gfx/a.png", false, false);
    // Going by the empty result, a true first flag removes the name even though the held entry
    // carries flags.
    loader.AddFiles("gfx/a.png", false, false); // already held, with its options
    loader.AddFiles("gfx/a.png", true, false);
    EXPECT_TRUE(loader.GetFileSet().empty());
}

TEST_F(AssetLoaderTest, StartQueuesEachAssetOnceAndAnimationsOwnTheirFrames)
{
    Collect("{ 'anim*', 'notes.txt', function() Start() end }");
    // Of the anim files only run.png and walk.xml become assets. The walk frames go to the
    // animation. notes.txt has no registered kind and is logged as a failure.
    EXPECT_EQ(gMade, (Names{"anim/run.png", "anim/walk.xml"}));
    EXPECT_EQ(mLoader.GetStartedAssets().size(), 2u);
    EXPECT_TRUE(mLoader.GetFileSet().empty());
    EXPECT_NE(LogText().find("TAssetLoader Failed to load notes.txt"), std::string::npos);
}

TEST_F(AssetLoaderTest, AtlasGroupsCollectTheirOwnImages)
{
    Collect("{ AsAtlas { name = 'empty', 'nothing/here*' },"
            "  AsAtlas { name = 'menuatlas', 'gfx/menu/icons*' }, 'gfx/a.png',"
            "  function() _StartAtlas('open') Add('gfx/font/f.png') Start() end }");
    // The 'nothing/here*' group matches no files, so it builds no atlas. Images placed in an atlas
    // are not made as separate assets, so gMade holds only gfx/a.png.
    ASSERT_EQ(gAtlases.size(), 2u); // the empty group makes none and passes no name on
    EXPECT_EQ(gAtlases[0].first, "menuatlas");
    EXPECT_EQ(gAtlases[0].second, (Names{"gfx/menu/icons/i1.png", "gfx/menu/icons/i2.png"}));
    EXPECT_EQ(gAtlases[1].first, "open"); // closed by Start
    EXPECT_EQ(gAtlases[1].second, (Names{"gfx/font/f.png"}));
    EXPECT_EQ(gMade, (Names{"gfx/a.png"}));
    EXPECT_EQ(mLoader.GetAtlasCount(), 2);
}

TEST_F(AssetLoaderTest, BrokenListsFailWithoutLoading)
{
    WriteAsset("lists.lua", "list = { 'fonts*', 42, true, 'gfx*' }\nnotalist = 'x'\n"
                            "endless = { function() while true do end end }\n");
    WriteAsset("broken.lua", "list = {\n");
    Index();
    // A global that is not a table, a missing global, a syntax error and a missing file each make
    // RunScript fail without adding names.
    EXPECT_FALSE(mLoader.RunScript("lists.lua", "notalist"));
    EXPECT_FALSE(mLoader.RunScript("lists.lua", "absent"));
    EXPECT_FALSE(mLoader.RunScript("broken.lua", "list"));
    EXPECT_FALSE(mLoader.RunScript("missing.lua", "list"));
    EXPECT_TRUE(mLoader.GetFileSet().empty());

    // An error inside the list stops it there, through _ALERT.
    EXPECT_TRUE(mLoader.RunScript("lists.lua", "list"));
    EXPECT_NE(LogText().find("Lua error: "), std::string::npos);
    // The set holds only the four fonts, so 'gfx*' after the bad entries is never reached.
    EXPECT_EQ(mLoader.GetFileSet().size(), 4u); // the fonts, and nothing after "true"

    // A smaller budget makes the endless loop end quickly. RunScript still returns true after
    // logging. The budget is set back at the end for later tests.
    TAssetLoader::SetInstructionBudget(1000000);
    EXPECT_TRUE(mLoader.RunScript("lists.lua", "endless"));
    EXPECT_NE(LogText().find("asset list ran too long"), std::string::npos);
    TAssetLoader::SetInstructionBudget(200000000);
}
