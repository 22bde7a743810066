// Lua particle effect files as the engine loads them: the input is an effect file, loaded by
// name through the file layer, compiled and stepped a few times. Whatever the script asks of
// the system (members, particle counts, programs, textures) is granted or refused within its
// limits. An endless script ends on an instruction budget that only this target sets.
// Seeds: fuzz/seeds/particle_effect/ and the demo's own effects.

#include "FuzzInput.h"
#include "core/script/TScript.h"
#include "core/script/TScriptCode.h"
#include "core/sprites/particles/TLuaParticleSystem.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

using namespace TS50;

namespace
{

int gHookCalls = 0;

void BudgetHook(lua_State* L, lua_Debug*)
{
    if (++gHookCalls > 2000)
        luaL_error(L, "instruction budget spent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile file("fx/fuzz.lua", data, size);
    // The engine compiles each script file once per process: each input is a new file.
    TScriptCode::ClearCache();
    TLuaParticleSystem system;
    lua_State* L = system.GetScript()->GetLuaState();
    // Compiled code calls no hooks: the state runs interpreted only.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1000);
    gHookCalls = 0;
    if (!system.Load("fx/fuzz.lua"))
        return 0;
    for (int step = 0; step < 4 && !system.IsDone(); ++step)
    {
        gHookCalls = 0;
        system.Update(250);
    }
    return 0;
}
