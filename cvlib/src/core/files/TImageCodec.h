#pragma once

#include <cstddef>
#include <cstdint>

namespace TS50
{

class TImageStream;

// Shared rules of the image decoders and encoders. Decoded images are 32 bits per pixel, rows
// top to bottom without padding, bytes blue, green, red, alpha in memory; opaque images carry
// alpha 255.
class TImageCodec
{
public:
    // The largest image any decoder accepts. A header asking for more is refused before a
    // byte is allocated: a damaged or hostile file must not make the game reserve gigabytes.
    static constexpr int kMaxDimension = 16384;
    static constexpr size_t kMaxBytes = size_t(256) << 20;

    // Computes width x height x 4 in size_t and checks it against the ceiling. Logs and returns
    // false for sizes that are not positive or too large.
    static bool CheckSize(long long width, long long height, size_t* bytes, const char* who);

    // Writes one line to the engine log (printf-style).
    static void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace TS50
