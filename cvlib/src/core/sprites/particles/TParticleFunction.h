#pragma once

// One operation of a compiled particle program, and the compiled statement that holds it.
// Programs are flat lists of statements in post order: a statement's arguments are the
// statements before it, already evaluated onto the value stack.

#include "core/platform/ClassId.h"
#include "core/platform/TString.h"
#include "core/sprites/particles/TParticleStack.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TRandom;

class TParticleFunction
{
public:
    static TClassId ClassId();

    TParticleFunction() = default;
    TParticleFunction(const TParticleFunction&) = delete;
    TParticleFunction& operator=(const TParticleFunction&) = delete;
    virtual ~TParticleFunction() = default;

    virtual const char* GetClassName() const { return "TParticleFunction"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }

    // The floats the function yields, as known when compiling.
    virtual uint8_t GetResultSize(uint8_t argCount, const uint8_t* argSizes) const = 0;
    // Reads its arguments from the context's window and pushes its result; false fails the
    // statement (the particle's remaining statements are skipped for this run).
    virtual bool Evaluate(TParticleStack& members, TParticleContext& context) = 0;

    TString name;
    // Where the statement came from, for reports: the effect's line, 0 when unknown.
    int sourceLine = 0;
};

using TParticleFunctionFactory = std::shared_ptr<TParticleFunction> (*)();

// One compiled statement. Up to three argument sizes live inside the record; more live in
// the system's size pool.
struct TParticleOp
{
    std::shared_ptr<TParticleFunction> fn;
    const uint8_t* pooledSizes = nullptr;
    uint8_t inlineSizes[3] = {};
    uint8_t argCount = 0;
    // The compile-time size of the result; 0 for statements that push nothing.
    uint8_t resultSize = 0;

    const uint8_t* ArgSizes() const { return argCount < 4 ? inlineSizes : pooledSizes; }
};

// The random generator every particle system shares (made by the first live system).
TRandom& ParticleRandom();
// A uniform number from 0 up to 1 with 32 random bits.
float ParticleUniform();

} // namespace TS50
