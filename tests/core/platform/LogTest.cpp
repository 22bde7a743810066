/*
 * Tests DebugLog and its file rules, plus DxErrorText. The fixture points the log at logfile.txt
 * in a fresh temporary folder for each test, then turns logging off and clears gSettings
 * afterwards. Every line checked here is a 24-character ctime-style stamp, ": ", the text and a
 * newline, so the tests find the text at offset 26. Further tests cover wrapping once the file
 * passes 100 KB, folder switching and deletion, lines written from several threads, and masking of
 * the encryptionkey setting.
 */
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/device/DxErrorText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using namespace TS50;

namespace
{

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the byte count exact; a file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLogDirectory(mFolder.Path().c_str()); }
    void TearDown() override
    {
        // Turns logging off so nothing writes into this folder once the test ends.
        SetLogDirectory(nullptr);
        gSettings.clear();
    }
    std::string LogPath() const { return mFolder.Path() + "/logfile.txt"; }

    TTempFolder mFolder;
};

} // namespace

TEST_F(LogTest, LineFormIsCtimeColonText)
{
    EXPECT_EQ(std::string(GetLogPath().CStr()), LogPath());
    DebugLog("first line");
    DebugLog("second line");
    const std::string text = ReadAll(LogPath());
    const std::regex line("(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|"
                          "Nov|Dec) [ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}: ");
    std::istringstream lines(text);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_TRUE(std::regex_search(first, line)) << first;
    // 24 stamp bytes, 2 for ": " and 10 for "first line".
    EXPECT_EQ(first.size(), 24u + 2u + 10u);
    EXPECT_EQ(first.substr(26), "first line");
    EXPECT_EQ(second.substr(26), "second line");
    // Each line ends in exactly one newline byte, and nothing else is in the file.
    EXPECT_EQ(text.size(), first.size() + second.size() + 2);
}

TEST_F(LogTest, WrapsAtHundredKilobytesBackToFifty)
{
    // About 150 KB of numbered lines.
    std::string written;
    for (int i = 0; written.size() < 150 * 1024; ++i)
    {
        std::string text = "line " + std::to_string(i) + " " + std::string(90, 'x');
        DebugLog(text.c_str());
        written += std::string(24, '?') + ": " + text + "\n";
    }
    const std::string file = ReadAll(LogPath());
    const std::string banner =
        "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";
    // After wrapping, the file keeps its first 51,200 bytes, then the banner, then the newest
    // lines.
    ASSERT_GT(file.size(), 51200u + banner.size());
    EXPECT_EQ(file.substr(51200, banner.size()), banner);
    // The file never grows much beyond the threshold.
    EXPECT_LT(file.size(), 102400u + 200u);

    // The first 51,200 bytes are the run's first lines (time stamps aside).
    std::istringstream head(file.substr(0, 51200));
    std::string line;
    int expected = 0;
    // The eof check skips the last piece of the head, which may be a line cut at byte 51,200.
    while (std::getline(head, line) && !head.eof())
    {
        EXPECT_EQ(line.substr(26, line.find(' ', 31) - 26), "line " + std::to_string(expected));
        ++expected;
    }
    // At about 124 bytes a line, 51,200 bytes hold over 400 whole lines.
    EXPECT_GT(expected, 400);
    // After the banner come the newest lines.
    std::istringstream tail(file.substr(51200 + banner.size()));
    std::getline(tail, line);
    EXPECT_EQ(line.substr(26, 5), "line ");
}

TEST_F(LogTest, FolderRulesAndDroppedLines)
{
    DebugLog("old run");
    ASSERT_FALSE(ReadAll(LogPath()).empty());

    // A memory cap is not a folder.
    SetLogDirectory("__MEMORYMAX__=1024");
    EXPECT_EQ(std::string(GetLogPath().CStr()), LogPath());

    // Setting the folder again deletes the previous run's log.
    SetLogDirectory(mFolder.Path().c_str());
    std::ifstream gone(LogPath());
    EXPECT_FALSE(gone.good());

    // A missing folder (one level) is created.
    const std::string sub = mFolder.Path() + "/sub";
    SetLogDirectory(sub.c_str());
    DebugLog("in sub");
    EXPECT_NE(ReadAll(sub + "/logfile.txt").find("in sub"), std::string::npos);

    // An empty folder name turns logging off rather than writing at the root.
    SetLogDirectory("");
    EXPECT_TRUE(GetLogPath().IsEmpty());
    // The folder is set again before logging is switched off with null, so the null case starts
    // from active logging.
    SetLogDirectory(sub.c_str());

    // Logging off: nothing written.
    SetLogDirectory(nullptr);
    EXPECT_TRUE(GetLogPath().IsEmpty());
    DebugLog("dropped");
    EXPECT_EQ(ReadAll(sub + "/logfile.txt").find("dropped"), std::string::npos);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < 100; ++i)
                    DebugLog(
                        ("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
            });
    for (std::thread& thread : threads)
        thread.join();
    std::istringstream lines(ReadAll(LogPath()));
    std::string line;
    int count = 0;
    // .{24} is the stamp; regex_match needs the whole line to fit, so interleaved or split writes
    // fail.
    const std::regex whole(".{24}: thread [0-3] line [0-9]+");
    while (std::getline(lines, line))
    {
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
        ++count;
    }
    // 4 threads times 100 lines each.
    EXPECT_EQ(count, 400);
}

TEST_F(LogTest, CipherKeyNeverReachesTheLog)
{
    // The setting's value is replaced in the line by as many asterisks as it has characters, 12
    // here.
    SetSetting("encryptionkey", "abcdefghIJKL");
    DebugLog("key is abcdefghIJKL here");
    const std::string text = ReadAll(LogPath());
    EXPECT_EQ(text.find("abcdefghIJKL"), std::string::npos);
    EXPECT_NE(text.find("key is ************ here"), std::string::npos);
}

TEST(DxErrorTextTest, NamesKnownCodesAndKeepsUnknownOnesApart)
{
    // Known codes give "NAME: description", and rfind(prefix, 0) == 0 checks that the text starts
    // with the name. Unknown codes get distinct text that includes the code as eight zero-padded
    // hex digits, so 0x12345 shows as 0x00012345.
    EXPECT_STREQ(DxErrorText(static_cast<int32_t>(0x88760868)).CStr(),
                 "D3DERR_DEVICELOST: The device has been lost and cannot be used now.");
    EXPECT_EQ(std::string(DxErrorText(static_cast<int32_t>(0x8876017C)).CStr())
                  .rfind("D3DERR_OUTOFVIDEOMEMORY: ", 0),
              0u);
    EXPECT_EQ(std::string(DxErrorText(static_cast<int32_t>(0x88780096)).CStr())
                  .rfind("DSERR_BUFFERLOST: ", 0),
              0u);
    EXPECT_NE(DxErrorText(static_cast<int32_t>(0x80004005)),
              DxErrorText(static_cast<int32_t>(0x8007000E)));
    EXPECT_NE(DxErrorText(0x12345), DxErrorText(0x12346));
    EXPECT_NE(std::string(DxErrorText(0x12345).CStr()).find("0x00012345"), std::string::npos);
}
