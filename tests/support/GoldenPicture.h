// Comparing a drawn picture with its golden picture, for the tests that read back what a
// window or device shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace TS50::test
{

// Rasterisers differ a little at edges: a channel may be off by a few steps, and a few pixels
// may differ more. True when fewer than one pixel in 200 has a channel more than 12 steps off.
inline bool LooksLikeGolden(const uint32_t* pixels, const uint32_t* golden, size_t count)
{
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((pixels[i] >> shift) & 0xFF) - int((golden[i] >> shift) & 0xFF)) > 12)
            {
                ++differing;
                break;
            }
    return differing < count / 200;
}

} // namespace TS50::test
