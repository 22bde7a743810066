#pragma once

// A compiled particle program lowered to run over a batch of particles at a time. The stack
// machine dispatches every statement once per particle and checks every push; here each
// statement becomes a loop over the batch (statement-major within the batch, so each
// particle still runs its statements in order), and the value stack becomes one row of
// floats per stack float, a float per particle of the batch. Every slot's size and place,
// every member range and every constant index is fixed when the program is lowered, so the
// loops carry no checks.
//
// Only programs whose results cannot depend on the order particles run in are lowered: no
// cycles, debug output or engine functions. Random numbers are drawn before a batch runs,
// particle by particle and in statement order, so each particle gets the numbers it would
// get one by one. Nor is a program with a statement that could fail lowered: the stack
// machine runs it and fails that statement as before.

#include "core/sprites/particles/TParticleFunction.h"
#include "core/sprites/particles/TParticleStack.h"

#include <cstdint>
#include <vector>

namespace TS50
{

class TParticleBatchProgram
{
public:
    // Particles per batch: the rows of a program's stack stay in the first-level cache.
    static constexpr int kBatch = 64;

    // Lowers program for blocks of floats floats, unless that was done already (generation
    // changes whenever the program does). True when the batch path can run the program.
    bool Prepare(const std::vector<TParticleOp>& program, unsigned generation, int floats);
    // Runs the prepared program over count blocks (1 to kBatch). members and context are set
    // up as for the stack machine (step time, particle floats, system); alive[i] is cleared
    // for particles that expired.
    void Run(float* const* blocks, int count, TParticleStack& members,
             const TParticleContext& context, bool* alive);

private:
    enum class TCode : uint8_t
    {
        kLoad,  // rows dst.. = block floats from base
        kStore, // block floats from base = rows a..
        kCopy,
        kAdd,
        kSub,
        kMul, // by the scalar row b
        kDiv,
        kUnm, // b unused
        kLt,
        kLe,
        kExpire,
        kRange,  // a + (b - a) x the drawn rows c..
        kRadius, // a circle's point of radius a at the angle of the drawn row c
        kPick,   // the argument (of n floats, from row a) that the drawn row c names
        kCall,   // a function run lane by lane on a small value stack
    };
    struct TOp
    {
        TCode code;
        uint8_t n = 0; // floats per lane
        int dst = 0;   // row, or the member base of a load
        int a = 0;     // row, or the member base of a store
        int b = 0;     // row, or the call's index
        int c = 0;     // row
    };
    // Random numbers a statement takes for each particle: count uniform numbers, or the
    // index of one of count arguments.
    struct TDraw
    {
        bool pick = false;
        int count = 0;
        int row = 0;
    };
    // A function without shared state that has no loop of its own.
    struct TCall
    {
        TParticleFunction* fn = nullptr;
        int argCount = 0;
        int argSizes = 0; // index of the sizes in mCallSizes
        int argFloats = 0;
        int resultSize = 0;
    };
    // A value during lowering: a stack slot, or a constant not yet given a row.
    struct TEntry;
    class TLowering;
    friend class TLowering;

    float* Row(int row) { return mRows.data() + size_t(row) * kBatch; }
    // out = fn(a, b) row by row over op.n rows; a scalar b is its one row for every row of a.
    template <typename Fn> void Componentwise(const TOp& op, int count, bool scalarB, Fn fn);
    bool Lower(const std::vector<TParticleOp>& program, int stackRowBase, int& rowsUsed);
    void Draw(int count);
    void RunRandom(const TOp& op, int count);
    void RunCall(const TOp& op, float* const* blocks, int count, TParticleStack& members,
                 const TParticleContext& context);

    bool mPrepared = false;
    bool mUsable = false;
    unsigned mGeneration = 0;
    int mFloats = 0;
    std::vector<TOp> mOps;
    std::vector<TCall> mCalls;
    std::vector<uint8_t> mCallSizes;
    std::vector<TDraw> mDraws;
    // Rows of the step's time in milliseconds and in seconds, refilled when the step changes.
    int mAgeRow = -1;
    int mScaleRow = -1;
    unsigned mFilledStepTime = ~0u;
    std::vector<float> mRows;
    TParticleValueStack mCallStack;
};

} // namespace TS50
