/*
 * Tests the platform root object, built from a command line with no window. The cases cover local
 * time formatting, settings set by switches or left at their defaults, random ranges, the timer,
 * and the switch that sets the working folder. Make creates the platform data, sets up its folders
 * and constructs the root, which is then reached through TPlatform::Instance until TearDown
 * deletes it.
 */
#include "EngineTestSupport.h"

#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"

#include <ctime>

using namespace TS50;

namespace
{

// The application root over a platform object, without a window.
class RootTest : public EngineTest
{
protected:
    void Make(const char* commandLine)
    {
        TPlatformData* platform = TPlatformData::Create(commandLine, 1, true);
        platform->SetupFolders(platform->GetGameName());
        // The pointer is not stored. The tests reach the object through TPlatform::Instance, and
        // DeleteInstance frees it.
        new TPlatform(platform);
    }
    void TearDown() override
    {
        // The root is deleted before the base fixture tears down.
        TPlatform::DeleteInstance();
        EngineTest::TearDown();
    }
};

} // namespace

TEST_F(RootTest, LocalTimeFormatsAndAFormatWithoutOutputEnds)
{
    Make("");
    TPlatform* root = TPlatform::Instance();
    std::time_t now = std::time(nullptr);
    // tm_year counts years from 1900.
    int year = std::localtime(&now)->tm_year + 1900;
    EXPECT_EQ(root->FormatLocalTime("%Y").ToInt(), year);
    EXPECT_EQ(root->FormatLocalTime("year %Y \xC3\xA9").Length(), 11);
    // Nothing to write: the growing buffer stops at its cap instead of growing for ever.
    EXPECT_TRUE(root->FormatLocalTime("").IsEmpty());
}

TEST_F(RootTest, SwitchSettingsRandomNumbersAndTimer)
{
    // "-url=" has an empty value, so downloadurl reads as empty rather than as the fallback. A
    // bare switch such as "--stringtest" reads as "1".
    Make("--multiple --stringtest -url=");
    TPlatform* root = TPlatform::Instance();
    EXPECT_EQ(GetSetting("downloadurl", "absent"), TString(""));
    EXPECT_EQ(GetSetting("stringtest", ""), TString("1"));
    EXPECT_EQ(GetSetting("memorymax", ""), TString("536870912"));
    EXPECT_EQ(GetSetting("virtualvram", ""), TString("54525952"));
    EXPECT_EQ(GetSetting("gamename", ""), TString("Tessaline Application"));
    EXPECT_EQ(GetSetting("buildtag", ""), TString("TessalineGame"));
    EXPECT_EQ(GetSetting("computerid", "").Length(), 16);

    bool sawZero = false;
    bool sawOne = false;
    for (int i = 0; i < 200; ++i)
    {
        // Equal ends return that value. Over 200 draws of RandRange(0, 1), both ends must come up.
        EXPECT_EQ(root->RandRange(5, 5), 5);
        int bit = root->RandRange(0, 1);
        sawZero |= bit == 0;
        sawOne |= bit == 1;
        float f = root->RandFloat();
        EXPECT_TRUE(f >= 0.0f && f < 1.0f);
    }
    EXPECT_TRUE(sawZero && sawOne);
    // Counted from the platform object's construction, not from the process start.
    EXPECT_LT(root->GetTimer(), 60000u);
}

TEST_F(RootTest, WorkingFolderSwitchTakesQuotedFolders)
{
    std::string folder = mRoot + "/with blank";
    std::filesystem::create_directories(folder);
    // The quoted folder holds a blank. The "-x" and "-y" switches on either side check that the
    // value ends at its closing quote.
    std::string line = "-x -wd=\"" + folder + "\" -y";
    // The current folder is saved here and restored below, because the "-wd" switch changes it for
    // the whole process.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    Make(line.c_str());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(folder));
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(GetSetting("userdata", ""),
              TString((mRoot + "/data/Corvantic/Tessaline Application").c_str()));
}
