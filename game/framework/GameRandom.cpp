#include "game/framework/GameRandom.h"

namespace TS50
{

uint32_t gRandomSeed = 0;

uint32_t NextRandom()
{
    gRandomSeed = gRandomSeed * 214013u + 2531011u;
    return gRandomSeed ^ (gRandomSeed >> 16);
}

uint32_t HashString65599(std::string_view text)
{
    uint32_t h = 0;
    for (const char c : text)
        h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h ^ (h >> 16);
}

} // namespace TS50
