#include "core/render/FrameStatistics.h"
#include "core/platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TS50
{
namespace
{

TEST(FrameStatisticsTest, RingsGiveFramesPerSecondAndThrash)
{
    TFrameStatistics::lastStatsTime = 0;
    TFrameStatistics stats;
    // The first frame is measured against 0; fps stays 0 until the ring wraps.
    stats.Record(5000, 0);
    EXPECT_EQ(stats.frameMs, 5000u);
    EXPECT_EQ(stats.fps, 0.0f);
    uint32_t now = 5000;
    for (int i = 1; i < 60; ++i)
        stats.Record(now += 16, uint32_t(i) * 1024);
    // The oldest stamp is 59 frames old when the ring wraps.
    EXPECT_EQ(stats.ringIndex, 0u);
    EXPECT_NEAR(stats.fps, 60000.0f / (59 * 16), 0.01f);
    EXPECT_EQ(stats.frameMs, 16u);
    EXPECT_EQ(stats.maxThrash, 59u * 1024);
    EXPECT_FLOAT_EQ(stats.avgThrash, 1024.0f * 59 * 60 / 2 / 60);

    // A second wrap within the second refreshes fps only.
    for (int i = 0; i < 60; ++i)
        stats.Record(now += 4, 0);
    EXPECT_NEAR(stats.fps, 60000.0f / (59 * 4), 0.01f);
    EXPECT_EQ(stats.maxThrash, 59u * 1024);
    // A wrap more than a second later refreshes the thrash too.
    for (int i = 0; i < 60; ++i)
        stats.Record(now += 20, 0);
    EXPECT_EQ(stats.maxThrash, 0u);
}

TEST(FrameStatisticsTest, OverlayText)
{
    TFrameStatistics stats;
    stats.fps = 63.56f;
    stats.frameMs = 16;
    stats.avgThrash = 4095;
    stats.maxThrash = 3 << 10;
    SetSetting("current_sprite_count", "12");
    SetSetting("cheatmode", "1");
    const std::string text = stats.FormatOverlay().CStr();
    EXPECT_EQ(text.rfind("Tessaline Version 5.0.8.0 CHEAT<br>63.6 FPS<tab pos='75'>16ms"
                         "<tab pos='140'>Sprites: 12<br>Mem: ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("AvgTexThrash: 3kB"), std::string::npos) << text;
    EXPECT_NE(text.find("MaxTexThrash: 3kB<br>"), std::string::npos) << text;
    SetSetting("cheatmode", "0");
    EXPECT_EQ(std::string(stats.FormatOverlay().CStr()).rfind("Tessaline Version 5.0.8.0 <br>", 0),
              0u);

    // The time shown is the mean of the frames the rate came from, whatever the last one took.
    stats.fps = 25.0f;
    stats.frameMs = 3;
    EXPECT_NE(std::string(stats.FormatOverlay().CStr()).find("25.0 FPS<tab pos='75'>40ms"),
              std::string::npos);

    // The memory figures are the process's own, and it holds some.
    const std::string shown = stats.FormatOverlay().CStr();
    const size_t mem = shown.find("Mem: ");
    ASSERT_NE(mem, std::string::npos);
    EXPECT_GT(std::atoi(shown.c_str() + mem + 5), 0) << shown;
    const size_t maxMem = shown.find("MaxMem: ");
    ASSERT_NE(maxMem, std::string::npos);
    // Read a moment apart, the two may differ by what was allocated in between.
    EXPECT_GT(std::atoi(shown.c_str() + maxMem + 8), 0) << shown;

    EXPECT_FALSE(stats.Toggle()); // now on
    EXPECT_TRUE(stats.Toggle());
}

} // namespace
} // namespace TS50
