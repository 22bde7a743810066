/*
 * Wraps one Lua state: it creates or borrows the state, installs the engine globals (_ALERT,
 * DebugOut, toparams, the table-dump helpers and GetClosure), and runs chunks, files and
 * functions. Every function call passes through RunFunction, which calls under _ALERT as its error
 * handler. When a call returns a single function, RunFunction starts that function as a TLuaThread
 * coroutine, which Animate resumes on every pass. Each script holds at most one coroutine in
 * mThread, and GetLuaState follows that chain down to the innermost state. Wrappers queued by
 * TLuaTable::DeleteLater are deleted on the state's owning script before each call or resume.
 */
#include "core/script/TScript.h"

#include "core/files/FileSystem.h"
#include "core/platform/Log.h"
#include "core/platform/ThreadIndex.h"
#include "core/script/ScriptLibraries.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScriptCode.h"

#include <lua.hpp>

#include <utility>

namespace TS50
{

namespace
{

using TDebugOutFunction = void (*)(const TString&);
using TParamsFunction = int (*)(lua_State*);

// The function that DebugOut is bound to below; it drops the text, so DebugOut prints nothing.
void IgnoreDebugOut(const TString&) {}

// The error handler of every protected call: logs the error and returns nothing, so the
// error value a caller sees is nil.
int LuaAlert(lua_State* L)
{
    // lua_tostring also converts a number error into text.
    const char* text = lua_tostring(L, -1);
    if (text)
        DebugLog(TString::Format("Lua error: %s", text));
    else
        DebugLog(TString::Format("Lua error: (a %s value)", luaL_typename(L, -1)));
    return 0;
}

int LuaDebugOut(lua_State* L)
{
    TDebugOutFunction* function =
        static_cast<TDebugOutFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* text = lua_tostring(L, 1);
    if (function && *function)
        (*function)(TString(text ? text : ""));
    return 0;
}

// toparams (t): the elements 1 to #t; nil elements push nothing.
int ToParams(lua_State* L)
{
    if (!lua_istable(L, 1))
        return 0;
    // lua_objlen gives #t, so for a table with holes the count depends on where Lua finds a
    // border.
    const int count = int(lua_objlen(L, 1));
    // The wrapper takes this copy, leaving argument 1 in place. Its destructor at return clears
    // the registry entry, and the last `pushed` values are the results.
    lua_pushvalue(L, 1);
    TLuaTable table(L);
    int pushed = 0;
    for (int i = 1; i <= count; ++i)
    {
        // Makes room as element values pile up on the stack.
        lua_checkstack(L, 1);
        if (table.PushIndex(i))
            ++pushed;
    }
    return pushed;
}

int LuaCallStored(lua_State* L)
{
    TParamsFunction* function =
        static_cast<TParamsFunction*>(lua_touserdata(L, lua_upvalueindex(1)));
    // The stored function runs on the caller's own stack, so ToParams sees toparams' arguments at
    // index 1.
    return function && *function ? (*function)(L) : 0;
}

template <typename F> void PushFunctionClosure(lua_State* L, F function, lua_CFunction caller)
{
    // The pointer lives in a full userdata that becomes upvalue 1, so it lasts as long as the
    // closure does.
    F* slot = static_cast<F*>(lua_newuserdata(L, sizeof(F)));
    *slot = function;
    lua_pushcclosure(L, caller, 1);
}

// Dumptable starts at indent 2 and each nested table adds 2. Entries at indents 2 to 10 are
// listed, so five levels show, and a table reached at indent 12 prints "...".
const char kDumpTableChunk[] =
    "function _Internal_DumpEntry(key, value, indent)\n"
    "  local pad = string.rep(' ', indent)\n"
    "  if type(value) == 'table' then\n"
    "    return pad .. tostring(key) .. ' -> ' .. '{\\n' ..\n"
    "      _Internal_DumpTable(value, indent + 2) .. pad .. '}\\n'\n"
    "  end\n"
    "  return pad .. tostring(key) .. ' -> ' .. tostring(value) .. '\\n\\n'\n"
    "end\n"
    "function _Internal_DumpTable(t, indent)\n"
    "  indent = indent or 0\n"
    "  if indent > 10 then return string.rep(' ', indent) .. '...\\n' end\n"
    "  local parts = {}\n"
    "  table.foreach(t, function(k, v)\n"
    "    parts[#parts + 1] = _Internal_DumpEntry(k, v, indent)\n"
    "  end)\n"
    "  return table.concat(parts)\n"
    "end\n"
    "function Dumptable(t)\n"
    "  DebugOut('Dump Table: \\n' .. _Internal_DumpTable(t, 2))\n"
    "  _accumulated_table_data = nil\n"
    "end\n"
    "DumpTable = Dumptable\n";

// Each closure keeps its own arguments, nil ones in their places.
const char kGetClosureChunk[] = "local select, unpack = select, unpack\n"
                                "function GetClosure(f, ...)\n"
                                "  local count = select('#', ...)\n"
                                "  local args = {...}\n"
                                "  return function() return f(unpack(args, 1, count)) end\n"
                                "end\n";

void RunHelperChunk(lua_State* L, const char* code, size_t size, const char* name)
{
    // A load or run error leaves one message on the stack; it is logged and popped so the stack
    // stays balanced.
    if (luaL_loadbuffer(L, code, size, name) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        DebugLog(TString::Format("Lua helper %s failed: %s", name, lua_tostring(L, -1)));
        lua_pop(L, 1);
    }
}

} // namespace

const TString& TScript::DefaultSearchPath()
{
    // require tries these patterns in order.
    static const TString path("?.lua;scripts/?.lua;../?.lua;../../?.lua");
    return path;
}

TScript::TScript(lua_State* L, TThreadTag)
    : mState(L), mCreatorThread(GetThreadIndex()), mAlive(std::make_shared<bool>(true))
{
    Stop();
}

TScript::TScript(lua_State* L) : TScript(L, TThreadTag())
{
    // A state passed in is used as it is; only a state created here gets _SCRIPT, and only then is
    // the JIT disabled before installation.
    if (!mState)
    {
        mState = luaL_newstate();
        if (!mState)
        {
            DebugLog("TScript: the Lua state could not be created");
            // Leaves mState null; GetLuaState then yields null, which RunFunction, DoLuaString and
            // DoLuaFile check for.
            return;
        }
        lua_pushlightuserdata(mState, this);
        lua_setglobal(mState, "_SCRIPT");
        if (IsJitDisabled())
            DisableLuaJit(mState);
    }
    InstallSupportFunctions();
    SetSearchPath(DefaultSearchPath());
}

TScript::~TScript()
{
    *mAlive = false;
    // The coroutine and the pending wrappers release their registry entries, so both must go
    // before lua_close.
    DeleteThread();
    DeletePendingTables();
    if (mState)
    {
        lua_gc(mState, LUA_GCCOLLECT, 0);
        lua_close(mState);
        mState = nullptr;
    }
}

void TScript::InstallSupportFunctions()
{
    lua_State* L = mState;
    // Restored by lua_settop at the end, so installing leaves the caller's stack as it was.
    const int top = lua_gettop(L);
    OpenScriptLibraries(L);
    if (IsJitDisabled())
        DisableLuaJit(L);

    lua_pushcfunction(L, LuaAlert);
    lua_setglobal(L, "_ALERT");
    PushFunctionClosure<TDebugOutFunction>(L, IgnoreDebugOut, LuaDebugOut);
    lua_setglobal(L, "DebugOut");
    PushFunctionClosure<TParamsFunction>(L, ToParams, LuaCallStored);
    lua_setglobal(L, "toparams");

    // sizeof minus 1 leaves out the array's terminating NUL.
    RunHelperChunk(L, kDumpTableChunk, sizeof(kDumpTableChunk) - 1, "DumpTable");
    RunHelperChunk(L, kGetClosureChunk, sizeof(kGetClosureChunk) - 1, "GetClosure");
    lua_settop(L, top);
}

TScript* TScript::FromState(lua_State* L)
{
    if (!L)
        return nullptr;
    lua_getglobal(L, "_SCRIPT");
    TScript* script = static_cast<TScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return script;
}

lua_State* TScript::GetLuaState()
{
    TScript* script = this;
    // Each level's mThread is the coroutine it started; the last one in the chain is the
    // innermost.
    while (script->mThread)
        script = script->mThread;
    return script->mState;
}

void TScript::DeleteThread()
{
    delete std::exchange(mThread, nullptr);
}

void TScript::DeletePendingTables()
{
    // _SCRIPT is a global, so every coroutine reaches the owning script, the one DeleteLater
    // queued on.
    TScript* owner = FromState(GetLuaState());
    if (!owner)
        return;
    // Taken into a local before deleting, and clear() puts the moved-from member in a known empty
    // state.
    std::vector<TLuaTable*> tables = std::move(owner->mPendingTables);
    owner->mPendingTables.clear();
    for (TLuaTable* table : tables)
        delete table;
}

void TScript::AddPendingTable(TLuaTable* table)
{
    mPendingTables.push_back(table);
}

bool TScript::IsSuspended()
{
    lua_State* L = GetLuaState();
    // Only a coroutine that yielded reports LUA_YIELD.
    return L && lua_status(L) == LUA_YIELD;
}

void TScript::SetSearchPath(TString path)
{
    // A repeat of the current path does nothing once a path has been set; the first call always
    // applies.
    if (mSearchPathSet && path == mSearchPath)
        return;
    mSearchPath = path;
    if (mState)
        SetPackagePath(mState, path.CStr());
    if (mThread)
        mThread->SetSearchPath(path);
    mSearchPathSet = true;
}

TLuaThread* TScript::StartThread(int cStackSize)
{
    // The coroutine is a Lua thread of the script's own state, not of the innermost one.
    TLuaThread* thread = new TLuaThread(mState, cStackSize);
    // The coroutine shares the globals, and with them the module path.
    thread->mSearchPath = mSearchPath;
    thread->mSearchPathSet = mSearchPathSet;
    return thread;
}

int TScript::RunFunction(int args, int results)
{
    lua_State* L = GetLuaState();
    // No state means creation failed; that is reported as a memory error.
    if (!L)
        return LUA_ERRMEM;
    DeletePendingTables();

    // Stack [f, a1..an]. _ALERT goes to index 1, and GetClosure goes below f (with 2 args, at -4),
    // giving [_ALERT, .., GetClosure, f, a1, a2]. The call then returns a closure over f and its
    // args.
    if (IsSuspended() && results <= 1)
    {
        // A call into a waiting coroutine: the call becomes a closure that the coroutine may
        // take over and run when it wakes.
        lua_getglobal(L, "_ALERT");
        lua_insert(L, 1);
        lua_getglobal(L, "GetClosure");
        lua_insert(L, -args - 2);
        ++mCallDepth;
        const int status = lua_pcall(L, args + 1, 1, 1);
        --mCallDepth;
        lua_remove(L, 1);
        if (status != 0)
        {
            // Drops the error value, which replaces the closure.
            lua_pop(L, 1);
            return status;
        }
        // The wrapper takes the closure off the stack, and each Push gives a fresh copy. One copy
        // goes to InjectFunction; if that declines, the other is run below with no arguments.
        TLuaFunction* closure = new TLuaFunction(L);
        closure->Push();
        if (InjectFunction())
        {
            delete closure;
            return 0;
        }
        closure->Push();
        delete closure;
        args = 0;
    }

    // _ALERT at index 1 serves as the error handler and is removed after the call, so the results
    // shift down into place.
    lua_getglobal(L, "_ALERT");
    lua_insert(L, 1);
    ++mCallDepth;
    const int status = lua_pcall(L, args, results, 1);
    --mCallDepth;
    lua_remove(L, 1);
    if (status != 0)
    {
        if (results > 1)
            DebugLog(TString::Format(
                "TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)",
                results, status));
        return status;
    }

    // Only a lone function result, outside a suspended coroutine, starts a coroutine. In every
    // other case the results stay on the stack.
    if (IsSuspended() || results != 1 || !lua_isfunction(L, -1))
        return 0;
    // A coroutine that is itself inside a call from Lua cannot be replaced under its feet.
    if (mThread && mThread->mCallDepth > 0)
        return 0;
    if (GetTimeSinceDue() == -1)
        SetInterval(0, 1);
    // Any earlier coroutine is replaced.
    DeleteThread();
    // A coroutine script does not start one of its own, and the function result stays on its
    // stack.
    if (IsThread())
        return 0;
    // A negative size makes the new coroutine turn the JIT off on its state.
    mThread = StartThread(IsJitDisabled() ? -1 : 50000);
    // Moves the function onto the coroutine's stack; Resume(0) then starts it there.
    lua_xmove(L, mThread->mState, 1);
    Resume(0);
    return 0;
}

int TScript::Resume(int args)
{
    DeletePendingTables();
    if (mThread)
    {
        ++mCallDepth;
        // Delegates down the chain, so only the innermost coroutine calls lua_resume; a finished
        // or failed one is deleted.
        const int status = mThread->Resume(args);
        --mCallDepth;
        if (status == LUA_YIELD)
            return status;
        DeleteThread();
        return status;
    }
    lua_State* L = mState;
    if (!IsThread() || !L)
    {
        // Nothing to resume: the script's own state is never a coroutine.
        if (L)
            lua_pop(L, args);
        return 0;
    }
    ++mCallDepth;
    const int status = lua_resume(L, args);
    --mCallDepth;
    if (status != 0 && status != LUA_YIELD)
    {
        const char* text = lua_tostring(L, -1);
        DebugLog(TString::Format("Lua error: %s", text ? text : "(no message)"));
        // Pops the error value, leaving the stack as the resume left it.
        lua_pop(L, 1);
    }
    return status;
}

bool TScript::Animate()
{
    // Anything but a yield ends the task; the second check also covers a coroutine that is no
    // longer suspended after the resume.
    if (Resume(0) != LUA_YIELD)
    {
        Stop();
        DeleteThread();
    }
    if (!IsSuspended())
    {
        Stop();
        DeleteThread();
    }
    return true;
}

bool TScript::InjectFunction()
{
    // The base declines, so RunFunction calls the closure at once.
    lua_pop(GetLuaState(), 1);
    return false;
}

void TScript::DoLuaString(TString code, int length, int results)
{
    lua_State* L = GetLuaState();
    if (!L)
        return;
    const int size = length == -1 ? code.ByteLength() : length;
    const int top = lua_gettop(L);
    const char* step = "parsing";
    // A length outside the code's bytes is handled as a parse failure.
    if (size >= 0 && size <= code.ByteLength() &&
        luaL_loadbuffer(L, code.CStr(), size_t(size), code.CStr()) == 0)
    {
        // Asking for at least one result lets a returned function become a coroutine even when the
        // caller wants none; the settop then drops it.
        if (RunFunction(0, results != 0 ? results : 1) == 0)
        {
            if (results == 0)
                lua_settop(L, top);
            return;
        }
        step = "running";
    }
    if (lua_isstring(L, -1))
    {
        const TString message =
            TString::Format("Lua Error: %s\n\twhen %s", lua_tostring(L, -1), step);
        DebugLog(TString::Format("DoLuaString %s %s", message.CStr(), code.CStr()));
        // LuaErrorMessage is an optional Lua-side hook that receives the formatted message.
        lua_getglobal(L, "LuaErrorMessage");
        if (!lua_isnil(L, -1))
        {
            lua_pushstring(L, message.CStr());
            // Protected: a failing message handler must not take the program down.
            if (lua_pcall(L, 1, 0, 0) != 0)
                lua_pop(L, 1);
        }
        else
            lua_pop(L, 1);
    }
    // The error value is dropped, so a failing chunk leaves the stack as it was.
    lua_settop(L, top);
}

bool TScript::DoLuaFile(TString fileName)
{
    lua_State* L = GetLuaState();
    // A missing file gives false without any log entry.
    if (!L || fileName.IsEmpty() || !FileExists(fileName))
        return false;
    const int top = lua_gettop(L);
    TString error;
    std::shared_ptr<TScriptCode> code = TScriptCode::Load(fileName, GetSearchPath(), &error);
    const int loadStatus =
        code ? luaL_loadbuffer(L, code->GetCode().CStr(), size_t(code->GetSize()), fileName.CStr())
             : LUA_ERRFILE;
    if (!code || loadStatus != 0)
    {
        lua_getglobal(L, "_ALERT");
        // The message from Load, or the file name when there is none, goes to _ALERT. Otherwise
        // the load error already on the stack is moved above _ALERT: [err, _ALERT] becomes
        // [_ALERT, err].
        if (error.IsNotEmpty() || !code)
            lua_pushstring(L, error.IsNotEmpty() ? error.CStr() : fileName.CStr());
        else
            lua_insert(L, -2);
        lua_call(L, 1, 0);
        lua_settop(L, top);
        return false;
    }
    // One result, so a file that returns a function becomes the script's coroutine; settop drops
    // any other result.
    const int status = RunFunction(0, 1);
    lua_settop(L, top);
    if (status != 0)
    {
        DebugLog(TString::Format("Failed to run script %s: %d", fileName.CStr(), status));
        return false;
    }
    return true;
}

TLuaTable* TScript::GetGlobalTable(TString name)
{
    lua_State* L = GetLuaState();
    lua_getglobal(L, name.CStr());
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return nullptr;
    }
    return new TLuaTable(L);
}

void TScript::SetGlobalString(TString name, TString value)
{
    lua_State* L = GetLuaState();
    // Passes the byte length, so text with embedded zero bytes is stored whole.
    lua_pushlstring(L, value.CStr(), size_t(value.ByteLength()));
    lua_setglobal(L, name.CStr());
}

TString TScript::ToText(lua_State* L, int index)
{
    if (!lua_isstring(L, index))
        return TString();
    size_t length = 0;
    // For a number this also turns the stack slot itself into a string.
    const char* text = lua_tolstring(L, index, &length);
    return TString(text, int(length));
}

double TScript::PopNumber(lua_State* L)
{
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

TString TScript::PopString(lua_State* L)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // A value that is neither a string nor a number gives empty text.
    TString value = text ? TString(text, int(length)) : TString();
    lua_pop(L, 1);
    return value;
}

bool TScript::PopBool(lua_State* L)
{
    const int type = lua_type(L, -1);
    switch (type)
    {
    case LUA_TNIL:
        lua_pop(L, 1);
        return false;
    case LUA_TBOOLEAN:
    {
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }
    case LUA_TNUMBER:
    {
        // Any nonzero number counts as true, e.g. 0.5 gives true and 0 gives false.
        const bool value = lua_tonumber(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }
    case LUA_TSTRING:
        DebugLog(TString::Format("PopBool used on lua string %s", lua_tostring(L, -1)));
        lua_pop(L, 1);
        return false;
    default:
        DebugLog(TString::Format("PopBool used on a type that isn't a number, a boolean, or "
                                 "nil. (type: %d)",
                                 type));
        return false;
    }
}

double TScript::PopNumber()
{
    // The instance forms act on the innermost running state.
    return PopNumber(GetLuaState());
}

TString TScript::PopString()
{
    return PopString(GetLuaState());
}

bool TScript::PopBool()
{
    return PopBool(GetLuaState());
}

TLuaThread::TLuaThread(lua_State* parent, int cStackSize)
    : TScript(lua_newthread(parent), TThreadTag())
{
    // The wrapper takes the thread object that lua_newthread left on the parent's stack, which
    // keeps the coroutine from being collected while this object lives.
    mThreadReference = new TLuaObjectWrapper(parent);
    if (cStackSize < 0)
        DisableLuaJit(mState);
}

TLuaThread::~TLuaThread()
{
    // Runs while mState is still the coroutine's. The base destructor then finds mState null, so
    // its DeletePendingTables returns early and lua_close is skipped.
    DeletePendingTables();
    delete std::exchange(mThreadReference, nullptr);
    // The state belongs to the script that created it.
    mState = nullptr;
}

} // namespace TS50
