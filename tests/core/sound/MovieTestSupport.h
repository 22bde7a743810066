// Shared by the movie tests: the generated movie fixtures, the colours they show, and the log.
#pragma once

#include "MovieFixtures.h"
#include "tests/support/LogCapture.h"

#include "core/platform/Log.h"
#include "core/platform/TColor.h"
#include "core/platform/TString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace movietest
{

inline TS50::TString MovieFixture(const char* name)
{
    return TS50::TString((std::string("::") + CV_MOVIE_FIXTURES_DIR + "/" + name).c_str());
}

inline std::string ReadFixtureBytes(const char* name)
{
    std::ifstream in(std::string(CV_MOVIE_FIXTURES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lossy coding blurs colours a little, most of all next to the quadrant edges; the fixture's
// palette colours are far apart, so a wrong quadrant is still far outside this.
constexpr int kColourTolerance = 40;

inline testing::AssertionResult NearColour(uint32_t actual, uint32_t expected)
{
    const TS50::TColor32 a(actual);
    const TS50::TColor32 e(expected);
    if (std::abs(a.GetR() - e.GetR()) <= kColourTolerance &&
        std::abs(a.GetG() - e.GetG()) <= kColourTolerance &&
        std::abs(a.GetB() - e.GetB()) <= kColourTolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << std::hex << "colour 0x" << actual << " is not near 0x" << expected;
}

// Checks the centre of each quadrant of a converted picture against fixture frame `frame`.
inline testing::AssertionResult ShowsFixtureFrame(const uint32_t* pixels, int pitch, int width,
                                                  int height, int frame)
{
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx)
        {
            const int x = width / 4 + qx * width / 2;
            const int y = height / 4 + qy * height / 2;
            const uint32_t expected = moviefixtures::FixtureColour(frame, x, y, width, height);
            testing::AssertionResult near = NearColour(pixels[size_t(y) * pitch + x], expected);
            if (!near)
                return near << " at (" << x << ", " << y << ") of frame " << frame;
        }
    return testing::AssertionSuccess();
}

// The engine's log in a folder of the test's own.
using MovieLog = TLogCapture;

} // namespace movietest
