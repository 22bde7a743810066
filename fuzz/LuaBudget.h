#pragma once
// The instruction budget of the Lua fuzz targets: an endless script ends with a Lua error once
// it has spent its budget, so a loop in the input cannot hang the fuzzer. Only the fuzz targets
// set one; the engine runs the same scripts without it.

#include <lua.hpp>

namespace fuzz
{

// Instructions between two counts of the hook, and counts a piece of work may spend.
constexpr int kLuaBudgetStep = 1000;
constexpr int kLuaBudgetSteps = 2000;

inline int& LuaBudgetSpent()
{
    static int spent = 0;
    return spent;
}

// A fresh budget for the next piece of work (a load, a step, a frame).
inline void RenewLuaBudget()
{
    LuaBudgetSpent() = 0;
}

inline void SpendLuaBudget(lua_State* L, lua_Debug*)
{
    if (++LuaBudgetSpent() > kLuaBudgetSteps)
        luaL_error(L, "instruction budget spent");
}

// Puts the state under the budget, renewed. Compiled code calls no hooks, so the state then
// runs interpreted only.
inline void SetLuaBudget(lua_State* L)
{
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, SpendLuaBudget, LUA_MASKCOUNT, kLuaBudgetStep);
    RenewLuaBudget();
}

} // namespace fuzz
