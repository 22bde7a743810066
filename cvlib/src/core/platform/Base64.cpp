/*
 * Decodes base64 text in groups of four characters through a 256-entry lookup table built at
 * compile time.
 */
#include "core/platform/Base64.h"

#include <array>

namespace TS50
{

namespace
{

// Every byte value has an entry, so no input byte can index outside the table.
constexpr std::array<uint8_t, 256> MakeDecodeTable()
{
    // Zero-initialised, so every byte outside the alphabet, "=" included, decodes as 0.
    std::array<uint8_t, 256> table{};
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint8_t i = 0; i < 64; ++i)
        table[uint8_t(alphabet[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

} // namespace

int Base64DecodedSize(int n)
{
    if (n <= 0)
        return 0;
    // Example: n = 5 gives (5 + 3) / 4 * 3 = 6 bytes of room.
    return (n + 3) / 4 * 3;
}

int Base64Decode(uint8_t* out, const char* text, int n)
{
    if (!out || !text || n <= 0)
        return 0;
    int written = 0;
    for (int group = 0; group < n; group += 4)
    {
        uint8_t chars[4];
        for (int i = 0; i < 4; ++i)
            chars[i] = group + i < n ? uint8_t(text[group + i]) : uint8_t('=');
        // The four 6-bit values are packed into a 24-bit number, the first character in the
        // highest bits.
        const uint32_t bits = uint32_t(kDecode[chars[0]]) << 18 |
                              uint32_t(kDecode[chars[1]]) << 12 | uint32_t(kDecode[chars[2]]) << 6 |
                              uint32_t(kDecode[chars[3]]);
        // A group ending in one "=" yields 2 bytes, and one ending in two yields 1.
        const int count = 3 - (chars[2] == '=') - (chars[3] == '=');
        for (int i = 0; i < count; ++i)
            out[written++] = uint8_t(bits >> (16 - 8 * i));
    }
    return written;
}

} // namespace TS50
