#pragma once

// Reads the keys of a Lua window description with defaults: a key missing from the
// description comes from the current default style (the global "gCurrentDefaultStyle") and
// that style's "parent" chain, so dialogs set fonts, images and sizes once for many windows.
// Built on the stack around a description while a window initialises; no getter changes the
// Lua stack.

#include "core/platform/TString.h"

namespace TS50
{

class TLuaTable;
class TLuaFunction;

class TWindowStyle
{
public:
    // The description is not owned; null reads the keys from the Lua globals.
    explicit TWindowStyle(TLuaTable* description) : mDescription(description) {}
    virtual ~TWindowStyle() = default;

    double GetNumber(const TString& key, double defaultValue) const;
    // Truncated toward zero.
    int GetInt(const TString& key, int defaultValue) const;
    TString GetString(const TString& key, const TString& defaultValue) const;
    bool GetBool(const TString& key, bool defaultValue) const;
    // New wrappers (the caller deletes them), or null.
    TLuaTable* GetTable(const TString& key) const;
    TLuaFunction* GetFunction(const TString& key) const;

    // With the description on top of the stack: leaves the value found directly above it.
    bool FindValue(const char* key, bool useDefault) const;

private:
    TLuaTable* mDescription;
};

} // namespace TS50
