/*
 * Implements MT19937. Seed and SeedArray fill the 624-word state, and Generate twists the whole
 * state in one pass. NextUInt32 tempers one word per call and twists again once all 624 are used.
 * Both seeding paths set mIndex to kStateWords, so the first draw after seeding twists first, and
 * NextDouble, NextFloat and Range all draw through NextUInt32.
 */
#include "core/platform/TRandom.h"

#include <cmath>

namespace TS50
{

namespace
{

constexpr uint32_t kDefaultSeedWords[] = {0xD4C4CF4B, 0x3E2019A7, 0xE6489797, 0x5746FCB5};
constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DF;
constexpr uint32_t kUpperMask = 0x80000000;
constexpr uint32_t kLowerMask = 0x7FFFFFFF;

} // namespace

TRandom::TRandom()
{
    SeedArray(kDefaultSeedWords, 4);
}

void TRandom::Seed(uint32_t seed)
{
    mState[0] = seed;
    for (int i = 1; i < kStateWords; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + uint32_t(i);
    mIndex = kStateWords;
}

void TRandom::SeedArray(const uint32_t* words, int count)
{
    // Array seeding starts from the fixed single-word seed 19650218, then mixes the words in. A
    // null or empty array leaves just that seed.
    Seed(19650218u);
    if (!words || count <= 0)
        return;
    int i = 1;
    int j = 0;
    // The loop runs max(count, 624) times, so every state word and every input word takes part at
    // least once.
    for (int k = count > kStateWords ? count : kStateWords; k > 0; --k)
    {
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1664525u)) + words[j] +
                    uint32_t(j);
        ++i;
        ++j;
        if (i >= kStateWords)
        {
            // When the index wraps, word 0 takes the last word, so the recurrence keeps a
            // predecessor for word 1.
            mState[0] = mState[kStateWords - 1];
            i = 1;
        }
        if (j >= count)
            j = 0;
    }
    for (int k = kStateWords - 1; k > 0; --k)
    {
        mState[i] =
            (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= kStateWords)
        {
            mState[0] = mState[kStateWords - 1];
            i = 1;
        }
    }
    // Setting the top bit of word 0 keeps the state from being all zero.
    mState[0] = 0x80000000u;
    mIndex = kStateWords;
}

void TRandom::Generate()
{
    for (int k = 0; k < kStateWords; ++k)
    {
        // Combines the top bit of this word with the low 31 bits of the next one.
        const uint32_t y = (mState[k] & kUpperMask) | (mState[(k + 1) % kStateWords] & kLowerMask);
        // The (k + 397) index wraps to words already twisted in this pass.
        mState[k] = mState[(k + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1) ? kMatrixA : 0);
    }
    mIndex = 0;
}

uint32_t TRandom::NextUInt32()
{
    if (mIndex >= kStateWords)
        Generate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double TRandom::NextDouble()
{
    const uint32_t a = NextUInt32() >> 5;
    const uint32_t b = NextUInt32() >> 6;
    // The result is a * 2^26 + b, at most 2^53 - 1, divided by 2^53, so it is never 1.
    return (double(a) * 67108864.0 + double(b)) / 9007199254740992.0;
}

float TRandom::NextFloat()
{
    return float(double(NextUInt32()) * 2.3283063671497593e-10);
}

int TRandom::Range(int a, int b)
{
    const double span = double(b) - double(a) + 1.0;
    // Example: Range(1, 6) has a span of 6, and a fraction of 0.5 gives 1 + 3 = 4. The int64 sum
    // keeps a + offset from overflowing int before the final cast.
    return int(int64_t(a) + int64_t(std::trunc(NextDouble() * span)));
}

} // namespace TS50
