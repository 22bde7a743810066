#include "core/sprites/particles/TParticleBatchProgram.h"

#include "core/platform/TRandom.h"
#include "core/sprites/particles/ParticleFunctions.h"
#include "core/sprites/particles/TFailure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace TS50
{

namespace
{

// Swallows what a function reports while lowering tries it on its argument sizes: a function
// that fails there sends the program to the stack machine, which reports it as it runs.
class TSilentReporter : public TFailure
{
public:
    void Report(const TString&, int, const TString&) override {}
    void Message(const TString&) override {}
};

// The particle functions' own class identity, as everywhere in the engine.
template <class T> bool Is(const TParticleFunction& fn)
{
    return fn.IsKindOf(T::ClassId());
}

// The pure functions that run lane by lane; their failures depend on argument sizes only
// (fVIndex's also on its index, which must be a constant).
bool RunsAsCall(const TParticleFunction& fn)
{
    return Is<FVIndex>(fn) || Is<FHSL>(fn) || Is<FAlpha>(fn) || Is<FFade>(fn) ||
           Is<FDistance>(fn) || Is<F2dRotation>(fn);
}

const float* ConstantValues(const TParticleFunction& fn)
{
    if (Is<FPush<1>>(fn))
        return static_cast<const FPush<1>&>(fn).GetValues();
    if (Is<FPush<2>>(fn))
        return static_cast<const FPush<2>&>(fn).GetValues();
    if (Is<FPush<3>>(fn))
        return static_cast<const FPush<3>&>(fn).GetValues();
    if (Is<FPush<4>>(fn))
        return static_cast<const FPush<4>&>(fn).GetValues();
    return nullptr;
}

} // namespace

struct TParticleBatchProgram::TEntry
{
    enum TKind : uint8_t
    {
        kSlot,
        kConstant,
        kAge, // the step time in milliseconds
    };
    TKind kind = kSlot;
    int offset = 0; // the slot's first float on the stack machine's stack
    int size = 0;
    float values[4] = {};
};

// Walks the program as the stack machine would, with every slot's size known, and emits the
// batch operations. Constants and random numbers take rows of their own; the stack's rows
// come after them.
class TParticleBatchProgram::TLowering
{
public:
    TLowering(TParticleBatchProgram& out, int floats, int stackRowBase)
        : mOut(out), mFloats(floats), mStackRowBase(stackRowBase)
    {
    }

    // False when the statement could fail or depends on the order particles run in.
    bool Lower(const TParticleOp& op)
    {
        if (int(mStack.size()) < op.argCount)
            return false;
        const size_t first = mStack.size() - op.argCount;
        mArgs.assign(mStack.begin() + long(first), mStack.end());
        mStack.resize(first);
        mDepthOffset = mStack.empty() ? 0 : mStack.back().offset + mStack.back().size;
        return LowerFunction(*op.fn);
    }

    int PeakFloats() const { return mPeakFloats; }
    int ConstantRows() const { return mNextConstantRow; }
    const std::vector<std::pair<int, float>>& Constants() const { return mConstants; }

private:
    bool LowerFunction(TParticleFunction& fn)
    {
        const int argc = int(mArgs.size());
        if (const float* values = ConstantValues(fn))
        {
            TEntry constant{TEntry::kConstant, 0, fn.GetResultSize(0, nullptr), {}};
            std::copy(values, values + constant.size, constant.values);
            return Push(constant);
        }
        if (Is<FGetParticleParam>(fn))
        {
            const auto& member = static_cast<const FGetParticleParam&>(fn);
            // Engine functions (negative bases) may keep state of their own.
            if (member.GetBase() < 0 || member.GetBase() + member.GetSize() > mFloats)
                return false;
            return Result(TCode::kLoad, member.GetSize(), member.GetBase());
        }
        if (Is<FAdd>(fn) || Is<FSub>(fn))
            return argc == 2 && mArgs[1].size >= mArgs[0].size &&
                   Result(Is<FAdd>(fn) ? TCode::kAdd : TCode::kSub, mArgs[0].size, RowOf(0),
                          RowOf(1));
        if (Is<FMul>(fn) || Is<FDiv>(fn))
            return argc == 2 && mArgs[1].size == 1 &&
                   Result(Is<FMul>(fn) ? TCode::kMul : TCode::kDiv, mArgs[0].size, RowOf(0),
                          RowOf(1));
        if (Is<FUnm>(fn))
            return argc == 1 && Result(TCode::kUnm, mArgs[0].size, RowOf(0));
        if (Is<FLt>(fn) || Is<FLe>(fn))
            return argc == 2 && mArgs[0].size >= 1 && mArgs[1].size >= 1 &&
                   Result(Is<FLt>(fn) ? TCode::kLt : TCode::kLe, 1, RowOf(0), RowOf(1));
        if (Is<FExpire>(fn))
            return argc == 1 && mArgs[0].size >= 1 && Result(TCode::kExpire, 1, RowOf(0));
        if (Is<FTimeScale>(fn))
            return argc == 1 && Result(TCode::kMul, mArgs[0].size, RowOf(0), ScaleRow());
        if (Is<FAge>(fn))
            return Push(TEntry{TEntry::kAge, 0, 1, {}});
        if (Is<FVec>(fn))
            return LowerVector(argc);
        if (Is<FIndex>(fn))
            return LowerIndex(argc);
        if (Is<FNewIndex>(fn))
            return LowerNewIndex(argc);
        if (Is<FAssign>(fn))
            return LowerAssign(argc);
        if (Is<FRange>(fn))
            return argc == 2 && mArgs[0].size == mArgs[1].size &&
                   Result(TCode::kRange, mArgs[0].size, RowOf(0), RowOf(1),
                          DrawRows(false, mArgs[0].size));
        if (Is<F2dRadius>(fn))
            return argc >= 1 && argc <= 2 && mArgs[0].size == 1 &&
                   (argc == 1 || mArgs[1].size == 2) &&
                   Result(TCode::kRadius, 2, RowOf(0), 0, DrawRows(false, 1));
        if (Is<FPick>(fn))
            return LowerPick(argc);
        if (RunsAsCall(fn))
            return LowerCall(fn, argc);
        return false;
    }

    // The picked argument's size must not depend on the pick.
    bool LowerPick(int argc)
    {
        if (argc < 1)
            return false;
        for (const TEntry& arg : mArgs)
            if (arg.size != mArgs[0].size)
                return false;
        MaterializeArgs();
        const int args = SlotRow(mDepthOffset);
        return Result(TCode::kPick, mArgs[0].size, args, 0, DrawRows(true, argc));
    }

    int DrawRows(bool pick, int count)
    {
        const int row = mNextConstantRow;
        mNextConstantRow += pick ? 1 : count;
        mOut.mDraws.push_back(TDraw{pick, count, row});
        return row;
    }

    // The arguments' floats lie side by side, so they already are the vector.
    bool LowerVector(int argc)
    {
        int floats = 0;
        for (const TEntry& arg : mArgs)
            floats += arg.size;
        if (argc < 1 || argc > 4 || floats < argc)
            return false;
        MaterializeArgs();
        return Push(TEntry{TEntry::kSlot, 0, argc, {}});
    }

    bool LowerIndex(int argc)
    {
        if (argc != 2 || !IsConstant(0) || !IsConstant(1))
            return false;
        const int base = TruncateToInt(mArgs[0].values[0]);
        const int j = (base & 0xFF) + TruncateToInt(mArgs[1].values[0]) - 1;
        return base >= 0 && j >= 0 && j < mFloats && Result(TCode::kLoad, 1, j);
    }

    bool LowerNewIndex(int argc)
    {
        if (argc != 3 || !IsConstant(0) || !IsConstant(1) || mArgs[2].size < 1)
            return false;
        const int base = TruncateToInt(mArgs[0].values[0]);
        const int i = TruncateToInt(mArgs[1].values[0]) - 1;
        if (base < 0 || i < 0 || i >= mFloats - base)
            return false;
        const int value = RowOf(2);
        Emit(TCode::kStore, 1, base + i, value);
        return Result(TCode::kCopy, 1, value);
    }

    bool LowerAssign(int argc)
    {
        if (argc != 3 || !IsConstant(1))
            return false;
        const int base = TruncateToInt(mArgs[1].values[0]);
        const int n = mArgs[0].size;
        if (base < 0 || n > mFloats - base)
            return false;
        Emit(TCode::kStore, n, base, RowOf(0));
        return true;
    }

    // Tries the function on its argument sizes (and constant values) to learn whether it
    // fails and what size it pushes.
    bool LowerCall(TParticleFunction& fn, int argc)
    {
        if (Is<FVIndex>(fn) && argc == 2 && !IsConstant(1))
            return false;
        TParticleStack& stack = mOut.mCallStack.stack;
        int floats = 0;
        stack.offsets[0] = 0;
        for (int i = 0; i < argc; ++i)
        {
            const TEntry& arg = mArgs[size_t(i)];
            stack.sizes[i] = uint8_t(arg.size);
            stack.offsets[i + 1] = floats + arg.size;
            for (int c = 0; c < arg.size; ++c)
                stack.data[floats + c] = arg.kind == TEntry::kConstant ? arg.values[c] : 0.0f;
            floats += arg.size;
        }
        TParticleStack members;
        TParticleContext context;
        context.stack = &stack;
        context.top = uint8_t(argc);
        TFailure* reporter = gFailureReporter;
        TSilentReporter silent;
        SetFailureReporter(&silent);
        const bool ran = ParticleContextPopArgs(context, uint8_t(argc)) &&
                         fn.Evaluate(members, context);
        SetFailureReporter(reporter);
        if (!ran || context.depth != 1)
            return false;

        TCall call;
        call.fn = &fn;
        call.argCount = argc;
        call.argSizes = int(mOut.mCallSizes.size());
        call.argFloats = floats;
        call.resultSize = stack.sizes[0];
        for (const TEntry& arg : mArgs)
            mOut.mCallSizes.push_back(uint8_t(arg.size));
        MaterializeArgs();
        mOut.mCalls.push_back(call);
        return Result(TCode::kCall, call.resultSize, SlotRow(mDepthOffset),
                      int(mOut.mCalls.size()) - 1);
    }

    bool IsConstant(int arg) const
    {
        return mArgs[size_t(arg)].kind == TEntry::kConstant && mArgs[size_t(arg)].size >= 1;
    }

    int SlotRow(int offset) const { return mStackRowBase + offset; }

    // The row of an argument's first float; constants get their rows on first use.
    int RowOf(int arg)
    {
        const TEntry& entry = mArgs[size_t(arg)];
        switch (entry.kind)
        {
        case TEntry::kAge:
            if (mOut.mAgeRow < 0)
                mOut.mAgeRow = mNextConstantRow++;
            return mOut.mAgeRow;
        case TEntry::kConstant:
        {
            const int row = mNextConstantRow;
            for (int c = 0; c < entry.size; ++c)
                mConstants.emplace_back(row + c, entry.values[c]);
            mNextConstantRow += entry.size;
            return row;
        }
        case TEntry::kSlot:
            break;
        }
        return SlotRow(entry.offset);
    }

    int ScaleRow()
    {
        if (mOut.mScaleRow < 0)
            mOut.mScaleRow = mNextConstantRow++;
        return mOut.mScaleRow;
    }

    // Functions that read their arguments as one run of floats need the constants among
    // them on the stack.
    void MaterializeArgs()
    {
        for (size_t i = 0; i < mArgs.size(); ++i)
            if (mArgs[i].kind != TEntry::kSlot)
                Emit(TCode::kCopy, mArgs[i].size, SlotRow(mArgs[i].offset), RowOf(int(i)));
    }

    // Pushes a slot of n floats computed by the operation into it.
    bool Result(TCode code, int n, int a, int b = 0, int c = 0)
    {
        if (!Push(TEntry{TEntry::kSlot, 0, n, {}}))
            return false;
        Emit(code, n, SlotRow(mDepthOffset), a, b, c);
        return true;
    }

    // As ParticleStackPush bounds it.
    bool Push(TEntry entry)
    {
        if (mStack.size() >= size_t(kParticleStackSlots) ||
            mDepthOffset + entry.size > kParticleStackFloats || entry.size > 255)
            return false;
        entry.offset = mDepthOffset;
        mStack.push_back(entry);
        mPeakFloats = std::max(mPeakFloats, mDepthOffset + entry.size);
        return true;
    }

    void Emit(TCode code, int n, int dst, int a, int b = 0, int c = 0)
    {
        if (n > 0)
            mOut.mOps.push_back(TOp{code, uint8_t(n), dst, a, b, c});
    }

    TParticleBatchProgram& mOut;
    const int mFloats;
    const int mStackRowBase;
    int mNextConstantRow = 0;
    int mDepthOffset = 0;
    int mPeakFloats = 0;
    std::vector<TEntry> mStack;
    std::vector<TEntry> mArgs;
    std::vector<std::pair<int, float>> mConstants;
};

bool TParticleBatchProgram::Prepare(const std::vector<TParticleOp>& program, unsigned generation,
                                    int floats)
{
    if (mPrepared && generation == mGeneration && floats == mFloats)
        return mUsable;
    mPrepared = true;
    mGeneration = generation;
    mFloats = floats;
    // The first pass counts the rows of constants and random numbers; the stack's rows
    // follow them.
    int constantRows = 0;
    int rows = 0;
    mUsable = Lower(program, 0, constantRows) && Lower(program, constantRows, rows);
    if (!mUsable)
        mRows.clear();
    return mUsable;
}

bool TParticleBatchProgram::Lower(const std::vector<TParticleOp>& program, int stackRowBase,
                                  int& rowsUsed)
{
    mOps.clear();
    mCalls.clear();
    mCallSizes.clear();
    mDraws.clear();
    mAgeRow = -1;
    mScaleRow = -1;
    mFilledStepTime = ~0u;
    TLowering lowering(*this, mFloats, stackRowBase);
    for (const TParticleOp& op : program)
        if (!lowering.Lower(op))
            return false;
    if (stackRowBase == 0)
    {
        rowsUsed = lowering.ConstantRows();
        return true;
    }
    rowsUsed = stackRowBase + lowering.PeakFloats();
    mRows.assign(size_t(rowsUsed) * kBatch, 0.0f);
    for (const auto& [row, value] : lowering.Constants())
        std::fill_n(Row(row), kBatch, value);
    return true;
}

template <typename Fn>
void TParticleBatchProgram::Componentwise(const TOp& op, int count, bool scalarB, Fn fn)
{
    for (int c = 0; c < op.n; ++c)
    {
        float* out = Row(op.dst + c);
        const float* a = Row(op.a + c);
        const float* b = Row(scalarB ? op.b : op.b + c);
        for (int i = 0; i < count; ++i)
            out[i] = fn(a[i], b[i]);
    }
}

void TParticleBatchProgram::Run(float* const* blocks, int count, TParticleStack& members,
                                const TParticleContext& context, bool* alive)
{
    if (members.stepTime != mFilledStepTime)
    {
        mFilledStepTime = members.stepTime;
        if (mAgeRow >= 0)
            std::fill_n(Row(mAgeRow), kBatch, float(members.stepTime));
        if (mScaleRow >= 0)
            std::fill_n(Row(mScaleRow), kBatch, float(members.stepTime) / 1000.0f);
    }
    std::fill_n(alive, count, true);
    Draw(count);
    for (const TOp& op : mOps)
    {
        const int n = op.n;
        switch (op.code)
        {
        case TCode::kLoad:
            for (int c = 0; c < n; ++c)
            {
                float* out = Row(op.dst + c);
                const int member = op.a + c;
                for (int i = 0; i < count; ++i)
                    out[i] = blocks[i][member];
            }
            break;
        case TCode::kStore:
            for (int c = 0; c < n; ++c)
            {
                const float* value = Row(op.a + c);
                const int member = op.dst + c;
                for (int i = 0; i < count; ++i)
                    blocks[i][member] = value[i];
            }
            break;
        case TCode::kCopy:
            for (int c = 0; c < n; ++c)
                std::memmove(Row(op.dst + c), Row(op.a + c), size_t(count) * sizeof(float));
            break;
        case TCode::kAdd:
            Componentwise(op, count, false, [](float a, float b) { return a + b; });
            break;
        case TCode::kSub:
            Componentwise(op, count, false, [](float a, float b) { return a - b; });
            break;
        case TCode::kMul:
            Componentwise(op, count, true, [](float a, float b) { return a * b; });
            break;
        case TCode::kDiv:
            Componentwise(op, count, true, [](float a, float b) { return a / b; });
            break;
        case TCode::kUnm:
            Componentwise(op, count, true, [](float a, float) { return -a; });
            break;
        case TCode::kLt:
            Componentwise(op, count, true, [](float a, float b) { return a < b ? 1.0f : 0.0f; });
            break;
        case TCode::kLe:
            Componentwise(op, count, true, [](float a, float b) { return a <= b ? 1.0f : 0.0f; });
            break;
        case TCode::kExpire:
        {
            float* out = Row(op.dst);
            const float* a = Row(op.a);
            for (int i = 0; i < count; ++i)
            {
                // NaN is not 0 either, as on the stack machine.
                const bool expire = !(a[i] == 0.0f);
                alive[i] = alive[i] && !expire;
                out[i] = expire ? 1.0f : 0.0f;
            }
            break;
        }
        case TCode::kRange:
        case TCode::kRadius:
        case TCode::kPick:
            RunRandom(op, count);
            break;
        case TCode::kCall:
            RunCall(op, blocks, count, members, context);
            break;
        }
    }
}

void TParticleBatchProgram::Draw(int count)
{
    if (mDraws.empty())
        return;
    for (int i = 0; i < count; ++i)
        for (const TDraw& draw : mDraws)
        {
            if (!draw.pick)
            {
                for (int k = 0; k < draw.count; ++k)
                    Row(draw.row + k)[i] = ParticleUniform();
                continue;
            }
            const int index = int(ParticleRandom().NextDouble() * draw.count);
            Row(draw.row)[i] = float(std::min(index, draw.count - 1));
        }
}

// The same arithmetic as the functions themselves, on numbers drawn beforehand.
void TParticleBatchProgram::RunRandom(const TOp& op, int count)
{
    switch (op.code)
    {
    case TCode::kRange:
        for (int c = 0; c < op.n; ++c)
        {
            float* out = Row(op.dst + c);
            const float* a = Row(op.a + c);
            const float* b = Row(op.b + c);
            const float* r = Row(op.c + c);
            for (int i = 0; i < count; ++i)
                out[i] = a[i] + (b[i] - a[i]) * r[i];
        }
        break;
    case TCode::kRadius:
    {
        const float* radius = Row(op.a);
        const float* r = Row(op.c);
        float* x = Row(op.dst);
        float* y = Row(op.dst + 1);
        for (int i = 0; i < count; ++i)
        {
            const float angle = 2.0f * std::numbers::pi_v<float> * r[i];
            const float length = radius[i];
            x[i] = std::cos(angle) * length;
            y[i] = std::sin(angle) * length;
        }
        break;
    }
    case TCode::kPick:
    {
        // The arguments lie side by side from the result's rows, so an argument's rows are
        // never written before they are read.
        const float* picked = Row(op.c);
        for (int i = 0; i < count; ++i)
        {
            const int from = op.a + int(picked[i]) * op.n;
            for (int c = 0; c < op.n; ++c)
                Row(op.dst + c)[i] = Row(from + c)[i];
        }
        break;
    }
    default:
        break;
    }
}

void TParticleBatchProgram::RunCall(const TOp& op, float* const* blocks, int count,
                                    TParticleStack& members, const TParticleContext& context)
{
    const TCall& call = mCalls[size_t(op.b)];
    const uint8_t* sizes = mCallSizes.data() + call.argSizes;
    TParticleStack& stack = mCallStack.stack;
    TParticleContext lane = context;
    lane.stack = &stack;
    for (int i = 0; i < count; ++i)
    {
        stack.offsets[0] = 0;
        for (int k = 0; k < call.argCount; ++k)
        {
            stack.sizes[k] = sizes[k];
            stack.offsets[k + 1] = stack.offsets[k] + sizes[k];
        }
        for (int f = 0; f < call.argFloats; ++f)
            stack.data[f] = Row(op.a + f)[i];
        lane.depth = 0;
        lane.top = uint8_t(call.argCount);
        ParticleContextPopArgs(lane, uint8_t(call.argCount));
        members.data = blocks[i];
        // Lowering ran the function on these sizes: it cannot fail here.
        if (!call.fn->Evaluate(members, lane))
            continue;
        for (int c = 0; c < call.resultSize; ++c)
            Row(op.dst + c)[i] = stack.data[c];
    }
}

} // namespace TS50
