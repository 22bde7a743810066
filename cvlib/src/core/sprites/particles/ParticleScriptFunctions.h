#pragma once

// The engine functions a particle effect's Lua state offers, and the member userdata that
// Allocate hands out.

#include <cstdint>

struct lua_State;

namespace TS50
{

class TLuaParticleSystem;

// A member: a slice of the particle's floats, or (negative base) a registered engine function.
struct TParticleMember
{
    int16_t base;
    uint16_t size;
};

// RandomRange and RandomFloat: they need no system.
void BindRandomFunctions(lua_State* L);
// The functions that act on a system. Each reads the system from *binding when it is called,
// so one shared state can serve whichever system is calling into it.
void BindParticleSystemFunctions(lua_State* L, TLuaParticleSystem** binding);

// Pushes a new member userdata with the metatable ParticleMemberMT.
void PushParticleMember(lua_State* L, int base, int size);
// The member at index; false when the value is not one.
bool ReadParticleMember(lua_State* L, int index, TParticleMember& member);

} // namespace TS50
