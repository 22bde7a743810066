// The movie decoder as the movie window meets it: arbitrary bytes opened as a movie through the
// engine's file layer, then played picture by picture, each picture converted the way the
// window converts it into its texture.
#include "FuzzInput.h"

#include "core/sound/TTheoraPlayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Keeps one input quick: a few hundred ticks cover every frame a small input can hold.
constexpr int kMaxTicks = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TS50::TString name("fuzz.ogv");
    fuzz::TFuzzFile file(name.CStr(), data, size);
    TS50::TTheoraPlayer player;
    if (player.Open(name) <= 0.0f)
        return 0;
    const TS50::TMovieFormat& format = player.GetFormat();
    const TS50::TPictureRect& rect = format.picture;
    std::vector<uint32_t> pixels(size_t(rect.width) * size_t(rect.height));
    for (int tick = 0; tick < kMaxTicks; ++tick)
    {
        const TS50::TYuvPicture& picture = player.NextFrame();
        if (picture.ended)
            break;
        if (!picture.y)
            continue;
        TS50::ConvertYuvPicture(picture, format.chromaFormat, rect, pixels.data(), rect.width);
        fuzz::TouchPixels(pixels.data(), rect.width, rect.height);
    }
    return 0;
}
