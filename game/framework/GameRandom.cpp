/*
 * Steps the shared seed linearly; the answer folds its high bits down.
 */
#include "game/framework/GameRandom.h"

namespace TS50
{

uint32_t gRandomSeed = 0;

uint32_t NextRandom()
{
    gRandomSeed = gRandomSeed * 214013u + 2531011u;
    return gRandomSeed ^ (gRandomSeed >> 16);
}

} // namespace TS50
