#pragma once

// Reads the keys of a Lua window description with defaults: a key missing from the
// description comes from the current default style (the global "gCurrentDefaultStyle") and
// that style's "parent" chain, so dialogs set fonts, images and sizes once for many windows.
// Built on the stack around a description while a window initialises; no getter changes the
// Lua stack.

#include "core/platform/TString.h"

struct lua_State;

namespace TS50
{

class TLuaTable;
class TLuaFunction;

class TWindowStyle
{
public:
    // The description is not owned; null reads the keys from the Lua globals of the window
    // script's state.
    explicit TWindowStyle(TLuaTable* description) : mDescription(description) {}

    // Where a style without a description finds the window script's state (the window system
    // sits above this layer and registers it); none reads nothing.
    using TStateSource = lua_State* (*)();
    static void SetScriptStateSource(TStateSource source);
    virtual ~TWindowStyle() = default;

    double GetNumber(const TString& key, double defaultValue) const;
    // Truncated toward zero.
    int GetInt(const TString& key, int defaultValue) const;
    TString GetString(const TString& key, const TString& defaultValue) const;
    bool GetBool(const TString& key, bool defaultValue) const;
    // New wrappers (the caller deletes them), or null.
    TLuaTable* GetTable(const TString& key) const;
    TLuaFunction* GetFunction(const TString& key) const;

    // With the description (or nil) on top of the stack: leaves the value found directly above it.
    bool FindValue(const char* key, bool useDefault) const;

    // The state the keys are read from.
    lua_State* GetState() const;

private:
    TLuaTable* mDescription;
};

} // namespace TS50
