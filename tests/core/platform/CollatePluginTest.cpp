#include "core/platform/TDllCollateHandler.h"
#include "core/platform/TString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace TS50;

namespace
{

// Folders the test build fills with plug-ins: "plugin/cvlocale.dll",
// "inassets/assets/cvlocale.dll", "noexport/cvlocale.dll"; "empty/" has none.
std::string gFolder;
std::string TestFolder()
{
    return gFolder;
}

class CollatePluginTest : public testing::Test
{
protected:
    void Use(const std::string& name) { gFolder = std::string(CV_TEST_BINARY_DIR) + "/" + name; }
    void SetUp() override { TDllCollateHandler::SetProgramFolderSource(&TestFolder); }
    void TearDown() override
    {
        TDllCollateHandler::SetProgramFolderSource(nullptr);
        SetCollateFunction(nullptr);
    }
};

} // namespace

TEST_F(CollatePluginTest, LoadsFromTheProgramFolderOrItsAssets)
{
    struct Case
    {
        const char* folder;
        bool loads;
    } const cases[] = {
        {"collate/plugin/", true},   {"collate/plugin", true}, // a folder without its trailing "/"
        {"collate/inassets/", true}, {"collate/noexport/", false}, // unloaded and treated as absent
        {"collate/empty/", false},
    };
    for (const Case& c : cases)
    {
        Use(c.folder);
        auto handler = TDllCollateHandler::Load();
        ASSERT_EQ(handler != nullptr, c.loads) << c.folder;
        if (handler)
        {
            EXPECT_GT(handler->Collate("a", "b"), 0) << c.folder;
            TDllCollateHandler moved(std::move(*handler));
            EXPECT_LT(moved.Collate("b", "a"), 0);
        }
    }
    // Never a relative folder: that would load whatever the current folder holds.
    gFolder = "collate/plugin/";
    EXPECT_EQ(TDllCollateHandler::Load(), nullptr);
}

TEST_F(CollatePluginTest, StringComparisonUsesThePluginOncePresent)
{
    Use("collate/plugin/");
    InstallCollatePlugin();
    EXPECT_GT(TString("apple").Compare(TString("banana"), 0), 0);
    // The plug-in decides ignoring case as well; this one never folds case.
    EXPECT_NE(TString("apple").Compare(TString("APPLE"), kSearchIgnoreCase), 0);
    EXPECT_FALSE(TString("apple") < TString("banana"));
}

TEST_F(CollatePluginTest, WithoutThePluginBuiltInOrderAndNoSecondSearch)
{
    Use("collate/empty/");
    InstallCollatePlugin();
    EXPECT_LT(TString("apple").Compare(TString("banana"), 0), 0);
    EXPECT_EQ(TString("Apple").Compare(TString("aPPLE"), kSearchIgnoreCase), 0);
    // A plug-in that appears later is not looked for again.
    Use("collate/plugin/");
    EXPECT_LT(TString("apple").Compare(TString("banana"), 0), 0);
}

TEST(CollatePluginDeathTest, FirstComparisonOfTheProcessLooksForThePlugin)
{
    // A fresh process, so that no earlier comparison has settled the collation yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gFolder = std::string(CV_TEST_BINARY_DIR) + "/collate/plugin/";
            TDllCollateHandler::SetProgramFolderSource(&TestFolder);
            // The test plug-in reverses the byte order.
            std::exit(TString("banana") < TString("apple") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CollatePlugin, ProgramFolderIsTheExecutablesFolder)
{
    const std::string folder = TDllCollateHandler::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder, std::filesystem::canonical(CV_TEST_BINARY_DIR).string() + "/");
}
