#pragma once

// The Lua libraries every engine state opens and the engine's file loading for Lua: chunks
// are read through the engine's virtual file layer, so loadfile, dofile, require and the
// engine's own script loading see the files the rest of the engine sees. Modules load only
// that way: there is no C module path, no C loader and no package.loadlib.

struct lua_State;

namespace TS50
{

// The setting "nojit", read once and kept for the life of the process.
bool IsJitDisabled();
// Reads the setting again on the next IsJitDisabled (for tests that change it).
void ForgetJitSetting();
void DisableLuaJit(lua_State* L);

// Opens base (with coroutine), package, table, string and jit (jit not with "nojit").
void OpenScriptLibraries(lua_State* L);
// Replaces loadfile, dofile and the module searchers with the engine's file loading.
void InstallEngineLoaders(lua_State* L);

// The engine's loadfile: compiles the Lua source of a virtual file and pushes the chunk
// (0), or pushes an error text (LUA_ERRFILE or LUA_ERRSYNTAX). Binary chunks are refused:
// compiled code is only ever the engine's own, kept in memory.
int EngineLoadFile(lua_State* L, const char* name);

// package.path = path, passed as a value (the path is data, never code).
void SetPackagePath(lua_State* L, const char* path);

} // namespace TS50
