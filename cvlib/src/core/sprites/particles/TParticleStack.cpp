#include "core/sprites/particles/TParticleStack.h"

#include <climits>
#include <cmath>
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

bool ParticleStackPush(TParticleContext& context, const float* values, uint8_t n)
{
    TParticleStack& stack = *context.stack;
    const int depth = context.depth;
    if (depth >= context.capacity || depth >= kParticleStackSlots ||
        stack.offsets[depth] + n > stack.floats)
        return false;
    stack.sizes[depth] = n;
    stack.offsets[depth + 1] = stack.offsets[depth] + n;
    std::memmove(stack.data + stack.offsets[depth], values, n * sizeof(float));
    stack.count = depth + 1;
    context.depth = uint8_t(depth + 1);
    context.top = context.depth;
    return true;
}

bool ParticleContextPopArgs(TParticleContext& context, uint8_t n)
{
    if (context.top < n)
        return false;
    context.depth = uint8_t(context.top - n);
    context.argCount = n;
    return true;
}

int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= float(INT_MAX))
        return INT_MAX;
    if (value <= float(INT_MIN))
        return INT_MIN;
    return int(value);
}

} // namespace TS50
