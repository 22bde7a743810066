/*
 * Keeps Lua values alive from C++ by storing each one in the Lua registry, keyed by the wrapper's
 * own address. Construction takes the value on top of the stack, a copy adds a second registry
 * entry for the same value, and destruction sets that entry to nil. Table reads go through
 * GetFromTop, which swaps a key on the stack for the table's value and drops nil results. PopText
 * and PopNumber then either convert and pop the value or return the caller's default. GetColorAt
 * builds on GetTableAt and deletes its temporary wrapper. DeleteLater hands the wrapper to the
 * script found through the _SCRIPT global.
 */
#include "core/script/TLuaTable.h"

#include "core/script/TScript.h"

#include <lua.hpp>

namespace TS50
{

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* state) : L(state)
{
    lua_pushlightuserdata(L, this);
    // Stack [value] becomes [value, key] and then [key, value], so lua_settable stores
    // registry[this] = value and pops both.
    lua_insert(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper& other) : L(other.L)
{
    lua_pushlightuserdata(L, this);
    // Pushes the other wrapper's value, so both registry entries refer to the same Lua value.
    other.Push();
    lua_settable(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper()
{
    lua_pushlightuserdata(L, this);
    // Setting the entry to nil drops the registry's reference, so the value becomes collectable
    // once nothing else holds it.
    lua_pushnil(L);
    lua_settable(L, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push() const
{
    lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(this));
    lua_gettable(L, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::PushOn(lua_State* state) const
{
    lua_pushlightuserdata(state, const_cast<TLuaObjectWrapper*>(this));
    lua_gettable(state, LUA_REGISTRYINDEX);
}

bool TLuaTable::GetFromTop() const
{
    Push();
    // Stack [key, table] becomes [table, key]; lua_gettable turns it into [table, value], and
    // lua_remove below leaves only [value].
    lua_insert(L, -2);
    // Indexing a non-table raises an error that nothing here could catch.
    if (lua_istable(L, -2))
        lua_gettable(L, -2);
    else
    {
        // Drops the key and pushes nil so the shared lua_remove below still drops the table and
        // the nil path below runs.
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_remove(L, -2);
    if (lua_isnil(L, -1))
    {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool TLuaTable::PushField(const char* key) const
{
    lua_pushstring(L, key);
    return GetFromTop();
}

bool TLuaTable::PushIndex(double index) const
{
    lua_pushnumber(L, index);
    return GetFromTop();
}

TString TLuaTable::PopText(const TString& defaultValue, bool found) const
{
    if (!found)
        return defaultValue;
    // Only pops when something was pushed; a non-string, non-number value gives ToText's empty
    // text.
    TString value = TScript::ToText(L, -1);
    lua_pop(L, 1);
    return value;
}

double TLuaTable::PopNumber(double defaultValue, bool found) const
{
    if (!found)
        return defaultValue;
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

TString TLuaTable::GetString(const char* key, const TString& defaultValue) const
{
    return PopText(defaultValue, PushField(key));
}

double TLuaTable::GetNumber(const char* key, double defaultValue) const
{
    return PopNumber(defaultValue, PushField(key));
}

TString TLuaTable::GetStringAt(double index, const TString& defaultValue) const
{
    return PopText(defaultValue, PushIndex(index));
}

double TLuaTable::GetNumberAt(double index, double defaultValue) const
{
    return PopNumber(defaultValue, PushIndex(index));
}

TLuaTable* TLuaTable::GetTableAt(double index) const
{
    if (!PushIndex(index))
        return nullptr;
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return nullptr;
    }
    // The new wrapper's constructor takes the table off the stack, so the stack ends as it began.
    return new TLuaTable(L);
}

TColor TLuaTable::GetColorAt(double index, const TColor& defaultValue) const
{
    TLuaTable* element = GetTableAt(index);
    if (!element)
        return defaultValue;
    // A missing component keeps the default's own, e.g. {1, 0.5} gives r 1 and g 0.5, with b and a
    // from defaultValue.
    TColor color(float(element->GetNumberAt(1, defaultValue.r)),
                 float(element->GetNumberAt(2, defaultValue.g)),
                 float(element->GetNumberAt(3, defaultValue.b)),
                 float(element->GetNumberAt(4, defaultValue.a)));
    delete element;
    return color;
}

void TLuaTable::DeleteLater()
{
    const int top = lua_gettop(L);
    lua_getglobal(L, "_SCRIPT");
    TScript* script = static_cast<TScript*>(lua_touserdata(L, -1));
    // Restores the top so the lookup leaves nothing behind; lua_touserdata gives null when _SCRIPT
    // is not userdata.
    lua_settop(L, top);
    if (script)
        script->AddPendingTable(this);
    else
        delete this; // a state without an owning script has nobody to hand it to
}

} // namespace TS50
