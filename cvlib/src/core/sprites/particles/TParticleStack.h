#pragma once

// The evaluation machine that compiled particle programs run on: a stack of slots of floats.
// Every statement pops its arguments (they stay readable) and pushes its result over them.
// The stacks are fixed-size and live on the C++ stack for one program run, so running a
// program allocates nothing. Every push is bounded, so no statement can write past them.

#include <cstdint>
#include <cstring>

namespace TS50
{

class TLuaParticleSystem;

constexpr int kParticleStackSlots = 255;
constexpr int kParticleStackFloats = 1016;

struct TParticleStack
{
    float* data = nullptr;
    uint8_t* sizes = nullptr;
    // offsets[i + 1] = offsets[i] + sizes[i]
    int offsets[kParticleStackSlots + 1] = {};
    int count = 0;
    int capacity = 0;
    // The floats data holds: bounds every read and write through this stack.
    int floats = 0;
    // Milliseconds of the current step (0 while the init program runs).
    unsigned stepTime = 0;
    bool alive = true;
};

// The argument window of the running statement over the value stack.
struct TParticleContext
{
    TLuaParticleSystem* system = nullptr;
    TParticleStack* stack = nullptr;
    uint8_t depth = 0;
    uint8_t top = 0;
    int capacity = kParticleStackSlots;
    uint8_t argCount = 0;

    const float* Arg(int i) const { return stack->data + stack->offsets[depth + i]; }
    int ArgSize(int i) const { return stack->sizes[depth + i]; }
};

// A value stack with its own storage, ready for a program run.
struct TParticleValueStack
{
    TParticleValueStack();

    TParticleStack stack;
    float data[kParticleStackFloats];
    uint8_t sizes[kParticleStackSlots];
};

// Pushes n floats at depth; false (nothing written) when the slot or the floats would not fit.
// values may overlap the slot (a result that is one of the arguments). Inline: every
// statement of every particle pushes.
inline bool ParticleStackPush(TParticleContext& context, const float* values, uint8_t n)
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

// Makes the top n slots the arguments; false when fewer than n slots are in use, so a
// statement whose argument was never compiled cannot read below the stack.
inline bool ParticleContextPopArgs(TParticleContext& context, uint8_t n)
{
    if (context.top < n)
        return false;
    context.depth = uint8_t(context.top - n);
    context.argCount = n;
    return true;
}

// A float truncated towards zero into an int, saturating instead of overflowing (NaN gives 0).
inline int TruncateToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return int(value);
}

} // namespace TS50
