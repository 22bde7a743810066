/*
 * Drives TQuillmarkHandler through OnSetState as a game would, with a fake clock, and checks the
 * CSV lines it writes into the user folder, the play-time file time.dat and its per-key timers.
 * Keys such as begin-status, begin-session and begin-elapsed(N) open a block definition,
 * add-value, add-state and add-timer add fields, and the matching end key closes it. Status blocks
 * are written when they close, sessions at shutdown, and elapsed blocks once total play time
 * reaches N minutes. Each line starts with the block name, the wall-clock date and time, and the
 * play time in whole seconds.
 */
#include "tests/core/services/ServicesTestSupport.h"

#include "core/services/TQuillmarkHandler.h"

#include <memory>
#include <time.h>
#include <utility>
#include <vector>

using namespace TS50;

namespace
{

// Both clocks of the handler, set by the test. The play-time clock starts well above 0, as the
// platform's timer does once the engine runs.
class FakeClock : public TMetricsClock
{
public:
    uint32_t GetTimer() override { return timer; }
    std::time_t GetTime() override { return wall; }

    uint32_t timer = 1000000;
    std::time_t wall = 1588536309; // 03.05.2020 20:05:09 in UTC
};

constexpr uint32_t kMinute = 60000;

class MetricsHandlerTest : public ServicesTest
{
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // UTC0 is applied through tzset so the handler's local date and time match the fixed wall
        // clock on any machine.
        setenv("TZ", "UTC0", 1);
        tzset();
        mClock = std::make_shared<FakeClock>();
    }
    void TearDown() override
    {
        // The handler goes first: destroying it writes time.dat and end-of-run lines, which needs
        // the user folder and the UTC zone still in place.
        mHandler.reset();
        unsetenv("TZ");
        tzset();
        ServicesTest::TearDown();
    }

    TQuillmarkHandler& Make()
    {
        mHandler = std::make_unique<TQuillmarkHandler>(mClock);
        return *mHandler;
    }
    // A handler that writes into the user folder.
    TQuillmarkHandler& MakeReady()
    {
        // userdatadir gives the handler its output folder; before that, closed blocks are not
        // written anywhere.
        Make().OnSetState("userdatadir", UserFolder().c_str());
        return *mHandler;
    }
    bool Set(const char* key, const char* value) { return mHandler->OnSetState(key, value); }
    void SetAll(const std::vector<std::pair<const char*, const char*>>& keys)
    {
        for (const auto& [key, value] : keys)
            Set(key, value);
    }
    std::string Metrics() const { return ReadDisk(UserFile("metrics.txt")); }
    void WriteTimeDat(uint32_t ms) const
    {
        // Low byte first, e.g. 20 minutes, 1200000 ms or 0x124F80, becomes 0x80, 0x4F, 0x12, 0x00.
        const char bytes[4] = {char(ms), char(ms >> 8), char(ms >> 16), char(ms >> 24)};
        WriteDisk(UserFile("time.dat"), std::string(bytes, 4));
    }
    uint32_t ReadTimeDat() const
    {
        const std::string bytes = ReadDisk(UserFile("time.dat"));
        EXPECT_EQ(bytes.size(), 4u);
        uint32_t ms = 0;
        for (size_t i = 0; i < bytes.size() && i < 4; ++i)
            ms |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return ms;
    }

    std::shared_ptr<FakeClock> mClock;
    std::unique_ptr<TQuillmarkHandler> mHandler;
};

} // namespace

TEST_F(MetricsHandlerTest, FieldsAreQuotedUnlessTheyAreNumbers)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"25", "25"},
        {"2,5", "\"2,5\""},
        {"abc", "\"abc\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"", "\"\""},
        {"1.5", "1.5"},
        // A quote or a line break inside a number-like text would break the line apart.
        {"1\"2", "\"1\"\"2\""},
        {"7\r\nForged,line", "\"7\r\nForged,line\""},
    };
    // A field that reads wholly as a number is written bare; anything else is quoted with inner
    // quotes doubled, so the comma makes 2,5 text.
    for (const auto& c : cases)
        EXPECT_STREQ(QuoteMetricsField(c.in).CStr(), c.out) << c.in;
}

TEST_F(MetricsHandlerTest, StatusBlockIsWrittenWhenItsDefinitionCloses)
{
    MakeReady();
    // A plain key outside a definition is stored and answers false, while block keys answer true.
    EXPECT_FALSE(Set("Score", "1200"));
    mClock->timer += 2500;
    EXPECT_TRUE(Set("begin-status", "Progress"));
    EXPECT_TRUE(Set("add-value", "1.0.3"));
    EXPECT_TRUE(Set("add-state", "Score"));
    EXPECT_TRUE(Set("add-state", "Never"));
    EXPECT_TRUE(Set("add-timer", "Score"));
    EXPECT_EQ(Metrics(), "");
    EXPECT_TRUE(Set("end-status", "Progress"));
    // Fields in definition order: the 2 seconds of play time, the value, Score's stored 1200, an
    // empty quoted field for the never-set Never, and Score's timer, started by its set 2500 ms
    // earlier and truncated to 2 seconds.
    EXPECT_EQ(Metrics(), "Progress,03.05.2020,20:05:09,2,1.0.3,1200,\"\",2\r\n");
    // The block is gone: closing again writes nothing.
    EXPECT_FALSE(Set("Other", "x"));
    EXPECT_EQ(Metrics(), "Progress,03.05.2020,20:05:09,2,1.0.3,1200,\"\",2\r\n");
}

TEST_F(MetricsHandlerTest, SessionBlocksAreMergedAndWrittenAtShutdownInNameOrder)
{
    MakeReady();
    // Both Alpha definitions merge into one block: a1, then Level. Level is set only after the
    // definitions and still shows as 3, so states are read when the line is written.
    SetAll({{"begin-session", "Zeta"},
            {"add-value", "z"},
            {"end-session", ""},
            {"begin-session", "Alpha"},
            {"add-value", "a1"},
            {"end-session", ""},
            {"begin-session", "Alpha"},
            {"add-state", "Level"},
            {"end-session", ""},
            {"Level", "3"}});
    EXPECT_EQ(Metrics(), "");
    mHandler->OnShutdown();
    // Alpha comes before Zeta even though Zeta was defined first.
    EXPECT_EQ(Metrics(), "Alpha,03.05.2020,20:05:09,0,\"a1\",3\r\n"
                         "Zeta,03.05.2020,20:05:09,0,\"z\"\r\n");
}

TEST_F(MetricsHandlerTest, ElapsedBlocksFollowThePlayTimeOfEveryRun)
{
    // 20 minutes come from earlier runs, so the 15-minute block is already past and the 25-minute
    // block falls due after 5 more minutes.
    WriteTimeDat(20 * kMinute);
    MakeReady();
    // Passed in an earlier run: skipped with everything up to its end.
    SetAll({{"begin-elapsed(15)", "Progress-15"},
            {"add-value", "never"},
            {"end-elapsed(15)", ""},
            {"begin-elapsed(25)", "Progress-25"},
            {"add-value", "due"},
            {"end-elapsed(25)", ""}});
    // One millisecond short of 25 minutes. The query calls also let the handler check for due
    // blocks, and nothing is due yet.
    mClock->timer += 5 * kMinute - 1;
    EXPECT_FALSE(mHandler->QueryMuteGame());
    EXPECT_EQ(Metrics(), "");
    mClock->timer += 1;
    EXPECT_FALSE(mHandler->QueryGamePaused());
    // 1500 is the total play time in seconds: 20 minutes from time.dat plus 5 from this run.
    EXPECT_EQ(Metrics(), "Progress-25,03.05.2020,20:05:09,1500,\"due\"\r\n");
    mHandler.reset();
    // Destroying the handler saves the new total, 20 + 5 minutes, to time.dat.
    EXPECT_EQ(ReadTimeDat(), 25 * kMinute);
    EXPECT_EQ(UserFileCount(), 2u) << "a temporary file was left";
}

TEST_F(MetricsHandlerTest, ElapsedBlockFallingDueWhileBeingDefinedIsWrittenWhole)
{
    MakeReady();
    // 10 ms short of the 2-minute threshold, so the block falls due during its definition, once
    // the clock moves 20 ms on.
    mClock->timer += 2 * kMinute - 10;
    SetAll({{"begin-elapsed(2)", "Early"}, {"add-value", "first"}});
    mClock->timer += 20;
    SetAll({{"add-value", "second"}, {"end-elapsed(2)", ""}});
    EXPECT_EQ(Metrics(), "");
    Set("Tick", "1");
    // Written at the next set after the definition closed; 120000 + 10 ms truncates to 120
    // seconds.
    EXPECT_EQ(Metrics(), "Early,03.05.2020,20:05:09,120,\"first\",\"second\"\r\n");
}

TEST_F(MetricsHandlerTest, BadElapsedThresholdIsReportedAndItsBlockSkipped)
{
    MakeReady();
    // A zero threshold, a missing one and a non-number each give one error line, and every key up
    // to end-elapsed, Score included, is swallowed.
    for (const char* key : {"begin-elapsed(0)", "begin-elapsed", "begin-elapsed(x)"})
    {
        EXPECT_TRUE(Set(key, "Bad"));
        EXPECT_TRUE(Set("add-value", "v"));
        EXPECT_TRUE(Set("Score", "5"));
        EXPECT_TRUE(Set("end-elapsed", ""));
    }
    EXPECT_EQ(Metrics(), "TQuillmarkHandlerError,03.05.2020,20:05:09,0,"
                         "\"Incorrect time value in: begin-elapsed(0)\"\r\n"
                         "TQuillmarkHandlerError,03.05.2020,20:05:09,0,"
                         "\"Incorrect time value in: begin-elapsed\"\r\n"
                         "TQuillmarkHandlerError,03.05.2020,20:05:09,0,"
                         "\"Incorrect time value in: begin-elapsed(x)\"\r\n");
    EXPECT_EQ(mHandler->GetState().values.count("Score"), 0u);
}

TEST_F(MetricsHandlerTest, KeysInsideADefinitionAndEmptyValuesAreSwallowed)
{
    MakeReady();
    SetAll({{"begin-session", "S"}, {"add-state", "Score"}});
    EXPECT_TRUE(Set("Score", "99"));
    // A begin inside an open definition is swallowed as well, so no nested block starts and
    // end-session closes S.
    EXPECT_TRUE(Set("begin-status", "Nested"));
    EXPECT_TRUE(Set("end-session", ""));
    EXPECT_EQ(mHandler->GetState().values.count("Score"), 0u);
    EXPECT_EQ(mHandler->GetState().timers.count("Score"), 0u);

    // An empty value outside a definition: handled, but neither stored nor timed.
    EXPECT_TRUE(Set("Score", ""));
    EXPECT_EQ(mHandler->GetState().values.count("Score"), 0u);
    EXPECT_EQ(mHandler->GetState().timers.count("Score"), 0u);
    EXPECT_FALSE(Set("Score", "7"));
    EXPECT_STREQ(mHandler->GetState().values.at("Score").CStr(), "7");
    // Answers false but is not kept among the stored values.
    EXPECT_FALSE(Set("commondatadir", "/elsewhere"));
    EXPECT_EQ(mHandler->GetState().values.count("commondatadir"), 0u);
}

TEST_F(MetricsHandlerTest, TimersStartStopAndRestartByValue)
{
    Make();
    // Any other value starts or keeps the timer, "0" stops it and keeps its total, and "restart"
    // resets it to zero and runs. For example, 1000 + 500 while running, nothing while stopped,
    // then +250 gives 1750.
    const struct
    {
        const char* value;
        uint32_t advanceAfter;
        int32_t total; // after the advance
    } steps[] = {
        {"go", 1000, 1000},   // starts
        {"again", 500, 1500}, // running: keeps running
        {"0", 700, 1500},     // stops
        {"0", 100, 1500},     // stopped: stays stopped
        {"on", 250, 1750},    // resumes from its total
        {"restart", 300, 300}, {"0", 0, 300},
    };
    for (const auto& step : steps)
    {
        Set("Level", step.value);
        mClock->timer += step.advanceAfter;
        EXPECT_EQ(mHandler->GetState().TimerTotal("Level"), step.total) << step.value;
    }
    // Set directly through "elapsed-time": stopped at a value, or running when negative.
    Set("elapsed-time-Bonus", "4000");
    mClock->timer += 100;
    EXPECT_EQ(mHandler->GetState().TimerTotal("Bonus"), 4000);
    Set("elapsed-time-Bonus", TString::Format("%d", -static_cast<int>(mClock->timer)).CStr());
    mClock->timer += 100;
    EXPECT_EQ(mHandler->GetState().TimerTotal("Bonus"), 100);
}

TEST_F(MetricsHandlerTest, ElapsedTimeReadsInMillisecondsAndBlocksWriteSeconds)
{
    MakeReady();
    Set("Level", "1");
    mClock->timer += 5500;
    // Read back as milliseconds, right-aligned in 12 characters; an unknown name and the bare key
    // both give 0.
    EXPECT_STREQ(mHandler->OnGetState("elapsed-time-Level", "x"), "        5500");
    EXPECT_STREQ(mHandler->OnGetState("elapsed-time-None", "x"), "           0");
    EXPECT_STREQ(mHandler->OnGetState("elapsed-time", "x"), "           0");
    EXPECT_STREQ(mHandler->OnGetState("Level", "as stored"), "as stored");
    SetAll({{"begin-status", "T"}, {"add-timer", "Level"}, {"end-status", ""}});
    // The same 5500 ms is written as 5 seconds, and the play time also truncates to 5.
    EXPECT_EQ(Metrics(), "T,03.05.2020,20:05:09,5,5\r\n");
}

TEST_F(MetricsHandlerTest, FoldersAndOutputFile)
{
    Make();
    // This block closes before there is a folder, so its line is lost and never appears later.
    SetAll({{"begin-status", "Lost"}, {"end-status", ""}}); // nowhere to write yet
    EXPECT_FALSE(mHandler->IsReady());
    Set("userdatadir", UserFolder().c_str());
    EXPECT_TRUE(mHandler->IsReady());
    // Setting userdatadir also stores the folder as the collectspecs setting.
    EXPECT_EQ(GetSetting("collectspecs", "").CStr(), UserFolder());
    Set("outputfile", "other.csv");
    SetAll({{"begin-status", "B"}, {"end-status", ""}});
    // outputfile renames the output within the user folder, and metrics.txt is then never created.
    EXPECT_EQ(ReadDisk(UserFile("other.csv")), "B,03.05.2020,20:05:09,0\r\n");
    EXPECT_FALSE(std::filesystem::exists(UserFile("metrics.txt")));
}

TEST_F(MetricsHandlerTest, TimeFileKeepsTheTotalAndAShortFileChangesNothing)
{
    // Two bytes, fewer than four: the base stays 0 and the file is overwritten with this run's
    // 1234 ms.
    WriteDisk(UserFile("time.dat"), std::string("\x10\x27", 2));
    MakeReady();
    EXPECT_EQ(mHandler->GetState().elapsedBaseMs, 0u);
    mClock->timer += 1234;
    mHandler.reset();
    EXPECT_EQ(ReadTimeDat(), 1234u);

    MakeReady();
    // The next run starts from the saved 1234 and adds its own 1000.
    EXPECT_EQ(mHandler->GetState().elapsedBaseMs, 1234u);
    mClock->timer += 1000;
    mHandler.reset();
    EXPECT_EQ(ReadTimeDat(), 2234u);
}

TEST_F(MetricsHandlerTest, HardwareSummaryBecomesTwoLinesAtTheEnd)
{
    // The specs setting is turned into lines at the end of the run: element names become the field
    // line and their texts the value line. The empty GPU element gives an empty field, and 8192
    // stays bare as a number.
    SetSetting("specs", "<specs><CPU>Fast, 4 cores</CPU><RAM>8192</RAM><GPU/></specs>");
    MakeReady();
    mHandler.reset();
    // At the end the handler also sets getspecs to the user folder.
    EXPECT_EQ(GetSetting("getspecs", "").CStr(), UserFolder());
    EXPECT_EQ(Metrics(), "ComputerSpecFields,03.05.2020,20:05:09,0,\"CPU\",\"RAM\",\"GPU\"\r\n"
                         "ComputerSpecs,03.05.2020,20:05:09,0,\"Fast, 4 cores\",8192,\"\"\r\n");

    // Without a summary, or with a broken one, no lines.
    for (const char* specs : {"", "<specs><open>"})
    {
        std::filesystem::remove(UserFile("metrics.txt"));
        SetSetting("specs", specs);
        MakeReady();
        mHandler.reset();
        EXPECT_EQ(Metrics(), "") << specs;
    }
}
