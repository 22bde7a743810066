// The particle compiler: turns the value trees an effect builds into statements appended to
// the pending list, arguments first, and moves pending statements into the programs.

#include "core/script/TScript.h"
#include "core/sprites/particles/ParticleFunctions.h"
#include "core/sprites/particles/ParticleScriptFunctions.h"
#include "core/sprites/particles/TFailure.h"
#include "core/sprites/particles/TLuaParticleSystem.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace TS50
{

namespace
{

template <class T> std::shared_ptr<TParticleFunction> Make()
{
    // Each call builds a fresh function object, so no two statements share state.
    return std::make_shared<T>();
}

struct TFactoryEntry
{
    const char* name;
    TParticleFunctionFactory factory;
    // f-functions also get a Lua global that builds their value.
    bool luaWrapper;
};

// Binds each compiler name to its factory. fLess and fLessEqual reuse FLt and FLe under names the
// scripts can call.
const TFactoryEntry kFactories[] = {
    {"assign", Make<FAssign>, false},
    {"lt", Make<FLt>, false},
    {"le", Make<FLe>, false},
    {"add", Make<FAdd>, false},
    {"unm", Make<FUnm>, false},
    {"mul", Make<FMul>, false},
    {"div", Make<FDiv>, false},
    {"sub", Make<FSub>, false},
    {"index", Make<FIndex>, false},
    {"vindex", Make<FVIndex>, false},
    {"newindex", Make<FNewIndex>, false},
    {"fTimeScale", Make<FTimeScale>, true},
    {"fAge", Make<FAge>, true},
    {"fPick", Make<FPick>, true},
    {"fSelect", Make<FSelect>, true},
    {"fFade", Make<FFade>, true},
    {"fHsl", Make<FHSL>, true},
    {"fOpenCycle", Make<FOpenCycle>, true},
    {"fClosedCycle", Make<FClosedCycle>, true},
    {"fAlpha", Make<FAlpha>, true},
    {"fDebug", Make<FDebug>, true},
    {"fDistance", Make<FDistance>, true},
    {"f2dRadius", Make<F2dRadius>, true},
    {"f2dRotation", Make<F2dRotation>, true},
    {"fVec", Make<FVec>, true},
    {"fRange", Make<FRange>, true},
    {"fExpire", Make<FExpire>, true},
    {"fLess", Make<FLt>, true},
    {"fLessEqual", Make<FLe>, true},
};

// The effect's line that is compiling: the innermost Lua frame outside the library.
int CurrentScriptLine(lua_State* L)
{
    lua_Debug ar;
    // Walks outward from the innermost frame. It skips frames without a line, such as C functions,
    // and frames of the library chunk. It returns 0 when no effect frame is found.
    for (int level = 0; lua_getstack(L, level, &ar); ++level)
    {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0)
            continue;
        if (ar.source && std::strcmp(ar.source, "=particles.lua") == 0)
            continue;
        return ar.currentline;
    }
    return 0;
}

// True when elements 1..count of the table at index are all numbers.
bool IsNumericTable(lua_State* L, int index, int count)
{
    // A count of 0 yields true, so an empty table without "cmd" reaches the constant path. It is
    // reported there as a table of 0 numbers.
    for (int i = 1; i <= count; ++i)
    {
        lua_rawgeti(L, index, i);
        const bool number = lua_type(L, -1) == LUA_TNUMBER;
        lua_pop(L, 1);
        if (!number)
            return false;
    }
    return true;
}

template <int N> std::shared_ptr<TParticleFunction> MakeConstant(lua_State* L, int index)
{
    float values[N];
    for (int i = 0; i < N; ++i)
    {
        // Numbers are read raw by position, from 1 to N.
        lua_rawgeti(L, index, i + 1);
        values[i] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return std::make_shared<FPush<N>>(values);
}

} // namespace

void TLuaParticleSystem::RegisterFactories()
{
    // The table is rebuilt on every Init. In a shared state, each Init defines the wrappers again.
    mFactories.clear();
    lua_State* L = mScript->GetLuaState();
    for (const TFactoryEntry& entry : kFactories)
    {
        mFactories[entry.name] = entry.factory;
        if (!entry.luaWrapper)
            continue;
        // For example, fAge gets the Lua function "function fAge(...) return
        // CreateValue('fAge',{...}); end", run under the chunk name "fAge".
        const TString wrapper = TString::Format(
            "function %s(...) return CreateValue('%s',{...}); end", entry.name, entry.name);
        RunChunk(wrapper.CStr(), size_t(wrapper.ByteLength()), entry.name);
    }
    (void)L;
}

void TLuaParticleSystem::ReportCompileError(lua_State* L, const TString& message)
{
    // The line comes from the Lua call stack and the file from the effect's source name.
    gFailureReporter->Report(message, CurrentScriptLine(L), mSourceName);
}

std::shared_ptr<TParticleFunction> TLuaParticleSystem::CreateFunction(lua_State* L,
                                                                      const TString& name)
{
    auto found = mFactories.find(name);
    if (found != mFactories.end())
        return found->second();
    // The name goes to the alert as a value: it is the script's text, never code.
    lua_getglobal(L, "_ALERT");
    lua_pushstring(L, TString::Format("Type not found: %s", name.CStr()).CStr());
    if (lua_pcall(L, 1, 0, 0) != 0)
        lua_pop(L, 1);
    ReportCompileError(L, TString::Format("Type not found: %s", name.CStr()));
    return nullptr;
}

uint8_t TLuaParticleSystem::PushStatement(std::shared_ptr<TParticleFunction> fn, int argCount,
                                          const uint8_t* argSizes)
{
    TParticleOp op;
    op.argCount = uint8_t(argCount);
    // Up to three argument sizes fit inline. Four or more are copied into the size pool, which
    // only Init empties.
    if (argCount < 4)
        std::copy(argSizes, argSizes + argCount, op.inlineSizes);
    else
    {
        std::copy(argSizes, argSizes + argCount, mSizePool + mSizePoolUsed);
        op.pooledSizes = mSizePool + mSizePoolUsed;
        mSizePoolUsed += argCount;
    }
    // The result size depends on the arguments' sizes, so it is asked only after they are stored.
    op.resultSize = fn->GetResultSize(op.argCount, op.ArgSizes());
    op.fn = std::move(fn);
    const uint8_t size = op.resultSize;
    mPending.push_back(std::move(op));
    // A statement with a result leaves one value-stack slot. CompileStatement checks this count to
    // make sure each argument produced exactly one slot.
    if (size > 0)
        ++mPendingSlots;
    return size;
}

// Compiles the value at stack index 1 into pending statements. On success it returns one Lua
// result, the compiled size; after a reported error it returns none.
int TLuaParticleSystem::CompileParam(lua_State* L)
{
    uint8_t size = 0;
    switch (lua_type(L, 1))
    {
    case LUA_TNUMBER:
    {
        const float value = float(lua_tonumber(L, 1));
        size = PushStatement(std::make_shared<FPush<1>>(&value), 0, nullptr);
        break;
    }
    case LUA_TUSERDATA:
    {
        TParticleMember member;
        // Member sizes above 255 floats are refused along with values that are not members.
        if (!ReadParticleMember(L, 1, member) || member.size > kMaxParticleFloats)
        {
            ReportCompileError(L, "Not a particle member");
            return 0;
        }
        auto fn = std::make_shared<FGetParticleParam>(member.base, uint8_t(member.size));
        fn->sourceLine = CurrentScriptLine(L);
        size = PushStatement(std::move(fn), 0, nullptr);
        break;
    }
    case LUA_TTABLE:
    {
        // Checked before the depth scope is entered, so a refused table does not change the depth
        // count.
        if (mCompileDepth >= kMaxExpressionDepth)
        {
            ReportCompileError(
                L, TString::Format("Expression nested deeper than %d", kMaxExpressionDepth));
            return 0;
        }
        // Left by a Lua error too: the error unwinds through this frame.
        struct TDepthScope
        {
            int& depth;
            explicit TDepthScope(int& d) : depth(d) { ++depth; }
            ~TDepthScope() { --depth; }
        } depthScope(mCompileDepth);
        const int count = int(lua_objlen(L, 1));
        lua_pushstring(L, "cmd");
        lua_rawget(L, 1);
        const int cmdType = lua_type(L, -1);
        // When ToText gives empty text for a non-nil "cmd", the type name in parentheses stands
        // in, so reports still name something.
        TString name = cmdType == LUA_TNIL ? TString() : TScript::ToText(L, -1);
        if (cmdType != LUA_TNIL && name.IsEmpty())
            name = TString::Format("(%s)", lua_typename(L, cmdType));
        lua_pop(L, 1);
        // A table of numbers without "cmd" becomes a constant of 1 to 4 floats. Any other count of
        // numbers is refused.
        if (cmdType == LUA_TNIL && IsNumericTable(L, 1, count))
        {
            std::shared_ptr<TParticleFunction> constant;
            // A one-number table is Value(x): a constant like the others.
            if (count == 1)
                constant = MakeConstant<1>(L, 1);
            else if (count == 2)
                constant = MakeConstant<2>(L, 1);
            else if (count == 3)
                constant = MakeConstant<3>(L, 1);
            else if (count == 4)
                constant = MakeConstant<4>(L, 1);
            if (!constant)
            {
                ReportCompileError(L,
                                   TString::Format("Cannot compile a table of %d numbers", count));
                return 0;
            }
            size = PushStatement(std::move(constant), 0, nullptr);
            break;
        }
        // Without "cmd", the whole table serves as the argument list of fVec. For example,
        // {member, 2} builds a two-argument vector.
        if (name.IsEmpty())
        {
            // A plain table of values builds a vector of them.
            name = "fVec";
            lua_pushvalue(L, 1);
        }
        else
        {
            lua_pushstring(L, "params");
            lua_rawget(L, 1);
        }
        // CompileStatement pops what it pushes, and the settop that follows drops the argument
        // table too.
        const int params = lua_gettop(L);
        const bool compiled = CompileStatement(L, name, params, size);
        lua_settop(L, params - 1);
        if (!compiled)
            return 0;
        break;
    }
    default:
        ReportCompileError(L, TString::Format("Cannot compile a %s value", luaL_typename(L, 1)));
        return 0;
    }
    // The caller receives the result size, which it can use as this argument's size.
    lua_pushnumber(L, size);
    return 1;
}

bool TLuaParticleSystem::CompileStatement(lua_State* L, const TString& name, int params,
                                          uint8_t& size)
{
    // These snapshots let any failure undo every statement the arguments already pushed, together
    // with their slots and size-pool space.
    const size_t pendingBefore = mPending.size();
    const int slotsBefore = mPendingSlots;
    const int sizePoolBefore = mSizePoolUsed;
    auto dropStatement = [&]
    {
        mPending.resize(pendingBefore);
        mPendingSlots = slotsBefore;
        mSizePoolUsed = sizePoolBefore;
    };

    // The argument count is the length of the params table. A missing or non-table params value
    // means no arguments.
    const int argCount = lua_istable(L, params) ? int(lua_objlen(L, params)) : 0;
    if (argCount > kParticleStackSlots)
    {
        ReportCompileError(L, TString::Format("%s: %d arguments, at most %d", name.CStr(), argCount,
                                              kParticleStackSlots));
        return false;
    }
    // The arguments compile first, through the library's CompileParameters.
    lua_getglobal(L, "CompileParameters");
    if (argCount > 0)
        lua_pushvalue(L, params);
    else
        lua_newtable(L);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        // A failed argument takes its whole statement along, then the error goes on.
        dropStatement();
        // Re-raises the error value that pcall left on top. lua_error does not return, so nothing
        // after it runs on this path.
        lua_error(L);
    }
    const int sizesIndex = lua_gettop(L);

    std::shared_ptr<TParticleFunction> fn = CreateFunction(L, name);
    if (!fn)
    {
        dropStatement();
        return false;
    }
    // An argument that compiled to nothing (and said why) would leave the statement reading
    // the wrong slots.
    if (mPendingSlots != slotsBefore + argCount)
    {
        dropStatement();
        return false;
    }
    // Only four or more arguments use the pool. For example, with 1020 bytes used, 5 arguments are
    // refused while 4 still fit.
    if (argCount >= 4 && argCount > kSizePoolBytes - mSizePoolUsed)
    {
        ReportCompileError(L,
                           TString::Format("%s: the effect has too many arguments", name.CStr()));
        dropStatement();
        return false;
    }
    uint8_t sizes[kParticleStackSlots] = {};
    if (lua_istable(L, sizesIndex))
        for (int i = 0; i < argCount; ++i)
        {
            lua_rawgeti(L, sizesIndex, i + 1);
            const double value = lua_tonumber(L, -1);
            // Sizes outside 1 to 255, and values that are not numbers, become 0. Fractions are
            // cut, so 2.7 gives 2.
            sizes[i] = value > 0 && value < 256 ? uint8_t(value) : 0;
            lua_pop(L, 1);
        }
    lua_settop(L, sizesIndex - 1);
    fn->sourceLine = CurrentScriptLine(L);
    // The arguments' slots are given back because the statement consumes them. PushStatement then
    // adds one slot for its own result: for example, 5 before plus 3 arguments goes back to 5 and
    // ends at 6.
    mPendingSlots = slotsBefore;
    size = PushStatement(std::move(fn), argCount, sizes);
    return true;
}

void TLuaParticleSystem::AccumulateStream(std::vector<TParticleOp>& program)
{
    // The statements run one after another on one value stack per particle: the program as a
    // whole must fit it, as far as the compiled sizes tell.
    int slots = 0;
    int floats = 0;
    int peakSlots = 0;
    int peakFloats = 0;
    std::vector<int> slotSizes;
    // Each statement pops up to argCount sizes, never more than are on the stack, and pushes its
    // result. For example, a size-3 push, a size-1 push, then a two-argument statement with result
    // 3 gives slots 1, 2, 1 and floats 3, 4, 3, so the peaks are 2 and 4.
    auto simulate = [&](const TParticleOp& op)
    {
        for (int i = 0; i < op.argCount && !slotSizes.empty(); ++i)
        {
            floats -= slotSizes.back();
            slotSizes.pop_back();
        }
        if (op.resultSize > 0)
        {
            slotSizes.push_back(op.resultSize);
            floats += op.resultSize;
        }
        slots = int(slotSizes.size());
        peakSlots = std::max(peakSlots, slots);
        peakFloats = std::max(peakFloats, floats);
    };
    // The peaks are measured over the existing program followed by the pending statements, as one
    // sequence.
    for (const TParticleOp& op : program)
        simulate(op);
    for (const TParticleOp& op : mPending)
        simulate(op);
    if (peakSlots > kParticleStackSlots || peakFloats > kParticleStackFloats)
    {
        gFailureReporter->Report(
            TString::Format("Program refused: it needs %d stack slots and %d floats, the "
                            "machine has %d and %d",
                            peakSlots, peakFloats, kParticleStackSlots, kParticleStackFloats),
            mPending.empty() ? 0 : mPending.back().fn->sourceLine, mSourceName);
        // A refused batch of statements is dropped whole, and the program keeps only what it had
        // before.
        mPending.clear();
        mPendingSlots = 0;
        return;
    }
    for (TParticleOp& op : mPending)
        program.push_back(std::move(op));
    // The new generation makes Batched lower this program again before the next batched run.
    ++mProgramGeneration;
    mPending.clear();
    mPendingSlots = 0;
}

} // namespace TS50
