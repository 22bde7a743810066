// Member reads and the operators that Lua's metamethods build.

#include "core/sprites/particles/ParticleFunctions.h"
#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TLuaParticleSystem.h"

namespace TS50
{

namespace
{

// a op b component-wise over a's size; b must cover a.
template <typename Op> bool Componentwise(TParticleContext& context, Op op)
{
    // Both arguments are needed, and b may be longer than a but not shorter. The result takes a's
    // size, matching the SIZED_BY(0) declaration, so a 3-float a added to a 4-float b gives 3
    // floats.
    if (context.argCount != 2 || context.ArgSize(1) < context.ArgSize(0))
        return false;
    const int n = context.ArgSize(0);
    const float* a = context.Arg(0);
    const float* b = context.Arg(1);
    float result[256];
    for (int i = 0; i < n; ++i)
        result[i] = op(a[i], b[i]);
    return ParticleStackPush(context, result, uint8_t(n));
}

// a op b[0] for every component of a.
template <typename Op> bool ByScalar(TParticleContext& context, Op op)
{
    // The second argument must be exactly one float. {2, 4} / {2} gives {1, 2}, while a vector on
    // the right makes the call fail.
    if (context.argCount != 2 || context.ArgSize(1) != 1)
        return false;
    const int n = context.ArgSize(0);
    const float* a = context.Arg(0);
    const float b = context.Arg(1)[0];
    float result[256];
    for (int i = 0; i < n; ++i)
        result[i] = op(a[i], b);
    return ParticleStackPush(context, result, uint8_t(n));
}

template <typename Op> bool Compare(TParticleContext& context, Op op)
{
    // Only the first component of each argument is compared, and the result is a single 1 or 0.
    if (context.argCount != 2 || context.ArgSize(0) < 1 || context.ArgSize(1) < 1)
        return false;
    const float result = op(context.Arg(0)[0], context.Arg(1)[0]) ? 1.0f : 0.0f;
    return ParticleStackPush(context, &result, 1);
}

void ReportIndex(const TParticleFunction& fn, TParticleContext& context, const TString& message)
{
    // The failure carries this statement's source line, and the system's source name when one is
    // bound, else an empty name.
    gFailureReporter->Report(message, fn.sourceLine,
                             context.system ? context.system->GetSourceName() : TString());
}

} // namespace

bool FGetParticleParam::Evaluate(TParticleStack& members, TParticleContext& context)
{
    // A non-negative base reads mSize floats starting at that offset in the particle block. A
    // negative base picks registered function -mBase - 1, so base -1 is function 0.
    if (mBase >= 0)
    {
        // A member of another system (scripts sharing one state) may lie beyond this block.
        if (mBase + mSize > members.floats)
            return false;
        return ParticleStackPush(context, members.data + mBase, mSize);
    }
    TParticleFunction* fn =
        context.system ? context.system->GetRegisteredFunction(-mBase - 1) : nullptr;
    // Fails with no system or no such function. Otherwise that function evaluates against the same
    // members and context, and its result becomes this read's result.
    return fn && fn->Evaluate(members, context);
}

bool FAdd::Evaluate(TParticleStack&, TParticleContext& context)
{
    return Componentwise(context, [](float a, float b) { return a + b; });
}

bool FSub::Evaluate(TParticleStack&, TParticleContext& context)
{
    return Componentwise(context, [](float a, float b) { return a - b; });
}

bool FMul::Evaluate(TParticleStack&, TParticleContext& context)
{
    return ByScalar(context, [](float a, float b) { return a * b; });
}

bool FDiv::Evaluate(TParticleStack&, TParticleContext& context)
{
    return ByScalar(context, [](float a, float b) { return a / b; });
}

bool FUnm::Evaluate(TParticleStack&, TParticleContext& context)
{
    // Negates every component of its single argument, keeping its size.
    if (context.argCount != 1)
        return false;
    const int n = context.ArgSize(0);
    const float* a = context.Arg(0);
    float result[256];
    for (int i = 0; i < n; ++i)
        result[i] = -a[i];
    return ParticleStackPush(context, result, uint8_t(n));
}

bool FLt::Evaluate(TParticleStack&, TParticleContext& context)
{
    return Compare(context, [](float a, float b) { return a < b; });
}

bool FLe::Evaluate(TParticleStack&, TParticleContext& context)
{
    return Compare(context, [](float a, float b) { return a <= b; });
}

bool FVIndex::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount != 2 || context.ArgSize(1) < 1)
        return false;
    // Lua indexes from 1, so an index of 1 reads component 0. Anything outside the vector fails
    // rather than clamping.
    const int i = TruncateToInt(context.Arg(1)[0]) - 1;
    if (i < 0 || i >= context.ArgSize(0))
        return false;
    const float value = context.Arg(0)[i];
    return ParticleStackPush(context, &value, 1);
}

bool FIndex::Evaluate(TParticleStack& members, TParticleContext& context)
{
    if (context.argCount != 2 || context.ArgSize(0) < 1 || context.ArgSize(1) < 1)
        return false;
    const int base = TruncateToInt(context.Arg(0)[0]);
    const int k = TruncateToInt(context.Arg(1)[0]);
    const int i = k - 1;
    if (base >= 0)
    {
        // Only the low 8 bits of the base are used as the member's offset, and the element read
        // must lie inside the particle block.
        const int j = (base & 0xFF) + i;
        if (j < 0 || j >= members.floats)
        {
            ReportIndex(*this, context, TString::Format("Out of range parameter index [%d]", k));
            return false;
        }
        const float value = members.data[j];
        return ParticleStackPush(context, &value, 1);
    }
    TParticleFunction* fn =
        context.system ? context.system->GetRegisteredFunction(-base - 1) : nullptr;
    if (!fn)
        return false;
    // A function's bound is its compile-time result size, asked with no arguments.
    if (i < 0 || i >= fn->GetResultSize(0, nullptr))
    {
        ReportIndex(*this, context,
                    TString::Format("Out of range parameter index [%d] when indexing %s", k,
                                    fn->name.CStr()));
        return false;
    }
    // Top is reset so the function's result lands in slot depth. Component i is read from it, or 0
    // if the function failed or produced fewer floats. Depth and top are then restored so the
    // pushed value replaces that result.
    const uint8_t depth = context.depth;
    context.top = depth;
    const bool ran = fn->Evaluate(members, context);
    TParticleStack& stack = *context.stack;
    const float value = ran && i < stack.sizes[depth] ? stack.data[stack.offsets[depth] + i] : 0.0f;
    context.depth = depth;
    context.top = depth;
    return ParticleStackPush(context, &value, 1);
}

bool FNewIndex::Evaluate(TParticleStack& members, TParticleContext& context)
{
    if (context.argCount != 3 || context.ArgSize(0) < 1 || context.ArgSize(1) < 1 ||
        context.ArgSize(2) < 1)
        return false;
    const int base = TruncateToInt(context.Arg(0)[0]);
    const int i = TruncateToInt(context.Arg(1)[0]) - 1;
    // Unlike a read, the base is not masked and a negative base fails. The write must fall within
    // the block from base onward.
    if (base < 0 || i < 0 || i >= members.floats - base)
        return false;
    const float value = context.Arg(2)[0];
    members.data[base + i] = value;
    // The written value is pushed so the assignment expression also yields it.
    return ParticleStackPush(context, &value, 1);
}

bool FAssign::Evaluate(TParticleStack& members, TParticleContext& context)
{
    // Of the three arguments only the value (0) and the base (1) are used. All of the value's
    // floats are copied from base, they must fit in the block, and nothing is pushed, matching the
    // result size of 0.
    if (context.argCount != 3 || context.ArgSize(1) < 1)
        return false;
    const int base = TruncateToInt(context.Arg(1)[0]);
    const int n = context.ArgSize(0);
    if (base < 0 || n > members.floats - base)
        return false;
    const float* value = context.Arg(0);
    float* out = members.data + base;
    for (int i = 0; i < n; ++i)
        out[i] = value[i];
    return true;
}

} // namespace TS50
