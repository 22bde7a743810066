// The f-functions of the particle language.

#include "core/platform/TColor.h"
#include "core/platform/TRandom.h"
#include "core/sprites/particles/ParticleFunctions.h"
#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TLuaParticleSystem.h"

#include <cmath>
#include <numbers>

namespace TS50
{

namespace
{

// True only when the argument exists and holds exactly one float.
bool IsScalarArg(const TParticleContext& context, int index)
{
    return index < context.argCount && context.ArgSize(index) == 1;
}

} // namespace

bool FTimeScale::Evaluate(TParticleStack& members, TParticleContext& context)
{
    if (context.argCount != 1)
        return false;
    const int n = context.ArgSize(0);
    const float* v = context.Arg(0);
    // Step time is in milliseconds: a 16 ms step scales a value of 5 to 0.08.
    const float scale = float(members.stepTime) / 1000.0f;
    float result[256];
    for (int i = 0; i < n; ++i)
        result[i] = v[i] * scale;
    return ParticleStackPush(context, result, uint8_t(n));
}

bool FAge::Evaluate(TParticleStack& members, TParticleContext& context)
{
    const float age = float(members.stepTime);
    return ParticleStackPush(context, &age, 1);
}

bool FExpire::Evaluate(TParticleStack& members, TParticleContext& context)
{
    if (context.argCount != 1 || context.ArgSize(0) < 1)
        return false;
    // NaN is not 0 either: a broken condition ends the particle rather than keeping it forever.
    const bool expire = !(context.Arg(0)[0] == 0.0f);
    if (expire)
        members.alive = false;
    const float result = expire ? 1.0f : 0.0f;
    return ParticleStackPush(context, &result, 1);
}

bool FVec::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount < 1 || context.argCount > 4)
        return false;
    // The arguments' floats are consecutive, so scalars side by side already form the vector.
    return ParticleStackPush(context, context.Arg(0), context.argCount);
}

bool FHSL::Evaluate(TParticleStack&, TParticleContext& context)
{
    const TString source = context.system ? context.system->GetSourceName() : TString();
    if (context.argCount != 1)
    {
        gFailureReporter->Report(
            TString::Format("fHsl: Wrong number of parameters. Expecting 1, found %d",
                            context.argCount),
            sourceLine, source);
        return false;
    }
    if (context.ArgSize(0) != 4)
    {
        gFailureReporter->Report("fHsl: Parameter not a Color() value", sourceLine, source);
        return false;
    }
    const float* c = context.Arg(0);
    // The Color argument's four components are read as hue, saturation, lightness and alpha.
    const TColor color = TColor::FromHsl(c[0], c[1], c[2], c[3]);
    const float result[4] = {color.r, color.g, color.b, color.a};
    return ParticleStackPush(context, result, 4);
}

bool FAlpha::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount != 2 || context.ArgSize(0) < 3 || context.ArgSize(1) < 1)
        return false;
    const float* c = context.Arg(0);
    // Red, green and blue come from the first argument and alpha from the second's first float;
    // any further components are ignored.
    const float result[4] = {c[0], c[1], c[2], context.Arg(1)[0]};
    return ParticleStackPush(context, result, 4);
}

bool FFade::Evaluate(TParticleStack&, TParticleContext& context)
{
    // Arguments are laid out as t, v0, d1, v1, d2, v2 and so on: each duration leads from the
    // value before it to the value after it.
    const int count = context.argCount;
    if (count < 2 || context.ArgSize(0) < 1)
        return false;
    const int n = context.ArgSize(1);
    // Every value must cover the first one and every duration must be a number.
    for (int i = 2; i < count; ++i)
        if (context.ArgSize(i) < (i % 2 == 0 ? 1 : n))
            return false;
    // Negative (or NaN) times count from the start.
    float t = context.Arg(0)[0];
    if (!(t > 0.0f))
        t = 0.0f;
    int value = 1;
    while (value + 2 < count)
    {
        const float d = context.Arg(value + 1)[0];
        // A zero duration is always passed over, so t / d never divides by zero; for example,
        // fade(1.5, 0, 1, 10, 2, 20) steps past d1 with t = 0.5 left and yields 10 + 10 * 0.5 / 2
        // = 12.5.
        if (t >= d)
        {
            t -= d;
            value += 2;
            continue;
        }
        const float* from = context.Arg(value);
        const float* to = context.Arg(value + 2);
        float result[256];
        for (int i = 0; i < n; ++i)
            result[i] = from[i] + (to[i] - from[i]) * t / d;
        return ParticleStackPush(context, result, uint8_t(n));
    }
    // Once t has outlived every duration, the last value is held; with only t and one value, that
    // value is returned.
    return ParticleStackPush(context, context.Arg(value), uint8_t(n));
}

bool FRange::Evaluate(TParticleStack&, TParticleContext& context)
{
    // Each component gets its own random draw, so the result lies anywhere in the box between a
    // and b.
    if (context.argCount != 2 || context.ArgSize(0) != context.ArgSize(1))
        return false;
    const int n = context.ArgSize(0);
    const float* a = context.Arg(0);
    const float* b = context.Arg(1);
    float result[256];
    for (int i = 0; i < n; ++i)
        result[i] = a[i] + (b[i] - a[i]) * ParticleUniform();
    return ParticleStackPush(context, result, uint8_t(n));
}

bool FPick::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount == 0)
        return false;
    int index = int(ParticleRandom().NextDouble() * context.argCount);
    // Clamping keeps the index below argCount even if the draw reaches 1.
    index = std::min(index, context.argCount - 1);
    return ParticleStackPush(context, context.Arg(index), uint8_t(context.ArgSize(index)));
}

bool FSelect::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount < 2 || context.ArgSize(0) < 1)
        return false;
    // The first argument picks among the others, counting from zero: select(1, a, b) yields b; an
    // index out of range fails.
    const int index = TruncateToInt(context.Arg(0)[0]);
    if (index < 0 || index >= context.argCount - 1)
        return false;
    return ParticleStackPush(context, context.Arg(index + 1), uint8_t(context.ArgSize(index + 1)));
}

bool FOpenCycle::Fraction(int n, float& f) const
{
    if (n <= 0)
        return false;
    // The fraction never reaches 1: with n = 4, it steps through 0, 0.25, 0.5 and 0.75.
    f = float(mCounter) / float(n);
    return true;
}

bool FOpenCycle::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount != 3 || context.ArgSize(0) < 1 || context.ArgSize(1) < 1 ||
        context.ArgSize(2) < 1)
        return false;
    const int n = TruncateToInt(context.Arg(2)[0]);
    float f = 0.0f;
    if (!Fraction(n, f))
        return false;
    const float a = context.Arg(0)[0];
    const float b = context.Arg(1)[0];
    const float result = a + (b - a) * f;
    // The counter lives in this function object, so successive evaluations step through the cycle
    // and wrap once it reaches n.
    ++mCounter;
    if (mCounter >= unsigned(n))
        mCounter = 0;
    return ParticleStackPush(context, &result, 1);
}

bool FClosedCycle::Fraction(int n, float& f) const
{
    if (n <= 1)
        return false;
    // Both ends are reached: for counters 0 to 3 with n = 4, it gives 0, 1/3, 2/3 and 1.
    f = float(mCounter) / float(n - 1);
    return true;
}

bool FDistance::Evaluate(TParticleStack&, TParticleContext& context)
{
    // The second point may be longer; only as many components as the first point has are compared.
    if (context.argCount != 2 || context.ArgSize(1) < context.ArgSize(0))
        return false;
    const float* a = context.Arg(0);
    const float* b = context.Arg(1);
    float sum = 0.0f;
    for (int i = 0; i < context.ArgSize(0); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    const float result = std::sqrt(sum);
    return ParticleStackPush(context, &result, 1);
}

bool F2dRadius::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount < 1 || context.argCount > 2 || !IsScalarArg(context, 0) ||
        (context.argCount == 2 && context.ArgSize(1) != 2))
        return false;
    const float r = context.Arg(0)[0];
    // Gives a point on the circle of radius r at a uniformly random angle.
    const float angle = 2.0f * std::numbers::pi_v<float> * ParticleUniform();
    const float result[2] = {std::cos(angle) * r, std::sin(angle) * r};
    return ParticleStackPush(context, result, 2);
}

bool F2dRotation::Evaluate(TParticleStack&, TParticleContext& context)
{
    if (context.argCount != 1 || !IsScalarArg(context, 0))
        return false;
    // The angle is in radians; the result is the unit vector pointing that way.
    const float a = context.Arg(0)[0];
    const float result[2] = {std::cos(a), std::sin(a)};
    return ParticleStackPush(context, result, 2);
}

bool FDebug::Evaluate(TParticleStack&, TParticleContext& context)
{
    // Each argument's floats are printed inside parentheses; nothing is pushed, yet the call
    // reports success.
    TString text;
    for (int i = 0; i < context.argCount; ++i)
    {
        text += "(";
        const float* values = context.Arg(i);
        for (int j = 0; j < context.ArgSize(i); ++j)
            text += TString::Format(j == 0 ? "%f" : ",%f", double(values[j]));
        text += ") ";
    }
    gFailureReporter->Message(TString::Format("Particle Values: %s", text.CStr()));
    return true;
}

} // namespace TS50
