#pragma once

// A compiled particle program lowered to run over a batch of particles at a time. The stack
// machine dispatches every statement once per particle and checks every push; here each
// statement becomes a loop over the batch (statement-major within the batch, so each
// particle still runs its statements in order), and the value stack becomes one row of
// floats per stack float, a float per particle of the batch. Every slot's size and place,
// every member range and every constant index is fixed when the program is lowered, so the
// loops carry no checks.
//
// The members a program loads or stores are copied into rows of their own once per batch
// (four particles by four members at a time, turned from blocks into rows), and copied back
// at the end. Operations read loaded members in their rows; a store copies a value into them
// (or the operation that made the value writes it there), after copying off any loaded value
// still on the stack that the store changes. The arithmetic runs four lanes at a time over
// whole rows. Members the program only loads go back with the bits they came with.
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
    static_assert(kBatch <= 64, "one bit per particle of a batch");

    // Lowers program for blocks of floats floats, unless that was done already (generation
    // changes whenever the program does). True when the batch path can run the program.
    bool Prepare(const std::vector<TParticleOp>& program, unsigned generation, int floats);
    // Runs the prepared program over count blocks (1 to kBatch). members and context are set
    // up as for the stack machine (step time, particle floats, system). Returns the particles
    // that expired: bit i for blocks[i].
    uint64_t Run(float* const* blocks, int count, TParticleStack& members,
                 const TParticleContext& context);

private:
    enum class TCode : uint8_t
    {
        kCopy, // rows dst.. = rows a.. (loads and stores copy to and from the member rows)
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
    float* MemberRow(int member) { return Row(mMemberRowBase + member); }
    // out = fn(a, b) row by row over op.n rows, over lanes rounded up to whole vectors; a
    // scalar b is its one row for every row of a.
    template <typename Fn> void Componentwise(const TOp& op, int lanes, bool scalarB, Fn fn);
    void CopyRows(int dst, int from, int n, int lanes);
    bool Lower(const std::vector<TParticleOp>& program, int stackRowBase, int& rowsUsed);
    // The runs of four members that cover the members the loads and stores touch.
    void CollectMembers(const std::vector<bool>& touched);
    void ReadMembers(float* const* blocks, int count);
    void WriteMembers(float* const* blocks, int count);
    void Draw(int count);
    void RunRandom(const TOp& op, int count);
    void RunCall(const TOp& op, float* const* blocks, int count, TParticleStack& members,
                 const TParticleContext& context);

    bool mPrepared = false;
    bool mUsable = false;
    unsigned mGeneration = 0;
    int mFloats = 0;
    // Rows of the particles' members, after the constants' and before the stack's: member m
    // is row mMemberRowBase + m.
    int mMemberRowBase = 0;
    std::vector<int> mQuads;  // first members of the runs of four copied
    std::vector<int> mCopied; // every member copied, in order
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
