#pragma once

// The expression classes of particle programs: constants and member reads, the operators
// that Lua's metamethods build, and the f-functions. Each object is one compiled statement
// (its per-statement state, such as a cycle counter, is shared by every particle).

#include "core/platform/TVec.h"
#include "core/sprites/particles/TParticleFunction.h"

namespace TS50
{

// Every expression class answers its own id and name, and the base's id.
#define CV_PARTICLE_FUNCTION_KIND(Class)                                                           \
    static TClassId ClassId()                                                                      \
    {                                                                                              \
        return reinterpret_cast<TClassId>(&Class::ClassId);                                        \
    }                                                                                              \
    const char* GetClassName() const override                                                      \
    {                                                                                              \
        return #Class;                                                                             \
    }                                                                                              \
    bool IsKindOf(TClassId id) const override                                                      \
    {                                                                                              \
        return id == ClassId() || TParticleFunction::IsKindOf(id);                                 \
    }

// A constant of 1 to 4 floats.
template <int N> class FPush : public TParticleFunction
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&FPush::ClassId); }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TParticleFunction::IsKindOf(id);
    }
    explicit FPush(const float* values)
    {
        for (int i = 0; i < N; ++i)
            mValues[i] = values[i];
    }
    uint8_t GetResultSize(uint8_t, const uint8_t*) const override { return N; }
    bool Evaluate(TParticleStack&, TParticleContext& context) override
    {
        return ParticleStackPush(context, mValues, N);
    }
    const float* GetValues() const { return mValues; }

private:
    float mValues[N];
};

// Reads a member of the particle, or runs the engine function registered under a negative base.
class FGetParticleParam : public TParticleFunction
{
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&FGetParticleParam::ClassId); }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TParticleFunction::IsKindOf(id);
    }
    FGetParticleParam(int16_t base, uint8_t size) : mBase(base), mSize(size) {}
    uint8_t GetResultSize(uint8_t, const uint8_t*) const override { return mSize; }
    bool Evaluate(TParticleStack& members, TParticleContext& context) override;
    int GetBase() const { return mBase; }
    int GetSize() const { return mSize; }

private:
    int16_t mBase;
    uint8_t mSize;
};

// The compile-time size of a result is a constant (CV_DECLARE_PARTICLE_FUNCTION) or the size
// of one of the arguments (CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY).
#define CV_DECLARE_PARTICLE_FUNCTION_WITH_SIZE(Class, sizeExpression)                              \
    class Class : public TParticleFunction                                                         \
    {                                                                                              \
    public:                                                                                        \
        CV_PARTICLE_FUNCTION_KIND(Class)                                                           \
        uint8_t GetResultSize(uint8_t argCount, const uint8_t* argSizes) const override            \
        {                                                                                          \
            (void)argCount;                                                                        \
            (void)argSizes;                                                                        \
            return sizeExpression;                                                                 \
        }                                                                                          \
        bool Evaluate(TParticleStack& members, TParticleContext& context) override;                \
    };
#define CV_DECLARE_PARTICLE_FUNCTION(Class, size)                                                  \
    CV_DECLARE_PARTICLE_FUNCTION_WITH_SIZE(Class, size)
#define CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(Class, arg)                                          \
    CV_DECLARE_PARTICLE_FUNCTION_WITH_SIZE(Class, (arg < argCount && argSizes ? argSizes[arg] : 0))

// Operators.
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FAdd, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FSub, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FMul, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FDiv, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FUnm, 0)
CV_DECLARE_PARTICLE_FUNCTION(FLt, 1)
CV_DECLARE_PARTICLE_FUNCTION(FLe, 1)
CV_DECLARE_PARTICLE_FUNCTION(FVIndex, 1)
CV_DECLARE_PARTICLE_FUNCTION(FIndex, 1)
CV_DECLARE_PARTICLE_FUNCTION(FNewIndex, 1)
CV_DECLARE_PARTICLE_FUNCTION(FAssign, 0)

// f-functions.
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FTimeScale, 0)
CV_DECLARE_PARTICLE_FUNCTION(FAge, 1)
CV_DECLARE_PARTICLE_FUNCTION(FExpire, 1)
CV_DECLARE_PARTICLE_FUNCTION(FVec, 1)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FHSL, 0)
CV_DECLARE_PARTICLE_FUNCTION(FAlpha, 4)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FFade, 1)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FRange, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FPick, 0)
CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY(FSelect, 0)
CV_DECLARE_PARTICLE_FUNCTION(FDistance, 1)
CV_DECLARE_PARTICLE_FUNCTION(F2dRadius, 2)
CV_DECLARE_PARTICLE_FUNCTION(F2dRotation, 2)
CV_DECLARE_PARTICLE_FUNCTION(FDebug, 0)

#undef CV_DECLARE_PARTICLE_FUNCTION_SIZED_BY
#undef CV_DECLARE_PARTICLE_FUNCTION
#undef CV_DECLARE_PARTICLE_FUNCTION_WITH_SIZE

// Walks from a to b in n evaluations, then starts again.
class FOpenCycle : public TParticleFunction
{
public:
    CV_PARTICLE_FUNCTION_KIND(FOpenCycle)
    uint8_t GetResultSize(uint8_t, const uint8_t*) const override { return 1; }
    bool Evaluate(TParticleStack& members, TParticleContext& context) override;

protected:
    // The fraction of the way for the current step, or false when n does not allow a cycle.
    virtual bool Fraction(int n, float& f) const;
    unsigned mCounter = 0;
};

// The same, reaching b on its last step.
class FClosedCycle : public FOpenCycle
{
public:
    CV_PARTICLE_FUNCTION_KIND(FClosedCycle)

protected:
    bool Fraction(int n, float& f) const override;
};

} // namespace TS50
