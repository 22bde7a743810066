// Ogg Vorbis and memory data sources over the generated fixtures.
#include "tests/core/sound/SoundTestSupport.h"

#include "core/sound/TOggDataSource.h"

#include <cmath>

using namespace TS50;
using namespace soundtest;

namespace
{

TString Fixture(const char* name)
{
    // Builds the fixture's path under the generated fixtures folder, with the "::" prefix the
    // sources are opened with.
    return TString((std::string("::") + CV_SOUND_FIXTURES_DIR + "/" + name).c_str());
}

class DataSourceTest : public SoundTest
{
};

TEST_F(DataSourceTest, OpensWithAndWithoutTheExtension)
{
    // The same fixture opens as a stream both by its full name and without ".ogg".
    for (const char* name : {"silence.ogg", "silence"})
    {
        TOggDataSource source;
        ASSERT_TRUE(source.Open(Fixture(name), true)) << name;
        EXPECT_EQ(source.GetSampleRate(), 44100);
        EXPECT_EQ(source.GetChannels(), 2);
        EXPECT_EQ(source.GetSize(), 176400u) << "44,100 stereo frames";
        // The length follows from the size: 176,400 bytes ÷ 4 bytes per 16-bit stereo frame ÷
        // 44,100 Hz = 1 s.
        EXPECT_NEAR(source.GetLength(), 1.0f, 1e-4f);
    }
    TOggDataSource mono;
    // Opened with streaming off. Eight seconds of 22,050 Hz mono at two bytes a sample is 352,800
    // bytes.
    ASSERT_TRUE(mono.Open(Fixture("long"), false));
    EXPECT_EQ(mono.GetSampleRate(), 22050);
    EXPECT_EQ(mono.GetChannels(), 1);
    EXPECT_EQ(mono.GetSize(), 22050u * 8 * 2);
}

TEST_F(DataSourceTest, BuilderChoosesMemoryForShortSoundsThatAreNotStreamed)
{
    struct Case
    {
        const char* name;
        bool streaming;
        bool keepUncompressed;
        bool memory;
    } cases[] = {
        {"tone.ogg", false, false, true},  // 1.5 s
        {"tone.ogg", true, false, false},  // streamed whatever its length
        {"long.ogg", false, false, false}, // 8 s: decoded from the copy in memory
        {"long.ogg", false, true, true},
    };
    // In these cases a memory source comes only for an unstreamed sound that is short or has
    // keepogguncompressed set. The setting is written before each Create.
    for (const Case& c : cases)
    {
        SetSetting("keepogguncompressed", c.keepUncompressed ? "1" : "0");
        std::shared_ptr<TSoundDataSource> source =
            TOggDataSourceBuilder::Instance()->Create(Fixture(c.name), c.streaming);
        ASSERT_TRUE(source) << c.name;
        EXPECT_EQ(dynamic_cast<TMemDataSource*>(source.get()) != nullptr, c.memory)
            << c.name << " streaming " << c.streaming << " keep " << c.keepUncompressed;
    }
}

TEST_F(DataSourceTest, ReadsDeliverTheSamePcmFromEveryKindOfSource)
{
    TOggDataSource streamed;
    ASSERT_TRUE(streamed.Open(Fixture("tone.ogg"), true));
    TOggDataSource compressed;
    ASSERT_TRUE(compressed.Open(Fixture("tone.ogg"), false));
    // The memory copy is made by reading the whole streamed source, which leaves that stream at
    // its end.
    TMemDataSource memory(streamed);
    ASSERT_EQ(memory.GetSize(), streamed.GetSize());
    EXPECT_EQ(memory.GetSampleRate(), 44100);

    const unsigned size = static_cast<unsigned>(streamed.GetSize());
    std::vector<uint8_t> a(4000), b(4000), c(4000);
    // From the start after the whole stream was read: the decoder seeks back.
    EXPECT_EQ(streamed.Read(a.data(), 0, 4000), 4000);
    EXPECT_EQ(compressed.Read(b.data(), 0, 4000), 4000);
    EXPECT_EQ(memory.Read(c.data(), 0, 4000), 4000);
    // All three kinds of source must yield the same first 4000 bytes.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);

    // A 440 Hz sine at half scale.
    int16_t peak = 0;
    TOggDataSource tone;
    ASSERT_TRUE(tone.Open(Fixture("tone.ogg"), true));
    // 44,100 samples of 16 bits are 88,200 bytes, read starting at byte 44,100. Half of the 32,768
    // full scale is 16,384, with 800 allowed either way.
    std::vector<int16_t> pcm(44100);
    ASSERT_EQ(tone.Read(pcm.data(), 44100, 88200), 88200);
    for (int16_t s : pcm)
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    EXPECT_NEAR(peak, 16384, 800);

    // Across the end only the rest comes; at or past the end nothing.
    EXPECT_EQ(streamed.Read(a.data(), size - 1000, 4000), 1000);
    EXPECT_EQ(compressed.Read(a.data(), size - 1000, 4000), 1000);
    EXPECT_EQ(memory.Read(a.data(), size - 1000, 4000), 1000);
    EXPECT_EQ(memory.Read(a.data(), size, 4000), 0);
    EXPECT_EQ(memory.Read(a.data(), size + 100, 4000), 0);
    // A read past the end also gives 0 bytes from the stream. The next read from 0 must still
    // succeed and match the memory copy.
    EXPECT_EQ(streamed.Read(a.data(), size + 100, 4000), 0);
    EXPECT_EQ(streamed.Read(b.data(), 0, 4000), 4000) << "a failed seek does not stick";
    EXPECT_EQ(b, c);
}

TEST_F(DataSourceTest, BadFilesFailWithALogLineAndMissingOnesSilently)
{
    struct Case
    {
        const char* name;
        bool logged;
    } cases[] = {{"garbage.ogg", true}, {"empty.ogg", true}, {"missing.ogg", false}};
    for (const Case& c : cases)
    {
        for (bool streaming : {true, false})
        {
            // The log is deleted before every attempt, so LogText holds only that attempt's lines.
            std::filesystem::remove(TS50::GetLogPath().CStr());
            TOggDataSource source;
            EXPECT_FALSE(source.Open(Fixture(c.name), streaming)) << c.name;
            EXPECT_EQ(LogText().find("OGG file could not be opened") != std::string::npos, c.logged)
                << c.name;
            // The builder gives no source for the same file either, streamed or not.
            EXPECT_FALSE(TOggDataSourceBuilder::Instance()->Create(Fixture(c.name), streaming));
        }
    }
}

// Files written by other programs: a chain of links in one format plays whole; more than two
// channels, or links that change channels or rate, are refused with a line naming the file
// (the voices play mono and stereo, and every size and seek counts the first link's frames).
TEST_F(DataSourceTest, RefusesChainsThatChangeFormatAndMoreThanTwoChannels)
{
    struct Case
    {
        const char* name;
        const char* logged; // null: opens
    } cases[] = {
        {"chained.ogg", nullptr},
        {"chained-rate.ogg", "changes its format in link 2: 2 channels at 44100 Hz, then 2 at "
                             "22050 Hz"},
        {"chained-channels.ogg", "changes its format in link 2: 2 channels at 44100 Hz, then 1 "
                                 "at 44100 Hz"},
        {"three-channels.ogg", "has 3 channels; only mono and stereo play"},
        {"eight-channels.ogg", "has 8 channels; only mono and stereo play"},
    };
    for (const Case& c : cases)
        for (bool streaming : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) + (streaming ? " streamed" : " in memory"));
            std::filesystem::remove(TS50::GetLogPath().CStr());
            TOggDataSource source;
            // Open succeeds exactly for the case with no expected log line. Each refusal must also
            // name the file, and the builder must refuse it as well.
            ASSERT_EQ(source.Open(Fixture(c.name), streaming), c.logged == nullptr);
            if (c.logged)
            {
                EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
                EXPECT_NE(LogText().find(c.name), std::string::npos) << "names the file";
                EXPECT_FALSE(TOggDataSourceBuilder::Instance()->Create(Fixture(c.name), streaming));
                continue;
            }
            // Both links, read to the end in one pass and again after a seek into the second.
            EXPECT_EQ(source.GetSize(), 2u * 22050 * 4);
            EXPECT_NEAR(source.GetLength(), 1.0f, 1e-3f);
            const unsigned size = static_cast<unsigned>(source.GetSize());
            // The 4096 spare bytes let the last chunk be written at the running offset without
            // going past the buffer.
            std::vector<uint8_t> pcm(size + 4096);
            unsigned total = 0;
            // Reads 4096 bytes at a time at the running offset until a read gives nothing, so
            // total counts every byte delivered in one pass.
            for (int got; (got = source.Read(pcm.data() + total, total, 4096)) > 0;)
                total += static_cast<unsigned>(got);
            EXPECT_EQ(total, size);
            std::vector<uint8_t> again(4000);
            // Offset size − 8000 lies in the second half of the data, which is the second link
            // here. The bytes read after this seek must match what the single pass produced there.
            ASSERT_EQ(source.Read(again.data(), size - 8000, 4000), 4000);
            EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.begin() + (size - 8000)));
        }
}

TEST_F(DataSourceTest, DamagedStreamReadsToAnEndWithoutHanging)
{
    for (bool streaming : {true, false})
    {
        TOggDataSource source;
        // The damaged file still opens. The loop below stops as soon as a read returns 0 or less,
        // so it ends even when the damage stops the data early.
        ASSERT_TRUE(source.Open(Fixture("corrupt.ogg"), streaming));
        const unsigned size = static_cast<unsigned>(source.GetSize());
        std::vector<uint8_t> pcm(size + 4096);
        unsigned total = 0;
        for (int got; (got = source.Read(pcm.data() + total, total, 4096)) > 0;)
            total += static_cast<unsigned>(got);
        EXPECT_LT(total, size) << "the damaged page is a hole";
        EXPECT_GT(total, 0u);
        // Whatever the damage, the memory copy ends where the data ends.
        TMemDataSource memory(source);
        EXPECT_LE(memory.GetSize(), source.GetSize());
    }
}

} // namespace
