/*
 * Generates a short Theora movie from a line of words: path, seconds, width, height and one or
 * more colours. Each frame is drawn on a Canvas as a vertical gradient in the colour for that part
 * of the clip, with a light disc that crosses the picture once per second. The frame is then
 * packed into opaque ARGB pixels and handed to TheoraWriter, whose Finish returns the Ogg bytes.
 */
#include "tools/democontent/MovieWriter.h"

#include "TheoraWriter.h"
#include "tools/democontent/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace democontent
{

namespace
{

constexpr int kFramesPerSecond = 15;

// The same path always gives the same serial number, so running again gives an identical stream;
// the arithmetic wraps modulo 2^32.
uint32_t SerialOf(const std::string& path)
{
    uint32_t h = 5381;
    for (unsigned char c : path)
        h = h * 33 + c;
    return h;
}

} // namespace

bool MakeMovie(const std::vector<std::string>& words, std::vector<unsigned char>* ogv,
               std::string* error)
{
    // With fewer than five words all three values stay 0 and fail the check below, so at least one
    // colour is needed. strtod and atoi also give 0 for text that is not a number.
    const double seconds = words.size() > 4 ? std::strtod(words[1].c_str(), nullptr) : 0;
    const int width = words.size() > 4 ? std::atoi(words[2].c_str()) : 0;
    const int height = words.size() > 4 ? std::atoi(words[3].c_str()) : 0;
    if (seconds <= 0 || seconds > 20 || width < 16 || height < 16 || width > 1024 || height > 768 ||
        width % 2 || height % 2)
    {
        *error = "a movie reads: path seconds width height colour... (even sizes up to 1024x768)";
        return false;
    }
    std::vector<Rgba> colours;
    for (size_t i = 4; i < words.size(); ++i)
    {
        Rgba c;
        if (!ParseColour(words[i], &c))
        {
            *error = "\"" + words[i] + "\" is no colour";
            return false;
        }
        colours.push_back(c);
    }

    cvtools::TheoraClipFormat format;
    format.pictureWidth = width;
    format.pictureHeight = height;
    format.fpsNumerator = kFramesPerSecond;
    format.quality = 32;
    format.serialNumber = SerialOf(words[0]);
    cvtools::TheoraWriter writer;
    if (!writer.Begin(format))
    {
        *error = writer.Error();
        return false;
    }
    // Truncates: 2.5 seconds gives 37 frames, while 0.05 seconds gives 0 frames, so Finish then
    // has nothing to write.
    const int frames = int(seconds * kFramesPerSecond);
    std::vector<uint32_t> argb(size_t(width) * size_t(height));
    for (int f = 0; f < frames; ++f)
    {
        // The colours split the frames into equal shares: with 3 colours and 30 frames, frame 10
        // gives 10 * 3 / 30 = 1 and frame 29 gives 87 / 30 = 2. The min keeps the index in range.
        const size_t share =
            std::min(colours.size() - 1, size_t(f) * colours.size() / size_t(frames));
        const Rgba c = colours[share];
        Canvas canvas(width, height);
        // The bottom of the gradient is the same colour at a third of its brightness.
        canvas.VerticalGradient(c, {uint8_t(c.r / 3), uint8_t(c.g / 3), uint8_t(c.b / 3), 255});
        // t goes from 0 to 14/15 within each second, so the disc's centre moves from 0.15 to about
        // 0.80 of the width and then jumps back.
        const double t = double(f % kFramesPerSecond) / kFramesPerSecond;
        canvas.Ellipse(width * (0.15 + 0.7 * t), height / 2.0, height / 3.0, height / 3.0,
                       {255, 250, 230, 255});
        const std::vector<uint8_t>& p = canvas.Pixels();
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = 0xff000000u | uint32_t(p[i * 4]) << 16 | uint32_t(p[i * 4 + 1]) << 8 |
                      uint32_t(p[i * 4 + 2]);
        if (!writer.AddFrameRgb(argb.data(), width))
        {
            *error = writer.Error();
            return false;
        }
    }
    *ogv = writer.Finish();
    // An empty result is a failure, and the message falls back to a fixed text when the writer
    // gives no error.
    if (ogv->empty())
    {
        *error = writer.Error().empty() ? "the movie has no frames" : writer.Error();
        return false;
    }
    return true;
}

} // namespace democontent
