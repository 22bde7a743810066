#pragma once

// The far side of the string cipher, for tests only: the engine itself never encrypts data.

#include "core/platform/Base64.h"
#include "core/platform/TBlowfish.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TS50::test
{

inline std::string Base64Encode(const std::vector<uint8_t>& bytes)
{
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t bits = uint32_t(bytes[i]) << 16;
        if (n > 1)
            bits |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2)
            bits |= bytes[i + 2];
        out += alphabet[bits >> 18 & 63];
        out += alphabet[bits >> 12 & 63];
        out += n > 1 ? alphabet[bits >> 6 & 63] : '=';
        out += n > 2 ? alphabet[bits & 63] : '=';
    }
    return out;
}

// The plain bytes followed by n padding bytes of value n (1 to 8), to whole blocks.
inline std::vector<uint8_t> PadToBlocks(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const size_t pad = 8 - bytes.size() % 8;
    bytes.insert(bytes.end(), pad, uint8_t(pad));
    return bytes;
}

// Encrypts whole 8-byte blocks in ECB mode under a base64 key text, as the cipher keys itself,
// and returns the base64 text.
inline std::string EncryptForTest(const std::string& keyText, const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> key(size_t(Base64DecodedSize(int(keyText.size()))), 0);
    Base64Decode(key.data(), keyText.data(), int(keyText.size()));
    TBlowfish fish;
    fish.SetKey(key.data(), int(key.size()));
    std::vector<uint8_t> out(blocks);
    for (size_t at = 0; at + 8 <= out.size(); at += 8)
    {
        uint32_t l = uint32_t(out[at]) << 24 | uint32_t(out[at + 1]) << 16 |
                     uint32_t(out[at + 2]) << 8 | out[at + 3];
        uint32_t r = uint32_t(out[at + 4]) << 24 | uint32_t(out[at + 5]) << 16 |
                     uint32_t(out[at + 6]) << 8 | out[at + 7];
        fish.EncryptBlock(l, r);
        for (int i = 0; i < 4; ++i)
        {
            out[at + i] = uint8_t(l >> (24 - 8 * i));
            out[at + 4 + i] = uint8_t(r >> (24 - 8 * i));
        }
    }
    return Base64Encode(out);
}

} // namespace TS50::test
