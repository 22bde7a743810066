/*
 * Registers the Lua globals through which a particle script drives its system. Most are C closures
 * whose first upvalue is a light userdata pointing at a TLuaParticleSystem* slot. Each call
 * dereferences that slot at the moment it runs, so whoever writes the slot decides which system
 * acts, and a null slot turns the calls into no-ops or zero results. The random helpers need no
 * system. Members travel as small full userdata holding a base and a size, tagged with the global
 * ParticleMemberMT metatable when that is a table.
 */
#include "core/sprites/particles/ParticleScriptFunctions.h"

#include "core/platform/TRandom.h"
#include "core/script/TScript.h"
#include "core/sprites/particles/TLuaParticleSystem.h"
#include "core/sprites/particles/TParticleCollection.h"

#include <lua.hpp>

#include <cmath>

namespace TS50
{

namespace
{

TLuaParticleSystem* BoundSystem(lua_State* L)
{
    auto** binding = static_cast<TLuaParticleSystem**>(lua_touserdata(L, lua_upvalueindex(1)));
    return binding ? *binding : nullptr;
}

int TruncatedArg(lua_State* L, int index)
{
    const double value = lua_tonumber(L, index);
    // NaN fails both comparisons, so NaN and anything outside int range give 0. Other values
    // truncate toward zero: 3.9 gives 3 and -2.5 gives -2.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    return int(value);
}

int LuaCreateParticles(lua_State* L)
{
    if (TLuaParticleSystem* system = BoundSystem(L))
        system->CreateParticles(float(lua_tonumber(L, 1)));
    return 0;
}

int LuaDone(lua_State* L)
{
    if (TLuaParticleSystem* system = BoundSystem(L))
        system->SetDone();
    return 0;
}

int LuaSetTexture(lua_State* L)
{
    TLuaParticleSystem* system = BoundSystem(L);
    if (system && lua_isstring(L, 1))
        system->SetTextureByName(TScript::ToText(L, 1));
    return 0;
}

int LuaAllocate(lua_State* L)
{
    TLuaParticleSystem* system = BoundSystem(L);
    if (!system)
        return 0;
    const int n = TruncatedArg(L, 1);
    const int base = system->Allocate(n);
    // A negative base means Allocate refused the request. The error states the limit and the
    // floats already in use, and returning no values leaves the script's variable nil.
    if (base < 0)
    {
        system->ReportCompileError(
            L,
            TString::Format("Allocate(%d): a particle holds 1 to %d floats, %d are in use", n,
                            TLuaParticleSystem::kMaxParticleFloats, system->GetParticleFloats()));
        return 0;
    }
    PushParticleMember(L, base, n);
    return 1;
}

int LuaGetParticleMemberParts(lua_State* L)
{
    TParticleMember member;
    // Returns no values when argument 1 is not a member.
    if (!ReadParticleMember(L, 1, member))
        return 0;
    lua_pushnumber(L, member.base);
    lua_pushnumber(L, member.size);
    return 2;
}

int LuaGetParticleCount(lua_State* L)
{
    TLuaParticleSystem* system = BoundSystem(L);
    // Reports 0 when no system is bound.
    lua_pushnumber(L, system ? system->GetCollection().GetCount() : 0);
    return 1;
}

int LuaSetNumParticles(lua_State* L)
{
    if (TLuaParticleSystem* system = BoundSystem(L))
        system->SetNumParticles(TruncatedArg(L, 1));
    return 0;
}

int LuaAccumulateInitStream(lua_State* L)
{
    if (TLuaParticleSystem* system = BoundSystem(L))
        system->AccumulateInitStream();
    return 0;
}

int LuaAccumulateAnimStream(lua_State* L)
{
    if (TLuaParticleSystem* system = BoundSystem(L))
        system->AccumulateAnimStream();
    return 0;
}

int LuaCompileParam(lua_State* L)
{
    TLuaParticleSystem* system = BoundSystem(L);
    return system ? system->CompileParam(L) : 0;
}

// SetRendererOption1 .. 4: a name and that many numbers; the rest of the four are 0.
int LuaSetRendererOption(lua_State* L)
{
    TLuaParticleSystem* system = BoundSystem(L);
    if (!system || !lua_isstring(L, 1))
        return 0;
    // The second upvalue holds 1 to 4, set by the loop in BindParticleSystemFunctions. For
    // example, SetRendererOption2("x", 3, 4) passes {3, 4, 0, 0}.
    const int count = int(lua_tonumber(L, lua_upvalueindex(2)));
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < count; ++i)
        values[i] = float(lua_tonumber(L, 2 + i));
    system->SetRendererOption(TScript::ToText(L, 1), values);
    return 0;
}

int LuaRandomRange(lua_State* L)
{
    const double lo = TruncatedArg(L, 1);
    const double hi = TruncatedArg(L, 2);
    // Both bounds are truncated first. With lo 1 and hi 6 the span is 6, so a draw of 0.5 gives 1
    // + trunc(3.0) = 4.
    lua_pushnumber(L, lo + std::trunc(ParticleRandom().NextDouble() * (hi - lo + 1.0)));
    return 1;
}

int LuaRandomFloat(lua_State* L)
{
    // Dividing a 32-bit value by 2^32 keeps the result at or above 0 and below 1.
    lua_pushnumber(L, double(ParticleRandom().NextUInt32()) / 4294967296.0);
    return 1;
}

void SetBoundFunction(lua_State* L, TLuaParticleSystem** binding, const char* name,
                      lua_CFunction function)
{
    // The binding pointer becomes the closure's single upvalue, which BoundSystem reads back as
    // upvalue 1.
    lua_pushlightuserdata(L, binding);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

} // namespace

void BindRandomFunctions(lua_State* L)
{
    lua_pushcfunction(L, LuaRandomRange);
    lua_setglobal(L, "RandomRange");
    lua_pushcfunction(L, LuaRandomFloat);
    lua_setglobal(L, "RandomFloat");
}

void BindParticleSystemFunctions(lua_State* L, TLuaParticleSystem** binding)
{
    SetBoundFunction(L, binding, "CreateParticles", LuaCreateParticles);
    SetBoundFunction(L, binding, "Done", LuaDone);
    SetBoundFunction(L, binding, "_SetTexture", LuaSetTexture);
    SetBoundFunction(L, binding, "Allocate", LuaAllocate);
    SetBoundFunction(L, binding, "GetParticleMemberParts", LuaGetParticleMemberParts);
    SetBoundFunction(L, binding, "GetParticleCount", LuaGetParticleCount);
    SetBoundFunction(L, binding, "SetNumParticles", LuaSetNumParticles);
    SetBoundFunction(L, binding, "AccumulateInitStream", LuaAccumulateInitStream);
    SetBoundFunction(L, binding, "AccumulateAnimStream", LuaAccumulateAnimStream);
    SetBoundFunction(L, binding, "CompileParam", LuaCompileParam);
    // Each of the four variants carries a second upvalue giving how many numbers it reads.
    for (int count = 1; count <= 4; ++count)
    {
        lua_pushlightuserdata(L, binding);
        lua_pushnumber(L, count);
        lua_pushcclosure(L, LuaSetRendererOption, 2);
        lua_setglobal(L, TString::Format("SetRendererOption%d", count).CStr());
    }
}

void PushParticleMember(lua_State* L, int base, int size)
{
    auto* member = static_cast<TParticleMember*>(lua_newuserdata(L, sizeof(TParticleMember)));
    member->base = int16_t(base);
    member->size = uint16_t(size);
    lua_getglobal(L, "ParticleMemberMT");
    // If ParticleMemberMT is not a table, the fetched value is popped so the new userdata stays on
    // top, without a metatable.
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

bool ReadParticleMember(lua_State* L, int index, TParticleMember& member)
{
    // Members are the only full userdata of this size that scripts can reach.
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(TParticleMember))
        return false;
    // Copies the fields out, so the caller does not keep a pointer into Lua-owned memory.
    member = *static_cast<const TParticleMember*>(lua_touserdata(L, index));
    return true;
}

} // namespace TS50
