#include "core/sprites/particles/TParticleBatchProgram.h"

#include "core/platform/TRandom.h"
#include "core/sprites/particles/ParticleFunctions.h"
#include "core/sprites/particles/TFailure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        kAge,    // the step time in milliseconds
        kMember, // members read in place, until a store to them
    };
    TKind kind = kSlot;
    int offset = 0; // the slot's first float on the stack machine's stack
    int size = 0;
    float values[4] = {};
    int member = 0;
};

// Walks the program as the stack machine would, with every slot's size known, and emits the
// batch operations. Constants and random numbers take rows of their own; the stack's rows
// come after them.
class TParticleBatchProgram::TLowering
{
public:
    TLowering(TParticleBatchProgram& out, int floats, int stackRowBase)
        : mOut(out), mFloats(floats), mStackRowBase(stackRowBase), mTouched(size_t(floats))
    {
    }

    // Which members the program reads or writes.
    const std::vector<bool>& Touched() const { return mTouched; }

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
            return Member(member.GetBase(), member.GetSize());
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
        return base >= 0 && j >= 0 && j < mFloats && Member(j, 1);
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
        SettleMembers(base + i, 1);
        Emit(TCode::kCopy, 1, MemberRow(base + i), value);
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
        TEntry& loaded = mArgs[0];
        if (loaded.kind == TEntry::kMember && loaded.member != base && loaded.member < base + n &&
            base < loaded.member + loaded.size)
        {
            // Members copied onto an overlapping run of themselves: from the value's slot, as
            // the stack machine copies.
            Emit(TCode::kCopy, n, SlotRow(loaded.offset), RowOf(0));
            loaded.kind = TEntry::kSlot;
        }
        const int value = RowOf(0);
        const int target = MemberRow(base);
        if (SettleMembers(base, n) == 0 && mArgs[0].kind == TEntry::kSlot &&
            WritesInto(value, n, target))
            return true;
        Emit(TCode::kCopy, n, target, value);
        return true;
    }

    // A load leaves the member rows on the stack; a store to them copies them off first.
    bool Member(int member, int n)
    {
        TEntry entry{TEntry::kMember, 0, n, {}};
        entry.member = member;
        Touch(member, n);
        return Push(entry);
    }

    // Copies the loaded members that a store to members [first, first + n) would change into
    // their slots. Returns the number of copies.
    int SettleMembers(int first, int n)
    {
        Touch(first, n);
        int copies = 0;
        for (TEntry& entry : mStack)
            if (entry.kind == TEntry::kMember && entry.member < first + n &&
                first < entry.member + entry.size)
            {
                Emit(TCode::kCopy, entry.size, SlotRow(entry.offset), MemberRow(entry.member));
                entry.kind = TEntry::kSlot;
                ++copies;
            }
        return copies;
    }

    // When the last operation computed the stored value, it computes it into the members
    // instead, unless it reads rows of them it would overwrite before it reads them.
    bool WritesInto(int value, int n, int target)
    {
        if (mOut.mOps.empty())
            return false;
        TOp& last = mOut.mOps.back();
        const bool elementwise = last.code == TCode::kAdd || last.code == TCode::kSub ||
                                 last.code == TCode::kMul || last.code == TCode::kDiv ||
                                 last.code == TCode::kUnm || last.code == TCode::kLt ||
                                 last.code == TCode::kLe || last.code == TCode::kCopy;
        if (!elementwise || last.dst != value || last.n != n)
            return false;
        auto apart = [&](int row, int rows)
        { return row == target || row + rows <= target || target + n <= row; };
        const bool scalarB = last.code != TCode::kAdd && last.code != TCode::kSub;
        const bool usesB = last.code != TCode::kUnm && last.code != TCode::kCopy;
        if (!apart(last.a, n) || (usesB && !apart(last.b, scalarB ? 1 : n)))
            return false;
        if (usesB && scalarB && n > 1 && last.b >= target && last.b < target + n)
            return false;
        last.dst = target;
        return true;
    }

    void Touch(int member, int n) { std::fill_n(mTouched.begin() + member, n, true); }

    int MemberRow(int member) const { return mOut.mMemberRowBase + member; }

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
        const bool ran =
            ParticleContextPopArgs(context, uint8_t(argc)) && fn.Evaluate(members, context);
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
        case TEntry::kMember:
            return MemberRow(entry.member);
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
    std::vector<bool> mTouched;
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
    // The first pass counts the rows of constants and random numbers; the members' rows
    // follow them, then the stack's.
    int constantRows = 0;
    int rows = 0;
    mMemberRowBase = 0;
    mUsable = Lower(program, 0, constantRows);
    mMemberRowBase = constantRows;
    mUsable = mUsable && Lower(program, constantRows + floats, rows);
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
    CollectMembers(lowering.Touched());
    return true;
}

void TParticleBatchProgram::CollectMembers(const std::vector<bool>& touched)
{
    mQuads.clear();
    mCopied.clear();
    // Runs of four inside the block from each member not yet covered; each run is read and
    // written whole, so a member it covers that the program never touches goes back as it was.
    for (int m = 0; m < mFloats; ++m)
    {
        if (!touched[size_t(m)])
            continue;
        if (mFloats < 4)
        {
            mCopied.push_back(m);
            continue;
        }
        const int first = std::min(m, mFloats - 4);
        mQuads.push_back(first);
        for (int k = std::max(first, mCopied.empty() ? 0 : mCopied.back() + 1); k < first + 4; ++k)
            mCopied.push_back(k);
        m = first + 3;
    }
}

namespace
{

#if defined(__SSE2__)
// Four runs of four floats, turned: out k gets float k of each run, in the runs' order.
inline void TurnFour(const float* a, const float* b, const float* c, const float* d, float* w,
                     float* x, float* y, float* z)
{
    __m128 r0 = _mm_loadu_ps(a);
    __m128 r1 = _mm_loadu_ps(b);
    __m128 r2 = _mm_loadu_ps(c);
    __m128 r3 = _mm_loadu_ps(d);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(w, r0);
    _mm_storeu_ps(x, r1);
    _mm_storeu_ps(y, r2);
    _mm_storeu_ps(z, r3);
}
#endif

} // namespace

void TParticleBatchProgram::ReadMembers(float* const* blocks, int count)
{
    float* const rows = MemberRow(0);
    int i = 0;
#if defined(__SSE2__)
    const int* const quads = mQuads.data();
    const int quadCount = int(mQuads.size());
    if (quadCount > 0)
        for (; i + 4 <= count; i += 4)
        {
            const float* const b0 = blocks[i];
            const float* const b1 = blocks[i + 1];
            const float* const b2 = blocks[i + 2];
            const float* const b3 = blocks[i + 3];
            for (int q = 0; q < quadCount; ++q)
            {
                const int m = quads[q];
                float* const out = rows + m * kBatch + i;
                TurnFour(b0 + m, b1 + m, b2 + m, b3 + m, out, out + kBatch, out + 2 * kBatch,
                         out + 3 * kBatch);
            }
        }
#endif
    for (; i < count; ++i)
        for (const int m : mCopied)
            rows[m * kBatch + i] = blocks[i][m];
}

void TParticleBatchProgram::WriteMembers(float* const* blocks, int count)
{
    const float* const rows = MemberRow(0);
    int i = 0;
#if defined(__SSE2__)
    const int* const quads = mQuads.data();
    const int quadCount = int(mQuads.size());
    if (quadCount > 0)
        for (; i + 4 <= count; i += 4)
        {
            float* const b0 = blocks[i];
            float* const b1 = blocks[i + 1];
            float* const b2 = blocks[i + 2];
            float* const b3 = blocks[i + 3];
            for (int q = 0; q < quadCount; ++q)
            {
                const int m = quads[q];
                const float* const in = rows + m * kBatch + i;
                TurnFour(in, in + kBatch, in + 2 * kBatch, in + 3 * kBatch, b0 + m, b1 + m, b2 + m,
                         b3 + m);
            }
        }
#endif
    for (; i < count; ++i)
        for (const int m : mCopied)
            blocks[i][m] = rows[m * kBatch + i];
}

namespace
{

// Four lanes of a row. Rows hold a whole number of vectors, so lanes past the batch's count
// are computed too; their values are never read.
typedef float TLanes __attribute__((vector_size(16)));
typedef int32_t TLaneBits __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline TLanes LoadLanes(const float* p)
{
    TLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(float* p, TLanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// 1 where the comparison holds, else 0, as the scalar comparison gives.
inline TLanes OneWhere(TLaneBits holds)
{
    const TLanes one = {1.0f, 1.0f, 1.0f, 1.0f};
    return reinterpret_cast<TLanes>(holds & reinterpret_cast<TLaneBits>(one));
}

} // namespace

template <typename Fn>
void TParticleBatchProgram::Componentwise(const TOp& op, int lanes, bool scalarB, Fn fn)
{
    for (int c = 0; c < op.n; ++c)
    {
        float* out = Row(op.dst + c);
        const float* a = Row(op.a + c);
        const float* b = Row(scalarB ? op.b : op.b + c);
        for (int i = 0; i < lanes; i += kLanes)
            StoreLanes(out + i, fn(LoadLanes(a + i), LoadLanes(b + i)));
    }
}

// Row by row in order, as the stack machine copies a slot float by float.
void TParticleBatchProgram::CopyRows(int dst, int from, int n, int lanes)
{
    for (int c = 0; c < n; ++c)
    {
        float* out = Row(dst + c);
        const float* in = Row(from + c);
        for (int i = 0; i < lanes; i += kLanes)
            StoreLanes(out + i, LoadLanes(in + i));
    }
}

namespace
{

// Bit i set where value i is not 0 (NaN included).
uint64_t Expiring(const float* value, int count)
{
    uint64_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
    {
        const __m128 notZero = _mm_cmpneq_ps(_mm_loadu_ps(value + i), _mm_setzero_ps());
        bits |= uint64_t(unsigned(_mm_movemask_ps(notZero))) << i;
    }
#endif
    for (; i < count; ++i)
        if (!(value[i] == 0.0f))
            bits |= uint64_t(1) << i;
    return bits;
}

} // namespace

uint64_t TParticleBatchProgram::Run(float* const* blocks, int count, TParticleStack& members,
                                    const TParticleContext& context)
{
    if (members.stepTime != mFilledStepTime)
    {
        mFilledStepTime = members.stepTime;
        if (mAgeRow >= 0)
            std::fill_n(Row(mAgeRow), kBatch, float(members.stepTime));
        if (mScaleRow >= 0)
            std::fill_n(Row(mScaleRow), kBatch, float(members.stepTime) / 1000.0f);
    }
    uint64_t expired = 0;
    Draw(count);
    ReadMembers(blocks, count);
    const int lanes = (count + kLanes - 1) / kLanes * kLanes;
    for (const TOp& op : mOps)
    {
        switch (op.code)
        {
        case TCode::kCopy:
            CopyRows(op.dst, op.a, op.n, lanes);
            break;
        case TCode::kAdd:
            Componentwise(op, lanes, false, [](TLanes a, TLanes b) { return a + b; });
            break;
        case TCode::kSub:
            Componentwise(op, lanes, false, [](TLanes a, TLanes b) { return a - b; });
            break;
        case TCode::kMul:
            Componentwise(op, lanes, true, [](TLanes a, TLanes b) { return a * b; });
            break;
        case TCode::kDiv:
            Componentwise(op, lanes, true, [](TLanes a, TLanes b) { return a / b; });
            break;
        case TCode::kUnm:
            Componentwise(op, lanes, true, [](TLanes a, TLanes) { return -a; });
            break;
        case TCode::kLt:
            Componentwise(op, lanes, true, [](TLanes a, TLanes b) { return OneWhere(a < b); });
            break;
        case TCode::kLe:
            Componentwise(op, lanes, true, [](TLanes a, TLanes b) { return OneWhere(a <= b); });
            break;
        case TCode::kExpire:
        {
            // NaN is not 0 either, as on the stack machine.
            // The flags overwrite the value when it was the top of the stack: read it first.
            expired |= Expiring(Row(op.a), count);
            Componentwise(op, lanes, true,
                          [](TLanes v, TLanes) { return OneWhere(~(v == TLanes{})); });
            break;
        }
        case TCode::kRange:
        case TCode::kRadius:
        case TCode::kPick:
            RunRandom(op, count);
            break;
        case TCode::kCall:
            // A function is handed its particle's block: it sees every store before it.
            WriteMembers(blocks, count);
            RunCall(op, blocks, count, members, context);
            break;
        }
    }
    WriteMembers(blocks, count);
    return expired;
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
