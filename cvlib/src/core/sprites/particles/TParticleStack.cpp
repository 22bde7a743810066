/*
 * Points the embedded stack at this struct's own arrays, with every slot counted in use and all
 * sizes zero.
 */
#include "core/sprites/particles/TParticleStack.h"

#include <cstring>

namespace TS50
{

TParticleValueStack::TParticleValueStack()
{
    stack.data = data;
    stack.sizes = sizes;
    stack.count = kParticleStackSlots;
    stack.capacity = kParticleStackSlots;
    stack.floats = kParticleStackFloats;
    std::memset(sizes, 0, sizeof sizes);
}

} // namespace TS50
