// Writes the Theora movie fixtures (listed in MovieFixtures.h) into the folder given as the
// only argument. The stream serial numbers are fixed, so every build writes the same bytes.
#include "MovieFixtures.h"
#include "TheoraWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Returns the encoded clip, or empty bytes after printing the writer's error. If a frame cannot be
// added, the loop stops and Finish alone decides what comes back.
std::vector<unsigned char> EncodeQuadrants(const cvtools::TheoraClipFormat& format, int frames)
{
    cvtools::TheoraWriter writer;
    if (!writer.Begin(format))
    {
        std::fprintf(stderr, "movie_fixtures: %s\n", writer.Error().c_str());
        return {};
    }
    const int width = format.pictureWidth;
    const int height = format.pictureHeight;
    // One buffer serves every frame and is fully rewritten for each one.
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int k = 0; k < frames; ++k)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] =
                    moviefixtures::FixtureColour(k, x, y, width, height);
        if (!writer.AddFrameRgb(pixels.data(), width))
            break;
    }
    std::vector<unsigned char> bytes = writer.Finish();
    if (bytes.empty())
        std::fprintf(stderr, "movie_fixtures: %s\n", writer.Error().c_str());
    return bytes;
}

// Noise in every sample of every frame: no frame predicts another, and each one is large.
std::vector<unsigned char> EncodeBusy()
{
    using namespace moviefixtures;
    cvtools::TheoraClipFormat format;
    format.pictureWidth = kBusyWidth;
    format.pictureHeight = kBusyHeight;
    format.fpsNumerator = kBusyFps;
    format.serialNumber = 0xb057;
    cvtools::TheoraWriter writer;
    if (!writer.Begin(format))
        return {};
    std::vector<uint32_t> pixels(size_t(kBusyWidth) * kBusyHeight);
    // A linear congruential generator with a fixed seed makes the same noise on every run. It
    // advances once per pixel, band pixels included, so the band does not shift the noise.
    uint32_t seed = 99;
    for (int k = 0; k < kBusyFrames; ++k)
    {
        for (int y = 0; y < kBusyHeight; ++y)
            for (int x = 0; x < kBusyWidth; ++x)
            {
                uint32_t& pixel = pixels[size_t(y) * kBusyWidth + x];
                seed = seed * 1664525u + 1013904223u;
                if (!BusyBandColour(k, x, y, &pixel))
                    pixel = 0xff000000u | (seed >> 8);
            }
        if (!writer.AddFrameRgb(pixels.data(), kBusyWidth))
            return {};
    }
    return writer.Finish();
}

// kCountSeconds of the frame-number band alone: small frames, each a different picture.
std::vector<unsigned char> EncodeCount(int fps)
{
    using namespace moviefixtures;
    cvtools::TheoraClipFormat format;
    format.pictureWidth = kCountWidth;
    format.pictureHeight = kCountHeight;
    format.fpsNumerator = fps;
    // Each rate gets its own serial number: 24 fps gives 0xc0de18.
    format.serialNumber = 0xc0de00u + uint32_t(fps);
    cvtools::TheoraWriter writer;
    if (!writer.Begin(format))
        return {};
    std::vector<uint32_t> pixels(size_t(kCountWidth) * kCountHeight);
    // 24 fps gives 72 frames and 30 fps gives 90. Both counts fit the 8-bit band, which draws each
    // bit as a 16-pixel cell across 128 pixels.
    for (int k = 0; k < fps * kCountSeconds; ++k)
    {
        for (int y = 0; y < kCountHeight; ++y)
            for (int x = 0; x < kCountWidth; ++x)
                pixels[size_t(y) * kCountWidth + x] = BandColour(k, x, kCountWidth);
        if (!writer.AddFrameRgb(pixels.data(), kCountWidth))
            return {};
    }
    return writer.Finish();
}

// Where the first page without header packets starts: the Theora stream has three header
// packets, the first alone on the first page, the other two flushed onto the next.
size_t FirstFramePage(const std::vector<unsigned char>& bytes)
{
    size_t at = 0;
    // An Ogg page has a 27-byte header whose byte 26 holds the segment count. The segment table
    // follows, and its values sum to the body length. The bounds checks stop reading at short
    // input, so the result can lie past the end, which main checks.
    for (int page = 0; page < 2 && at + 27 <= bytes.size(); ++page)
    {
        const size_t segments = bytes[at + 26];
        size_t body = 0;
        for (size_t s = 0; s < segments && at + 27 + s < bytes.size(); ++s)
            body += bytes[at + 27 + s];
        at += 27 + segments + body;
    }
    return at;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: movie_fixtures <output folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    using cvtools::TheoraChroma;

    cvtools::TheoraClipFormat colours;
    colours.pictureWidth = 64;
    colours.pictureHeight = 48;
    colours.fpsNumerator = 25;
    colours.serialNumber = 0x7e57c0de;
    // This clip is also the source that truncated.ogv and headers-cut.ogv are cut from.
    const std::vector<unsigned char> clip = EncodeQuadrants(colours, moviefixtures::kColourFrames);

    cvtools::TheoraClipFormat full444 = colours;
    full444.chroma = TheoraChroma::k444;
    cvtools::TheoraClipFormat half422 = colours;
    half422.chroma = TheoraChroma::k422;

    // The picture sits away from the frame's corner, so a reader that ignores the picture offset
    // shows shifted colours.
    cvtools::TheoraClipFormat offset = colours;
    offset.pictureWidth = 40;
    offset.pictureHeight = 30;
    offset.pictureX = 8;
    offset.pictureY = 10;
    offset.fpsNumerator = 30;

    const size_t framesStart = FirstFramePage(clip);
    // The program fails when encoding gave nothing, or when the clip has no bytes past its header
    // pages.
    if (clip.empty() || framesStart >= clip.size())
        return 1;
    // The cut falls halfway through the frame pages: headers ending at 3000 of 5000 bytes give a
    // cut at 4000.
    const size_t cut = framesStart + (clip.size() - framesStart) / 2;
    const std::string garbage = "This is a text file, not a movie.\n";

    struct TOutput
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const TOutput outputs[] = {
        {"colours.ogv", clip},
        {"colours444.ogv", EncodeQuadrants(full444, moviefixtures::kColourFrames)},
        {"colours422.ogv", EncodeQuadrants(half422, moviefixtures::kColourFrames)},
        {"offset.ogv", EncodeQuadrants(offset, moviefixtures::kColourFrames)},
        {"truncated.ogv", std::vector<unsigned char>(clip.begin(), clip.begin() + cut)},
        {"headers-cut.ogv",
         std::vector<unsigned char>(clip.begin(), clip.begin() + framesStart - 20)},
        {"garbage.ogv", std::vector<unsigned char>(garbage.begin(), garbage.end())},
        {"busy.ogv", EncodeBusy()},
        {"count24.ogv", EncodeCount(24)},
        {"count25.ogv", EncodeCount(25)},
        {"count30.ogv", EncodeCount(30)},
    };
    for (const TOutput& output : outputs)
    {
        // Empty bytes count as a failure, so the first failed encoding or write ends the program
        // with 1 and leaves the remaining files unwritten.
        if (output.bytes.empty() || !cvtools::WriteFileBytes(folder + output.name, output.bytes))
        {
            std::fprintf(stderr, "movie_fixtures: cannot write %s\n", output.name);
            return 1;
        }
    }
    return 0;
}
