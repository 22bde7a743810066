/*
 * Implements a 16-round Feistel block cipher on 64-bit blocks held as two 32-bit halves. Both the
 * constructor and SetKey start from the fixed tables kInitialP and kInitialS. SetKey then mixes
 * the key into the 18 round words and re-encrypts to replace every table entry. DecryptBuffer runs
 * the input through DecryptBlock in 8-byte big-endian blocks and strips trailing padding.
 */
#include "core/platform/TBlowfish.h"

#include <cstring>
#include <utility>

namespace TS50
{

namespace
{

uint32_t ReadBigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void WriteBigEndian(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

TBlowfish::TBlowfish()
{
    std::memcpy(mP, kInitialP, sizeof mP);
    std::memcpy(mS, kInitialS, sizeof mS);
}

uint32_t TBlowfish::F(uint32_t x) const
{
    return ((mS[0][x >> 24] + mS[1][(x >> 16) & 255]) ^ mS[2][(x >> 8) & 255]) + mS[3][x & 255];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    for (int i = 0; i < 16; ++i)
    {
        l ^= mP[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= mP[16];
    l ^= mP[17];
    left = l;
    right = r;
}

void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    uint32_t l = left;
    uint32_t r = right;
    // These are the rounds of EncryptBlock with the round words taken in reverse, 17 down to 2,
    // then 1 and 0 at the end.
    for (int i = 17; i > 1; --i)
    {
        l ^= mP[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= mP[1];
    l ^= mP[0];
    left = l;
    right = r;
}

void TBlowfish::SetKey(const uint8_t* key, int length)
{
    std::memcpy(mP, kInitialP, sizeof mP);
    std::memcpy(mS, kInitialS, sizeof mS);
    if (key && length > 0)
    {
        int k = 0;
        for (uint32_t& p : mP)
        {
            uint32_t word = 0;
            for (int b = 0; b < 4; ++b)
            {
                // Key bytes repeat cyclically: a 3-byte key k0 k1 k2 yields the words k0k1k2k0,
                // k1k2k0k1, and so on.
                word = word << 8 | key[k];
                k = (k + 1) % length;
            }
            p ^= word;
        }
    }
    uint32_t l = 0;
    uint32_t r = 0;
    // Each encryption chains on the previous output, and the tables change as they are filled, so
    // the order of filling is part of the schedule.
    for (int i = 0; i < 18; i += 2)
    {
        EncryptBlock(l, r);
        mP[i] = l;
        mP[i + 1] = r;
    }
    for (auto& box : mS)
    {
        for (int i = 0; i < 256; i += 2)
        {
            EncryptBlock(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

std::vector<uint8_t> TBlowfish::DecryptBuffer(const uint8_t* data, int length) const
{
    if (!data || length <= 0)
        return {};
    std::vector<uint8_t> block((size_t(length) + 7) / 8 * 8, 0);
    std::memcpy(block.data(), data, size_t(length));
    for (size_t at = 0; at < block.size(); at += 8)
    {
        uint32_t l = ReadBigEndian(&block[at]);
        uint32_t r = ReadBigEndian(&block[at + 4]);
        DecryptBlock(l, r);
        WriteBigEndian(l, &block[at]);
        WriteBigEndian(r, &block[at + 4]);
    }
    // The last byte is read as signed. A value of 3 drops three bytes, while a byte above 127
    // becomes negative, pushes outLength past length and leaves nothing.
    const int padding = int8_t(block[size_t(length) - 1]);
    int outLength = length - padding;
    if (outLength < 0 || outLength > length)
        outLength = 0;
    block.resize(size_t(outLength));
    return block;
}

} // namespace TS50
