#pragma once

// The game's one shared random generator. Every random choice of the game (player ids,
// incidental sounds, hint order, shuffles, scrambles) draws from it, so a run seeded alike
// plays alike; the engine's own generator is separate.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace TS50
{

// 0 until the start-up seeds it (kxIPlatform::SeedRandom).
extern uint32_t gRandomSeed;

// x = x * 214013 + 2531011 (mod 2^32); answers x ^ (x >> 16). A choice among n takes it mod n.
uint32_t NextRandom();

// Walks i = 1 .. n-1 and swaps element i with element NextRandom() mod (i + 1).
template <class T> void RandomShuffle(std::vector<T>& items)
{
    for (size_t i = 1; i < items.size(); ++i)
        std::swap(items[i], items[NextRandom() % (i + 1)]);
}

} // namespace TS50
