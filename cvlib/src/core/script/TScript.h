#pragma once

// The engine's handle on one Lua state: it opens the chosen libraries, installs the engine's
// support functions, runs strings, files and functions, and turns a Lua function that a call
// returns into a coroutine that the task list resumes on every pass until it ends.
//
// Coroutines are plain Lua threads. A yield can only cross Lua frames (and pcall), so
// everything a coroutine may wait in (dofile, the engine's waits) is called from Lua.

#include "core/platform/TString.h"
#include "core/script/TAnimTask.h"

#include <memory>
#include <vector>

struct lua_State;

namespace TS50
{

class TLuaTable;
class TLuaThread;
class TLuaObjectWrapper;

class TScript : public TAnimTask
{
public:
    // "?.lua;scripts/?.lua;../?.lua;../../?.lua"
    static const TString& DefaultSearchPath();

    // Without a state the script creates (and later closes) its own.
    explicit TScript(lua_State* L = nullptr);
    ~TScript() override;
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // The innermost running coroutine's state, or the script's own.
    lua_State* GetLuaState();

    // Compiles and runs a chunk; length -1 = the code's byte length. With results 0 the stack
    // ends as it was; otherwise the results stay on it.
    void DoLuaString(TString code, int length = -1, int results = 0);
    // Runs a script file through the compiled-chunk cache; true when it ran without error.
    bool DoLuaFile(TString fileName);
    // Calls the function below `args` arguments under _ALERT; returns the Lua status. A
    // single function result starts as the script's coroutine.
    int RunFunction(int args, int results);

    // A new wrapper of the global when it is a table (the caller deletes it), else null.
    TLuaTable* GetGlobalTable(TString name);
    void SetGlobalString(TString name, TString value);

    double PopNumber();
    TString PopString();
    bool PopBool();
    // Lua's string conversion of a value: a number becomes its text; other types are empty.
    static TString ToText(lua_State* L, int index);
    // The same conversions on any state.
    static double PopNumber(lua_State* L);
    static TString PopString(lua_State* L);
    static bool PopBool(lua_State* L);

    bool IsSuspended();

    void SetSearchPath(TString path);
    TString GetSearchPath() const { return mSearchPath; }

    void DeletePendingTables();
    void AddPendingTable(TLuaTable* table);

    // A new coroutine on the script's own state. Lua threads have no C stack of their own,
    // so the size is only kept for callers that pass one.
    TLuaThread* StartThread(int cStackSize);

    bool Animate() override;
    // Takes the closure on top of a suspended coroutine's stack; the base pops it and
    // defers nothing.
    virtual bool InjectFunction();
    virtual int Resume(int args);
    virtual bool IsThread() const { return false; }

    // True for the script's lifetime; false from the start of its destruction.
    std::shared_ptr<bool> GetAliveFlag() const { return mAlive; }
    // How many engine calls into Lua this script is inside (calls, resumes, chunks); the
    // window script's waits use it where Lua's own C-call depth is not public.
    int GetCallDepth() const { return mCallDepth; }

    // The script that created the state (its global _SCRIPT), or null.
    static TScript* FromState(lua_State* L);

protected:
    // For coroutines: builds on an existing state without installing anything.
    struct TThreadTag
    {
    };
    TScript(lua_State* L, TThreadTag);

    void DeleteThread();

    lua_State* mState = nullptr;
    TLuaThread* mThread = nullptr;
    int mCreatorThread = 0;
    std::vector<TLuaTable*> mPendingTables;
    TString mSearchPath;
    bool mSearchPathSet = false;
    std::shared_ptr<bool> mAlive;
    int mCallDepth = 0;

private:
    void InstallSupportFunctions();
    bool mOwnsState = false;
};

// A TScript running on a coroutine of another script's state; it shares that state's globals.
class TLuaThread : public TScript
{
public:
    TLuaThread(lua_State* parent, int cStackSize);
    ~TLuaThread() override;

    bool IsThread() const override { return true; }

private:
    // Keeps the Lua thread object alive in the registry.
    TLuaObjectWrapper* mThreadReference = nullptr;
};

} // namespace TS50
