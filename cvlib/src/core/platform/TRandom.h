#pragma once

#include <cstdint>

namespace TS50
{

// The engine's random generator: the 32-bit Mersenne Twister (MT19937). Not thread-safe; each
// instance belongs to one thread.
class TRandom
{
public:
    static constexpr int kStateWords = 624;

    // Seeded from the engine's fixed default seed words.
    TRandom();

    void Seed(uint32_t seed);
    void SeedArray(const uint32_t* words, int count);

    uint32_t NextUInt32();
    // 53 random bits in [0, 1): 27 bits of the first draw, then 26 of the second.
    double NextDouble();
    // In [0, 1): the factor sits just below 2^-32 so the largest draw still rounds below 1.
    float NextFloat();
    // a + the fraction times (b - a + 1), truncated; the span is computed in floating point.
    int Range(int a, int b);

private:
    void Generate();

    uint32_t mState[kStateWords];
    int mIndex = kStateWords;
};

} // namespace TS50
