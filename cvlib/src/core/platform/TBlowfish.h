#pragma once

#include <cstdint>
#include <vector>

namespace TS50
{

// The 64-bit block cipher with 16 rounds, in ECB mode over big-endian 32-bit halves. The engine
// only decrypts data; encryption drives the key schedule (and lets tools produce test data).
class TBlowfish
{
public:
    TBlowfish();

    // The standard key schedule; the key bytes are used cyclically. An empty key leaves the
    // initial state unmixed instead of reading bytes that are not there.
    void SetKey(const uint8_t* key, int length);

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

    // Decrypts every 8-byte block (the input zero-filled up to a whole block) and drops the
    // padding: the last decrypted byte, read as a signed count. A count that does not fit
    // leaves nothing.
    std::vector<uint8_t> DecryptBuffer(const uint8_t* data, int length) const;

    static const uint32_t kInitialP[18];
    static const uint32_t kInitialS[4][256];

private:
    uint32_t F(uint32_t x) const;

    uint32_t mP[18];
    uint32_t mS[4][256];
};

} // namespace TS50
