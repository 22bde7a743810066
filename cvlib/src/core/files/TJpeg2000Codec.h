#pragma once

#include <cstdint>

namespace TS50
{

class TImageStream;

// JPEG-2000 reading (JP2 files and bare code streams).
class TJpeg2000Codec
{
public:
    // On success *pixels is an array-new buffer (release with delete[], or FreeJpeg2000Image).
    // Grey images give opaque grey, or grey with their second component as alpha; colour
    // images take red, green, blue and an alpha component when there is one. Samples of other
    // precisions are scaled to 8 bits.
    static bool Decode(TImageStream& in, uint32_t** pixels, int* width, int* height,
                       bool* hasAlpha);
};

} // namespace TS50
