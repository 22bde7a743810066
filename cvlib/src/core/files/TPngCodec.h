#pragma once

#include <cstdint>

namespace TS50
{

class TImageStream;

// PNG reading and writing. Each call keeps its own library state, so reads and writes may run
// on several threads at once.
class TPngCodec
{
public:
    // On success *pixels is a zeroed-then-filled C-heap buffer (release with free, or
    // FreePngImage); *background is the file's background colour as 0x00RRGGBB, 0 without one.
    static bool Decode(TImageStream& in, uint32_t** pixels, int* width, int* height,
                       uint32_t* background, bool* hasAlpha);
    // Row i starts at pixels + i * stride bytes. False when the data cannot all be written.
    static bool Encode(TImageStream& out, const uint32_t* pixels, int width, int height,
                       int stride);
};

} // namespace TS50
