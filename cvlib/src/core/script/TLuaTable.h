#pragma once

// Engine-side handles on Lua values. A wrapper keeps its value in the Lua registry under a
// light-userdata key equal to its own address, so the value lives as long as the wrapper and
// no reference numbers are needed. Every read leaves the Lua stack as it found it.

#include "core/platform/TColor.h"
#include "core/platform/TString.h"

struct lua_State;

namespace TS50
{

class TLuaObjectWrapper
{
public:
    // Takes (pops) the value on top of L's stack.
    explicit TLuaObjectWrapper(lua_State* L);
    virtual ~TLuaObjectWrapper();
    TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

    // Pushes the stored value.
    void Push() const;
    // Pushes it on another thread of the same Lua state (the registry is shared), so a value
    // kept from a coroutine can be used after that coroutine has gone.
    void PushOn(lua_State* state) const;
    lua_State* GetState() const { return L; }

protected:
    // A second registry entry, under the new wrapper's address, for the same value.
    TLuaObjectWrapper(const TLuaObjectWrapper& other);

    lua_State* L;
};

class TLuaTable : public TLuaObjectWrapper
{
public:
    explicit TLuaTable(lua_State* state) : TLuaObjectWrapper(state) {}
    TLuaTable(const TLuaTable& other) : TLuaObjectWrapper(other) {}

    // Push the value of the key; a nil value is not left on the stack and gives false.
    bool PushField(const char* key) const;
    bool PushIndex(double index) const;

    // Wrong types give the conversions' neutral results (empty text, 0); absent keys the default.
    TString GetString(const char* key, const TString& defaultValue) const;
    double GetNumber(const char* key, double defaultValue) const;
    TString GetStringAt(double index, const TString& defaultValue) const;
    double GetNumberAt(double index, double defaultValue) const;
    // A new wrapper of the element when it is a table, else null; the caller deletes it.
    TLuaTable* GetTableAt(double index) const;
    // Elements 1 to 4 of the table at index as red, green, blue and alpha.
    TColor GetColorAt(double index, const TColor& defaultValue) const;

    // Hands the wrapper to the script that owns the Lua state, which deletes it at its next
    // run, resume or destruction.
    void DeleteLater();

private:
    // Replaces the key on top of the stack with the table's value for it; a nil value is
    // popped too and gives false.
    bool GetFromTop() const;
    TString PopText(const TString& defaultValue, bool found) const;
    double PopNumber(double defaultValue, bool found) const;
};

class TLuaFunction : public TLuaObjectWrapper
{
public:
    explicit TLuaFunction(lua_State* state) : TLuaObjectWrapper(state) {}
};

} // namespace TS50
