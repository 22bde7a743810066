/*
 * Reads typed values from a Lua window description and falls back to the current default style and
 * its parent chain. Each getter builds a TStyleLookup, which records the stack top, pushes the
 * description (or nil, so that globals are searched), and calls FindValue. The getter then reads
 * the value left on top, and the lookup's destructor resets the stack to the recorded top. Without
 * a description, the state comes from the function registered through SetScriptStateSource. If
 * none is registered, the getters return their default or null.
 */
#include "core/script/TWindowStyle.h"

#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"

#include <lua.hpp>

#include <cmath>

namespace TS50
{

namespace
{

// Shared by every style that has no description; it stays null until SetScriptStateSource
// registers a source.
TWindowStyle::TStateSource gScriptStateSource = nullptr;

// Notes the stack top, pushes the description and finds the key; the destructor restores
// the stack whatever the reader took.
class TStyleLookup
{
public:
    TStyleLookup(const TWindowStyle& style, TLuaTable* description, const TString& key)
        : L(style.GetState())
    {
        // Without a state nothing is pushed, mFound stays false, and the destructor leaves the
        // stack alone.
        if (!L)
            return;
        mTop = lua_gettop(L);
        if (description)
            description->Push();
        else
            lua_pushnil(L);
        mFound = style.FindValue(key.CStr(), true);
    }
    // Resetting to the recorded top drops the description and anything the reader left behind,
    // whether or not it popped the value.
    ~TStyleLookup()
    {
        if (L)
            lua_settop(L, mTop);
    }
    TStyleLookup(const TStyleLookup&) = delete;
    TStyleLookup& operator=(const TStyleLookup&) = delete;

    bool Found() const { return mFound; }
    lua_State* State() const { return L; }

private:
    lua_State* L;
    int mTop = 0;
    bool mFound = false;
};

} // namespace

void TWindowStyle::SetScriptStateSource(TStateSource source)
{
    gScriptStateSource = source;
}

lua_State* TWindowStyle::GetState() const
{
    if (mDescription)
        return mDescription->GetState();
    return gScriptStateSource ? gScriptStateSource() : nullptr;
}

// Searches in order: the table on top (or the globals when the top is not a table), then
// gCurrentDefaultStyle, then each "parent" of that style. It stops at the first non-nil value or
// at a link that is not a table. With useDefault false, only the first lookup is made.
bool TWindowStyle::FindValue(const char* key, bool useDefault) const
{
    lua_State* L = GetState();
    if (!L)
        return false;
    bool first = true;
    for (;;)
    {
        const bool searchedTable = lua_istable(L, -1);
        if (searchedTable)
        {
            lua_pushstring(L, key);
            lua_gettable(L, -2);
        }
        else
            lua_getglobal(L, key);
        if (!lua_isnil(L, -1))
        {
            // Only tables met on the way to the default style are removed; the description
            // itself stays below the value.
            if (searchedTable && !first)
                lua_remove(L, -2);
            return true;
        }
        // Pops the nil so that the table just searched is on top again.
        lua_pop(L, 1);
        if (first)
        {
            if (!useDefault)
                return false;
            lua_getglobal(L, "gCurrentDefaultStyle");
            first = false;
        }
        else
        {
            // Replaces the style on top with its parent, so at most one chain table sits above the
            // description.
            lua_getfield(L, -1, "parent");
            lua_remove(L, -2);
        }
        // A missing default style or parent ends the search; popping the non-table leaves the
        // stack as it was on entry.
        if (!lua_istable(L, -1))
        {
            lua_pop(L, 1);
            return false;
        }
    }
}

double TWindowStyle::GetNumber(const TString& key, double defaultValue) const
{
    TStyleLookup lookup(*this, mDescription, key);
    // lua_tonumber gives 0 for a found value that is neither a number nor a numeric string.
    return lookup.Found() ? lua_tonumber(lookup.State(), -1) : defaultValue;
}

int TWindowStyle::GetInt(const TString& key, int defaultValue) const
{
    // The default also passes through the double path; for example, 3.9 gives 3 and -2.7 gives -2.
    return int(std::trunc(GetNumber(key, defaultValue)));
}

TString TWindowStyle::GetString(const TString& key, const TString& defaultValue) const
{
    TStyleLookup lookup(*this, mDescription, key);
    return lookup.Found() ? TScript::PopString(lookup.State()) : defaultValue;
}

bool TWindowStyle::GetBool(const TString& key, bool defaultValue) const
{
    TStyleLookup lookup(*this, mDescription, key);
    return lookup.Found() ? TScript::PopBool(lookup.State()) : defaultValue;
}

TLuaTable* TWindowStyle::GetTable(const TString& key) const
{
    TStyleLookup lookup(*this, mDescription, key);
    // The wrapper is built while the found value is on top, before the lookup's destructor resets
    // the stack.
    return lookup.Found() ? new TLuaTable(lookup.State()) : nullptr;
}

TLuaFunction* TWindowStyle::GetFunction(const TString& key) const
{
    TStyleLookup lookup(*this, mDescription, key);
    return lookup.Found() ? new TLuaFunction(lookup.State()) : nullptr;
}

} // namespace TS50
