#pragma once

// The commands of a vector-font outline program (a ".mvec" glyph): one command byte, then its
// operands. Coordinates are signed 16-bit little-endian values in 1/128 font units, x then y.

#include <cstddef>
#include <cstdint>

namespace TS50
{

enum TVecCommand : uint8_t
{
    kVecLayer = 1,     // start a new layer; colour indices that follow are relative to it
    kVecFill = 2,      // 1 byte: fill colour index (0 = none)
    kVecAltColour = 3, // 1 byte: edge colour while no fill colour is set
    kVecMoveTo = 4,    // x, y
    kVecLineTo = 5,    // x, y
    kVecQuadTo = 6,    // control x, y, then x, y
    kVecColour = 7,    // 3 bytes r, g, b: defines the next colour
    kVecEnd = 8,
};

// The operand bytes that follow a command; -1 for a byte that is no command (a program stops
// there, as it does at the end command).
inline int VecOperandBytes(uint8_t command)
{
    static const int8_t kSizes[9] = {-1, 0, 1, 1, 4, 4, 8, 3, 0};
    return command <= kVecEnd ? kSizes[command] : -1;
}

inline int VecReadCoordinate(const uint8_t* at)
{
    return int16_t(uint16_t(at[0] | (at[1] << 8)));
}

// Whether the program that starts at `offset` stops (end command or unknown byte) with all
// its operands inside the `size` bytes of `data`.
bool VecOutlineFits(const uint8_t* data, size_t size, size_t offset);

} // namespace TS50
