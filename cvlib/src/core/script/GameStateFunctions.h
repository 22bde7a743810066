#pragma once

// The game state's functions for Lua: "GetState", "_SetState", "QueryMuteGame",
// "QueryRestartMode" and "QueryJumpToMenu", each a C closure with the game state as upvalue.
// The window script registers them on its state when the game state is created.

struct lua_State;

namespace TS50
{

class TGameState;

void RegisterGameStateFunctions(lua_State* L, TGameState* gameState);

} // namespace TS50
