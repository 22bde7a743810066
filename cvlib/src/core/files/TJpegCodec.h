#pragma once

#include "core/files/TImageCodec.h"

#include <cstdint>

namespace TS50
{

class TImageStream;

// JPEG reading and writing. The library decodes straight into the engine's blue, green, red,
// alpha order (alpha 255) and encodes from it, so no pixel is touched twice.
class TJpegCodec
{
public:
    // Working memory the decoder may use for one image. Progressive files keep all their
    // coefficients in memory (about 1.5 times the decoded size for colour), so the bound is
    // sized for the largest image the decoders accept; a tighter one would refuse ordinary
    // large pictures.
    static constexpr long kMaxDecoderMemory = long(TImageCodec::kMaxBytes) * 2;

    // On success *pixels is an array-new buffer (release with delete[], or FreeJpegImage).
    // Library messages, warnings included, go to the log.
    static bool Decode(TImageStream& in, uint32_t** pixels, int* width, int* height);
    // quality runs from 0 to 1 (library quality = quality x 100, truncated). Row i starts at
    // pixels + i * stride bytes. Library errors and short writes give false.
    static bool Encode(TImageStream& out, float quality, int width, int height, int stride,
                       const uint32_t* pixels);
};

} // namespace TS50
