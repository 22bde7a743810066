/*
 * Runs the window script on a Lua state. Functions, built-in window types and a message metatable
 * are registered, then the embedded script is compiled and run. Lua window descriptions become
 * engine windows through GenericCreate and AttachWindow, parented to the top of a creation stack
 * that the manager resets on each modal change. Messages reach Lua either by resuming a coroutine
 * that waits in HandleGetMessage or by being appended to the gMessageQueue and gCommandQueue
 * tables, and every resume that ends in a yield then runs any pending gDeferredCommand. The script
 * also owns a movie host and asset loaders keyed by script and list.
 */
#include "core/ui/TWindowScript.h"

#include "core/platform/Log.h"
#include "core/script/LuaBinding.h"
#include "core/script/TAssetLoader.h"
#include "core/script/TLuaTable.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TMessage.h"
#include "core/ui/TMovieHost.h"
#include "core/ui/TWindowManager.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace TS50
{

// The built-in window script, embedded from scripts/windowscript.lua.
extern const char kWindowScriptSource[];
extern const unsigned kWindowScriptSourceSize;

namespace
{

TMessage** MessageSlot(lua_State* L)
{
    // The message userdata is argument 1 of its metamethods and holds a pointer to the message.
    return static_cast<TMessage**>(lua_touserdata(L, 1));
}

int CollectMessage(lua_State* L)
{
    if (TMessage** slot = MessageSlot(L))
    {
        // Collecting the userdata deletes its message, and the nulled slot makes IndexMessage
        // return nothing afterwards.
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

int IndexMessage(lua_State* L)
{
    TMessage** slot = MessageSlot(L);
    const char* key = lua_tostring(L, 2);
    // Only the keys type and name are readable; any other key, a key that is not a string or
    // number, or a freed message gives nil.
    if (!slot || !*slot || !key)
        return 0;
    if (std::strcmp(key, "type") == 0)
    {
        lua_pushnumber(L, (*slot)->kind);
        return 1;
    }
    if (std::strcmp(key, "name") == 0)
    {
        // The byte length is passed, so a name containing zero bytes reaches Lua whole.
        lua_pushlstring(L, (*slot)->name.CStr(), size_t((*slot)->name.ByteLength()));
        return 1;
    }
    return 0;
}

// Runs a chunk of the script's own; errors go no further than Lua's handling.
void RunChunk(lua_State* L, const char* code, const char* chunkName = nullptr)
{
    // A chunk name selects luaL_loadbuffer so that errors carry that name. A load or run error
    // leaves its message on the stack, where it is popped unreported.
    const int status = chunkName ? luaL_loadbuffer(L, code, std::strlen(code), chunkName)
                                 : luaL_loadstring(L, code);
    if (status == 0)
    {
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
            lua_pop(L, 1);
    }
    else
        lua_pop(L, 1);
}

// Makes a window type's Lua constructor. The type name is the chunk's argument, so a name
// never becomes code.
const char kConstructorMaker[] = "local name = ...\n"
                                 "return function(table)\n"
                                 "  Creating(name, table)\n"
                                 "  table.typename = name\n"
                                 "  return function() DoWindow(table) end\n"
                                 "end\n";

} // namespace

TWindowScript::TWindowScript(lua_State* L) : TScript(L)
{
    // Without a state nothing is registered. The built-in script runs last, after the functions,
    // types and message metatable are in place, and the stack top is restored afterwards.
    if (!mState)
        return;
    const int top = lua_gettop(mState);
    RegisterFunctions();
    RegisterBuiltInTypes();
    CreateMessageMetatable();
    RunBuiltInScript();
    lua_settop(mState, top);
}

TWindowScript::~TWindowScript()
{
    DestroyMovie();
    // After the movie is gone, a full collection lets __gc delete every message userdata that is
    // no longer reachable.
    if (mState)
        lua_gc(mState, LUA_GCCOLLECT, 0);
    // mLoadersByKey owns the loaders; mLoaders holds the same pointers and is only cleared.
    for (auto& [key, loader] : mLoadersByKey)
        delete loader;
    mLoadersByKey.clear();
    mLoaders.clear();
    mWindowTypes.clear();
    mCreationStack.clear();
    // The manager is detached only if it still points at this script, and SetScript(nullptr)
    // clears its pointer.
    if (mManager && mManager->GetScript() == this)
        mManager->SetScript(nullptr);
}

void TWindowScript::CreateMessageMetatable()
{
    // The registry entry kMessageMetatableKey maps to a table whose __gc deletes the message and
    // whose __index reads it.
    lua_pushstring(mState, kMessageMetatableKey);
    lua_newtable(mState);
    lua_pushcfunction(mState, CollectMessage);
    lua_setfield(mState, -2, "__gc");
    lua_pushcfunction(mState, IndexMessage);
    lua_setfield(mState, -2, "__index");
    lua_settable(mState, LUA_REGISTRYINDEX);
}

void TWindowScript::RunBuiltInScript()
{
    // Kept as source and compiled here; it defines the same globals as a compiled copy would.
    if (luaL_loadbuffer(mState, kWindowScriptSource, size_t(kWindowScriptSourceSize),
                        kBuiltInChunkName) != 0)
    {
        DebugLog(TString::Format("The built-in window script does not compile: %s",
                                 lua_tostring(mState, -1)));
        lua_pop(mState, 1);
        return;
    }
    if (lua_pcall(mState, 0, LUA_MULTRET, 0) != 0)
    {
        DebugLog(
            TString::Format("The built-in window script failed: %s", lua_tostring(mState, -1)));
        lua_pop(mState, 1);
    }
}

void TWindowScript::RegisterWindowType(const TString& name, TWindowFactory factory)
{
    lua_State* L = GetLuaState();
    // The Lua constructor is made only with a state and a non-empty name, but the factory is
    // stored in every case. For example, for the name Button the maker chunk runs with Button as
    // its argument and the function it returns becomes the global Button. Calling Button(t) then
    // calls Creating with Button and t, sets t.typename and returns a closure that runs
    // DoWindow(t).
    if (L && name.IsNotEmpty())
    {
        const int top = lua_gettop(L);
        if (luaL_loadbuffer(L, kConstructorMaker, sizeof(kConstructorMaker) - 1,
                            "RegisterWindowType") == 0)
        {
            lua_pushlstring(L, name.CStr(), size_t(name.ByteLength()));
            if (lua_pcall(L, 1, 1, 0) == 0)
                lua_setfield(L, LUA_GLOBALSINDEX, name.CStr());
        }
        // Restores the stack whether the load or the call failed.
        lua_settop(L, top);
    }
    mWindowTypes[name] = factory;
}

TWindowFactory TWindowScript::FindWindowType(const TString& name) const
{
    auto found = mWindowTypes.find(name);
    // An unknown name gives a null factory.
    return found == mWindowTypes.end() ? nullptr : found->second;
}

int TWindowScript::GenericCreate(lua_State* L)
{
    // Takes one description table and returns no Lua results; an argument 1 that is not a table
    // creates nothing.
    if (!lua_istable(L, 1))
        return 0;
    lua_settop(L, 1);
    TString typeName;
    {
        lua_pushvalue(L, 1);
        TLuaTable description(L);
        TWindowStyle style(&description);
        // typename is the field the generated constructor set, so it selects the factory
        // registered under that name.
        typeName = style.GetString("typename", TString());
    }
    TWindow* window = CallWindowCreator(FindWindowType(typeName));
    if (!window)
        return 0;
    window->SetFlags(window->GetFlags() | kWindowInitPending | kWindowPostInitPending);
    AttachWindow(window);
    return 0;
}

bool TWindowScript::AttachWindow(TWindow* window)
{
    TWindow* parent = GetCreationParent();
    lua_State* L = GetLuaState();
    // Without a creation parent or a Lua state, the window is deleted and false is returned.
    if (!parent || !L)
    {
        // Nobody would own the window.
        DebugLog(TString::Format("TWindowScript::AttachWindow: no parent for %s",
                                 window ? window->GetClassName() : "(null)"));
        delete window;
        return false;
    }
    if (!parent->AddChild(window, true))
    {
        // AddChild destroyed the refused window; a plain window takes its place so the
        // description's children still get a parent.
        window = new TWindow();
        window->SetFlags(window->GetFlags() | kWindowInitPending | kWindowPostInitPending);
        if (!parent->AddChild(window, true))
            return false;
    }
    // The description is kept on the script's own thread: a window may hold on to values
    // read from it after the coroutine that built it has ended.
    lua_pushvalue(L, -1);
    lua_xmove(L, mState, 1);
    TLuaTable description(mState);
    TWindowStyle style(&description);
    window->Init(style);
    // The new window becomes the creation parent, so windows created next nest inside it.
    mCreationStack.push_back(window);
    // gDialogWidth and gDialogHeight hold the window's size after Init.
    lua_pushnumber(L, window->GetWidth());
    lua_setfield(L, LUA_GLOBALSINDEX, "gDialogWidth");
    lua_pushnumber(L, window->GetHeight());
    lua_setfield(L, LUA_GLOBALSINDEX, "gDialogHeight");
    if (mObserver)
        mObserver->OnWindowCreated(window, style);
    return true;
}

void TWindowScript::PushCreationParent(TWindow* window)
{
    mCreationStack.push_back(window);
}

void TWindowScript::ResetCreationStack(TWindow* window)
{
    // Leaves at most one entry; null empties the stack, so AttachWindow then has no parent and
    // deletes what it is given.
    mCreationStack.clear();
    if (window)
        mCreationStack.push_back(window);
}

TWindow* TWindowScript::GetCreationParent() const
{
    return mCreationStack.empty() ? nullptr : mCreationStack.back();
}

void TWindowScript::PushMessage(lua_State* L, TMessage* message)
{
    // A null message becomes an empty kCommandOnly message with no target, so Lua always receives
    // a value.
    if (!message)
        message = new TMessage(kCommandOnly, TString(), nullptr);
    if (message->IsKindOf(TLuaMessageWrapper::ClassId()))
    {
        // Lua gets back the very object it posted.
        auto* wrapper = static_cast<TLuaMessageWrapper*>(message);
        wrapper->PushUserdataOn(L);
        // The wrapper is deleted once its userdata is pushed, so the caller must not use the
        // message afterwards.
        delete wrapper;
        return;
    }
    PushMessageUserdata(L, message);
}

bool TWindowScript::DeliverMessage(TMessage* message, TLuaFunction* command)
{
    lua_State* L = GetLuaState();
    if (!L)
    {
        delete message;
        return true;
    }
    // A coroutine suspended in HandleGetMessage is resumed with the message and the optional
    // command as its arguments. If it does not yield again, the wait is marked ended.
    if (IsSuspended() && mWaitState == kWaitMessage)
    {
        PushMessage(L, message);
        if (command)
            command->PushOn(L);
        if (Resume(command ? 2 : 1) != LUA_YIELD)
            mWaitState = kWaitEnded;
        return true;
    }
    // Otherwise the values pass through temporary globals into the Lua tables gMessageQueue and
    // gCommandQueue and the stack top is restored. The result is true either way, since the
    // message is consumed.
    const int top = lua_gettop(L);
    PushMessage(L, message);
    lua_setglobal(L, "gMessageToQueue");
    RunChunk(L, "table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;");
    if (command)
    {
        command->PushOn(L);
        lua_setglobal(L, "gMessageCommand");
        RunChunk(L, "table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;");
    }
    lua_settop(L, top);
    return true;
}

int TWindowScript::HandleGetMessage(lua_State* L)
{
    // WaitForMessage always passes its time-out, so a nil one wakes the loop on every pass:
    // its callers check state that can change without a message (the modal depth).
    if (lua_gettop(L) == 1)
        SetInterval(std::max(TLuaValue<int>::Get(L, 1), 0), 1);
    else
        Stop();
    mWaitState = kWaitMessage;
    // The call depth is recorded so that InjectFunction resumes only at the same depth.
    mWaitDepth = GetCallDepth();
    lua_getglobal(L, "gYieldResult");
    // The yielded value is the current gYieldResult global.
    return lua_yield(L, 1);
}

bool TWindowScript::InjectFunction()
{
    lua_State* L = GetLuaState();
    if (mWaitState == kWaitMessage && GetCallDepth() == mWaitDepth)
    {
        // The closure sits on top of the stack. Nil is inserted under it, so the coroutine resumes
        // with nil as its message and the closure as its command.
        lua_pushnil(L);
        lua_insert(L, -2);
        // The coroutine took the closure (and ran it) whether or not it waits again: the
        // caller must not run it a second time.
        Resume(2);
        return true;
    }
    // Otherwise the closure is queued into gCommandQueue, and true is returned either way.
    lua_setglobal(L, "__injectfunction_temp");
    RunChunk(L, "table.insert(gCommandQueue,__injectfunction_temp); __injectfunction_temp = nil;",
             "InjectFunction deferring a command");
    return true;
}

int TWindowScript::Resume(int args)
{
    // An ended wait stays ended; otherwise the state is running until the coroutine waits again.
    if (mWaitState != kWaitEnded)
        mWaitState = kWaitRunning;
    const int status = TScript::Resume(args);
    // The depth is re-read after the resume. Only a yield goes on to a deferred command; any other
    // status is returned as it is.
    mWaitDepth = GetCallDepth();
    if (status != LUA_YIELD)
        return status;
    return RunDeferredCommand();
}

int TWindowScript::RunDeferredCommand()
{
    lua_State* own = mState;
    lua_getfield(own, LUA_GLOBALSINDEX, "gDeferredCommand");
    if (!lua_isfunction(own, -1))
    {
        lua_pop(own, 1);
        return LUA_YIELD;
    }
    // The command is cleared before it runs, so it cannot run twice, and _ALERT is placed below it
    // as the error handler.
    lua_pushnil(own);
    lua_setfield(own, LUA_GLOBALSINDEX, "gDeferredCommand");
    lua_getfield(own, LUA_GLOBALSINDEX, "_ALERT");
    lua_insert(own, -2);
    const int handler = lua_gettop(own) - 1;
    // mCallDepth counts the command as a nested call while it runs.
    ++mCallDepth;
    lua_pcall(own, 0, 1, handler);
    --mCallDepth;
    lua_remove(own, handler);
    lua_State* coroutine = GetLuaState();
    if (coroutine == own || !IsSuspended())
    {
        // The command ended the coroutine (or replaced it): nobody waits for the result.
        lua_pop(own, 1);
        return 0;
    }
    // The command's single result resumes the coroutine, which may yield again and so run a
    // further deferred command in turn.
    lua_xmove(own, coroutine, 1);
    return Resume(1);
}

bool TWindowScript::StartMovie(TString name, bool translate, bool allowInput)
{
    if (name.IsEmpty())
        return false;
    // An empty name leaves the current movie alone. Otherwise any running movie is stopped first,
    // and a movie that fails to start is deleted and false is returned.
    DestroyMovie();
    mMovie = TMovieHost::Create(name);
    if (mMovie->Start(false, translate, allowInput))
        return true;
    delete mMovie;
    mMovie = nullptr;
    return false;
}

bool TWindowScript::IsMoviePlaying()
{
    return mMovie && mMovie->IsPlaying();
}

bool TWindowScript::IsMovieReady()
{
    return mMovie && mMovie->IsReady();
}

void TWindowScript::StopMovie()
{
    DestroyMovie();
}

void TWindowScript::DestroyMovie()
{
    if (!mMovie)
        return;
    mMovie->Stop();
    delete mMovie;
    mMovie = nullptr;
}

void TWindowScript::CloseMovie()
{
    if (!mMovie)
        return;
    lua_State* L = GetLuaState();
    // The coroutine's stack top is saved and restored around destroying the movie, so the stack
    // ends as it was.
    const int top = L ? lua_gettop(L) : 0;
    DestroyMovie();
    if (L)
        lua_settop(L, top);
}

TString TWindowScript::GetMovieVariable(TString name, TString defaultValue)
{
    // When no movie is playing, the default comes back unchanged, and SetMovieVariable returns
    // false the same way.
    return IsMoviePlaying() ? mMovie->GetVariable(name, defaultValue) : defaultValue;
}

bool TWindowScript::SetMovieVariable(TString name, TString value)
{
    if (!IsMoviePlaying())
        return false;
    mMovie->SetVariable(name, value);
    return true;
}

void TWindowScript::Load(TString script, TString list)
{
    // There is one loader per script and list pair; for example, ui and menus share the key
    // ui:menus. A repeated Load reuses the loader, running and starting it again.
    const TString key = script + ":" + list;
    TAssetLoader*& loader = mLoadersByKey[key];
    if (!loader)
    {
        loader = new TAssetLoader();
        mLoaders.push_back(loader);
    }
    loader->RunScript(script, list);
    loader->Start();
}

void TWindowScript::Unload(TString script, TString list)
{
    auto found = mLoadersByKey.find(script + ":" + list);
    if (found == mLoadersByKey.end())
        return;
    // The loader keeps its assets alive: forgetting it releases them.
    TAssetLoader* loader = found->second;
    // The loader is removed from both containers before it is deleted.
    mLoadersByKey.erase(found);
    std::erase(mLoaders, loader);
    delete loader;
}

void TWindowScript::LoaderReset()
{
    // Only the plain list is emptied; the loaders stay keyed and owned, and can still be unloaded.
    mLoaders.clear();
}

bool TWindowScript::SetUseStringTable(bool use)
{
    // Returns the previous value; for example, turning the option on when it was off gives false.
    const bool previous = mUseStringTable;
    mUseStringTable = use;
    return previous;
}

} // namespace TS50
