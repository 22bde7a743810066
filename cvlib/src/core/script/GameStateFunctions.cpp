/*
 * Exposes a TGameState to Lua as global functions. Each one is a C closure whose single upvalue is
 * the game state pointer as light userdata, which the handlers read back to forward their
 * arguments and push their results.
 */
#include "core/script/GameStateFunctions.h"

#include "core/platform/TGameState.h"

#include "core/script/TScript.h"

#include <lua.hpp>

namespace TS50
{

namespace
{

TGameState* Upvalue(lua_State* L)
{
    // The pointer is not owned, so the game state must outlive every Lua call to these globals.
    return static_cast<TGameState*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int GetState(lua_State* L)
{
    const TString value = Upvalue(L)->GetState(TScript::ToText(L, 1));
    // Passing the byte length keeps any embedded zero bytes in the value.
    lua_pushlstring(L, value.CStr(), size_t(value.ByteLength()));
    return 1;
}

int SetState(lua_State* L)
{
    Upvalue(L)->SetState(TScript::ToText(L, 1), TScript::ToText(L, 2));
    return 0;
}

int QueryMuteGame(lua_State* L)
{
    lua_pushboolean(L, Upvalue(L)->QueryMuteGame());
    return 1;
}

int QueryRestartMode(lua_State* L)
{
    lua_pushboolean(L, Upvalue(L)->QueryRestartMode());
    return 1;
}

int QueryJumpToMenu(lua_State* L)
{
    lua_pushboolean(L, Upvalue(L)->QueryJumpToMenu());
    return 1;
}

} // namespace

void RegisterGameStateFunctions(lua_State* L, TGameState* gameState)
{
    // Without a Lua state or a game state nothing is registered.
    if (!L || !gameState)
        return;
    static const luaL_Reg kFunctions[] = {{"GetState", GetState},
                                          {"_SetState", SetState},
                                          {"QueryMuteGame", QueryMuteGame},
                                          {"QueryRestartMode", QueryRestartMode},
                                          {"QueryJumpToMenu", QueryJumpToMenu}};
    for (const luaL_Reg& function : kFunctions)
    {
        // Each function gets its own closure with the same pointer, so every handler can find the
        // game state through its upvalue.
        lua_pushlightuserdata(L, gameState);
        lua_pushcclosure(L, function.func, 1);
        lua_setglobal(L, function.name);
    }
}

} // namespace TS50
