/*
 * Gives messages class ids and boxes message pointers in Lua userdata tagged with a registry
 * metatable. It checks that tag before reading a pointer back, and lets a wrapper around a message
 * posted from Lua expose the message its userdata holds.
 */
#include "core/ui/TMessage.h"

#include <lua.hpp>

namespace TS50
{

TMessage* TMessage::Create()
{
    return new TMessage(kGeneric, TString(), nullptr);
}

TClassId TMessage::ClassId()
{
    return reinterpret_cast<TClassId>(&TMessage::Create);
}

void PushMessageUserdata(lua_State* L, TMessage* message)
{
    // The userdata holds only the pointer; the registry metatable marks it as a message.
    auto** slot = static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*)));
    *slot = message;
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableKey);
    lua_setmetatable(L, -2);
}

TMessage* ToMessageUserdata(lua_State* L, int index)
{
    // Only userdata carrying the message metatable holds a message: any other value a script
    // passes is not read as a pointer.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_getfield(L, LUA_REGISTRYINDEX, kMessageMetatableKey);
    // Both metatables are popped. A value without a metatable pushed nothing and returned above,
    // so the stack stays balanced.
    const bool isMessage = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (!isMessage || lua_objlen(L, index) < sizeof(TMessage*))
        return nullptr;
    return *static_cast<TMessage**>(lua_touserdata(L, index));
}

TClassId TLuaMessageWrapper::ClassId()
{
    // The wrapper has no Create, so the address of ClassId itself serves as its id.
    return reinterpret_cast<TClassId>(&TLuaMessageWrapper::ClassId);
}

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L)
    : TMessage(kGeneric, TString(), nullptr), mLua(L)
{
    // When the Lua value holds no message, the wrapper stays generic, with no name and no target.
    if (TMessage* held = GetMessage())
    {
        kind = held->kind;
        name = held->name;
        target = held->target;
    }
}

TMessage* TLuaMessageWrapper::GetMessage() const
{
    lua_State* L = mLua.GetState();
    // Push, read and pop leave the stack as it was.
    mLua.Push();
    TMessage* held = ToMessageUserdata(L, -1);
    lua_pop(L, 1);
    return held;
}

TMessage* UnwrapMessage(TMessage* message)
{
    if (message && message->IsKindOf(TLuaMessageWrapper::ClassId()))
        return static_cast<TLuaMessageWrapper*>(message)->GetMessage();
    return message;
}

} // namespace TS50
