/*
 * Builds an application root (TPlatform) over platform data made from a command line, with no
 * window, and checks what it exposes. RootTest::Make registers the metrics services, creates the
 * platform data, sets up its folders and constructs the TPlatform that the tests then reach
 * through TPlatform::Instance(). TearDown deletes that instance before the base fixture resets
 * services, settings and folders, so each test starts from no root. Results are read back through
 * GetSetting, the root's own methods, the log file, or files written into the fixture's private
 * folder.
 */
#include "tests/core/engine/EngineTestSupport.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "core/services/MetricsServices.h"

#include <ctime>
#include <fstream>
#include <sstream>

using namespace TS50;

namespace
{

// The application root over a platform object, without a window.
class RootTest : public EngineTest
{
protected:
    // Each test calls this at most once, after any SetSetting it needs, because the settings are
    // read while the platform data is created and its folders are set up.
    void Make(const char* commandLine)
    {
        // The real machine identifier and metrics policy ("postmetrics" is off here).
        RegisterMetricsServices();
        TPlatformData* platform = TPlatformData::Create(commandLine, 1, true);
        platform->SetupFolders(platform->GetGameName());
        new TPlatform(platform);
    }
    // The root is deleted before EngineTest::TearDown clears the services and settings that the
    // root may still use while it ends.
    void TearDown() override
    {
        TPlatform::DeleteInstance();
        EngineTest::TearDown();
    }
};

std::string ReadFile(const std::string& path)
{
    // Binary mode, so the "\r\n" line ends in the metrics file reach the checks byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(RootTest, LocalTimeFormatsAndAFormatWithoutOutputEnds)
{
    Make("");
    TPlatform* root = TPlatform::Instance();
    // The year is taken from the same local clock the root formats with, so the two agree except
    // across a new year's midnight.
    std::time_t now = std::time(nullptr);
    int year = std::localtime(&now)->tm_year + 1900;
    EXPECT_EQ(root->FormatLocalTime("%Y").ToInt(), year);
    EXPECT_EQ(root->FormatLocalTime("year %Y \xC3\xA9").Length(), 11);
    // Nothing to write: the growing buffer stops at its cap instead of growing for ever.
    EXPECT_TRUE(root->FormatLocalTime("").IsEmpty());
}

// The command line mixes a bare switch, an empty-valued one and one the fixture allows; the later
// settings come from defaults and from the machine.
TEST_F(RootTest, SwitchSettingsRandomNumbersAndTimer)
{
    Make("--multiple --stringtest -url=");
    TPlatform* root = TPlatform::Instance();
    // "-url=" with nothing after the sign still sets the setting, to the empty text, so the
    // "absent" default is not returned.
    EXPECT_EQ(GetSetting("downloadurl", "absent"), TString(""));
    // A switch given without a value reads back as "1".
    EXPECT_EQ(GetSetting("stringtest", ""), TString("1"));
    EXPECT_EQ(GetSetting("memorymax", ""), TString("536870912"));
    EXPECT_EQ(GetSetting("virtualvram", ""), TString("54525952"));
    EXPECT_EQ(GetSetting("gamename", ""), TString("Tessaline Application"));
    EXPECT_EQ(GetSetting("buildtag", ""), TString("TessalineGame"));
    // Only the identifier's length is fixed; its characters differ per machine.
    EXPECT_EQ(GetSetting("computerid", "").Length(), 16);

    bool sawZero = false;
    bool sawOne = false;
    for (int i = 0; i < 200; ++i)
    {
        // A range of one value must always return that value.
        EXPECT_EQ(root->RandRange(5, 5), 5);
        // With 200 draws of a fair bit, both values turn up except with vanishingly small chance,
        // so the check below is not flaky in practice.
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
    // The blank in the folder name is why the switch's value must be quoted on the command line.
    std::string folder = mRoot + "/with blank";
    std::filesystem::create_directories(folder);
    std::string line = "-x -wd=\"" + folder + "\" -y";
    char previous[4096];
    // The current folder is saved first because Make changes it for the whole process, and the
    // next test must not start inside this test's folder.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    Make(line.c_str());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // canonical resolves any symbolic links in mRoot, so the comparison matches what getcwd
    // reports.
    EXPECT_EQ(std::filesystem::path(now), std::filesystem::canonical(folder));
    // Restored before the last check, so a failing check does not leave the process in a folder
    // that TearDown then removes.
    ASSERT_EQ(chdir(previous), 0);
    // The user data folder follows XDG_DATA_HOME, which the fixture points at mRoot/data, not the
    // working folder.
    EXPECT_EQ(GetSetting("userdata", ""),
              TString((mRoot + "/data/Corvantic/Tessaline Application").c_str()));
}

TEST_F(RootTest, AHostProgramNameThatIsTooLongIsRefused)
{
    // 300 characters after "-host=" is the too-long case; the log line names the empty case too.
    std::string line = "-host=" + std::string(300, 'h');
    Make(line.c_str());
    SetLogDirectory(mRoot.c_str());
    // Hosted mode is set on the platform data so that OpenUrl goes through the host program named
    // by the switch, which is where the name is checked and refused.
    TPlatform::Instance()->GetPlatformData()->SetHosted(true);
    TPlatform::Instance()->OpenUrl("https://example.invalid/");
    std::ifstream in(GetLogPath().CStr());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("-host= program name is empty or too long"), std::string::npos);
}

TEST(KeepAspect, TheBackBufferTakesTheDesktopsShape)
{
    struct Case
    {
        uint32_t desktopWidth, desktopHeight;
        int32_t width, height;
    };
    // For 1280 x 1024 the desktop is taller than 4:3, so the width stays 1024 and the height
    // becomes 1024 x 1024 / 1280 = 819.2, truncated to 819.
    const Case cases[] = {
        {1680, 1050, 1228, 768}, // 16:10: wider, 1680 x 768 / 1050 truncated
        {1280, 1024, 1024, 819}, // 5:4: taller
        {1024, 768, 1024, 768},  // same shape
        {1600, 1200, 1024, 768}, // same shape, larger
        {1360, 1000, 1024, 768}, // within 0.05 of the game's shape
        {0, 0, 1024, 768},       // unknown desktop: unchanged
    };
    for (const Case& c : cases)
    {
        // The back buffer starts at the game's own size, so the unchanged cases show that the
        // function left the values alone.
        int32_t width = 1024;
        int32_t height = 768;
        KeepAspectBackBuffer(c.desktopWidth, c.desktopHeight, 1024, 768, &width, &height);
        EXPECT_EQ(width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
        EXPECT_EQ(height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    }
}

TEST_F(RootTest, MetricsHandlerIsInstalledWhenCollectingAndWritesItsFiles)
{
    // Set before Make so the metrics handler is installed while the root starts.
    SetSetting("quillmark", "1");
    Make("");
    // The hardware report behind "collectspecs" and "getspecs" loads the GL driver; this test
    // is about the handler's wiring, so the platform's settings hook is taken away.
    EngineServices().platform = TPlatformServices();
    const std::string folder = mRoot + "/metrics";
    std::filesystem::create_directories(folder);
    TGameState* state = TGameState::Instance();
    // The metrics files go to the folder named by "userdatadir", here a folder the test made and
    // can read.
    state->SetState("userdatadir", folder.c_str());
    state->SetState("begin-status", "Started");
    state->SetState("add-value", "first");
    state->SetState("end-status", "");
    // The files are read only after the game state is deleted, so the checks see anything the
    // handler writes up to its teardown.
    TGameState::DeleteInstance();

    std::string metrics = ReadFile(folder + "/metrics.txt");
    // rfind with position 0 only matches at the start, so the file must begin with the status
    // given to "begin-status".
    EXPECT_EQ(metrics.rfind("Started,", 0), 0u) << metrics;
    EXPECT_NE(metrics.find(",\"first\"\r\n"), std::string::npos) << metrics;
    // Only the size of time.dat is checked, 4 bytes; its contents depend on the clock.
    EXPECT_EQ(ReadFile(folder + "/time.dat").size(), 4u);
}
