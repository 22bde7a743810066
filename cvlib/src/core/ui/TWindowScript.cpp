#include "core/ui/TWindowScript.h"

#include "core/ui/TMessage.h"
#include "core/ui/TWindowManager.h"

#include <lua.hpp>

#include <cstring>

namespace TS50
{

namespace
{

TMessage** MessageSlot(lua_State* L)
{
    return static_cast<TMessage**>(lua_touserdata(L, 1));
}

int CollectMessage(lua_State* L)
{
    if (TMessage** slot = MessageSlot(L))
    {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

int IndexMessage(lua_State* L)
{
    TMessage** slot = MessageSlot(L);
    const char* key = lua_tostring(L, 2);
    if (!slot || !*slot || !key)
        return 0;
    if (std::strcmp(key, "type") == 0)
    {
        lua_pushnumber(L, (*slot)->kind);
        return 1;
    }
    if (std::strcmp(key, "name") == 0)
    {
        lua_pushstring(L, (*slot)->name.CStr());
        return 1;
    }
    return 0;
}

// Runs a chunk of the script's own; errors go no further than Lua's handling.
void RunChunk(lua_State* L, const char* code)
{
    if (luaL_loadstring(L, code) == 0)
    {
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
            lua_pop(L, 1);
    }
    else
        lua_pop(L, 1);
}

} // namespace

TWindowScript::TWindowScript(lua_State* L) : TScript(L)
{
    lua_State* state = GetLuaState();
    if (!state)
        return;
    const int top = lua_gettop(state);
    lua_pushstring(state, kMessageMetatableKey);
    lua_newtable(state);
    lua_pushcfunction(state, CollectMessage);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, IndexMessage);
    lua_setfield(state, -2, "__index");
    lua_settable(state, LUA_REGISTRYINDEX);
    // The queues the message loop reads, made here so that nothing posted before the loop
    // runs is lost.
    RunChunk(state, "gMessageQueue = gMessageQueue or {}; gCommandQueue = gCommandQueue or {};");
    lua_settop(state, top);
}

TWindowScript::~TWindowScript()
{
    if (mManager && mManager->GetScript() == this)
        mManager->SetScript(nullptr);
}

void TWindowScript::RegisterWindowType(const TString& name, TWindowFactory factory)
{
    mWindowTypes[name] = factory;
}

TWindowFactory TWindowScript::FindWindowType(const TString& name) const
{
    auto found = mWindowTypes.find(name);
    return found == mWindowTypes.end() ? nullptr : found->second;
}

void TWindowScript::PushCreationParent(TWindow* window)
{
    mCreationStack.push_back(window);
}

void TWindowScript::ResetCreationStack(TWindow* window)
{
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
    if (!message)
        message = new TMessage(kCommandOnly, TString(), nullptr);
    if (message->IsKindOf(TLuaMessageWrapper::ClassId()))
    {
        // Lua gets back the very object it posted.
        auto* wrapper = static_cast<TLuaMessageWrapper*>(message);
        wrapper->PushUserdata();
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
    const int top = lua_gettop(L);
    PushMessage(L, message);
    lua_setglobal(L, "gMessageToQueue");
    RunChunk(L, "table.insert(gMessageQueue,gMessageToQueue); gMessageToQueue=nil;");
    if (command)
    {
        command->Push();
        lua_setglobal(L, "gMessageCommand");
        RunChunk(L, "table.insert(gCommandQueue,gMessageCommand); gMessageCommand=nil;");
    }
    lua_settop(L, top);
    return true;
}

bool TWindowScript::SetUseStringTable(bool use)
{
    const bool previous = mUseStringTable;
    mUseStringTable = use;
    return previous;
}

} // namespace TS50
