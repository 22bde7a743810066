// Lua particle effect files as the engine loads them: the input is an effect file, loaded by
// name through the file layer, compiled and stepped a few times. Whatever the script asks of
// the system (members, particle counts, programs, textures) is granted or refused within its
// limits. An endless script ends on an instruction budget that only this target sets.
// Seeds: fuzz/seeds/particle_effect/ and the demo's own effects.

#include "FuzzInput.h"
#include "LuaBudget.h"
#include "core/script/TScript.h"
#include "core/script/TScriptCode.h"
#include "core/sprites/particles/TLuaParticleSystem.h"

#include <cstddef>
#include <cstdint>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzFile file("fx/fuzz.lua", data, size);
    // The engine compiles each script file once per process: each input is a new file.
    TScriptCode::ClearCache();
    TLuaParticleSystem system;
    lua_State* L = system.GetScript()->GetLuaState();
    fuzz::SetLuaBudget(L);
    if (!system.Load("fx/fuzz.lua"))
        return 0;
    for (int step = 0; step < 4 && !system.IsDone(); ++step)
    {
        fuzz::RenewLuaBudget();
        system.Update(250);
    }
    return 0;
}
