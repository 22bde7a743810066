/*
 * Opens the Lua libraries an engine state gets and sends every Lua file load through the engine's
 * file layer. EngineLoadFile does the loading: it reads a virtual file through ReadChunk, skips a
 * leading "#" line, refuses precompiled chunks and turns open or read failures into "cannot <step>
 * <name>: <reason>". LuaLoadFile, the Lua-side dofile built from kDoFileChunk, and SearchModule
 * all call it. InstallEngineLoaders puts these in place of loadfile, dofile and the package
 * searchers, and OpenScriptLibraries calls it after opening the libraries. The "nojit" answer is
 * cached in gJitSetting until ForgetJitSetting clears it.
 */
#include "core/script/ScriptLibraries.h"

#include "core/files/FileSystem.h"
#include "core/files/TFile.h"
#include "core/platform/Settings.h"

#include <lua.hpp>

#include <cerrno>
#include <cstring>
#include <string>

namespace TS50
{

namespace
{

// 0 = not read yet, 1 = jit on, 2 = "nojit".
int gJitSetting = 0;

// State that lua_loadx hands to ReadChunk: the open file, the one newline owed for a skipped "#"
// line, and the buffer whose bytes Lua reads before the next call.
struct TLoadReader
{
    TFile* file = nullptr;
    bool pendingNewline = false;
    char buffer[512];
};

// Hands out the owed newline alone first, then file blocks of up to 512 bytes; a null return ends
// the chunk both at end of file and when FileRead yields nothing, so EngineLoadFile checks
// FileError afterwards to tell the two apart.
const char* ReadChunk(lua_State*, void* data, size_t* size)
{
    TLoadReader* reader = static_cast<TLoadReader*>(data);
    if (reader->pendingNewline)
    {
        reader->pendingNewline = false;
        *size = 1;
        return "\n";
    }
    if (FileEof(reader->file))
        return nullptr;
    const int count = FileRead(reader->file, reader->buffer, int(sizeof(reader->buffer)));
    if (count <= 0)
        return nullptr;
    *size = size_t(count);
    return reader->buffer;
}

// "cannot <step> <name>: <reason>" in place of the chunk name at nameIndex.
int ReportFileError(lua_State* L, const char* step, int nameIndex)
{
    // errno is read first, before any Lua call can change it.
    const char* reason = std::strerror(errno);
    // The chunk name was pushed as "@name", so skipping one byte drops the "@".
    const char* name = lua_tostring(L, nameIndex) + 1;
    lua_pushfstring(L, "cannot %s %s: %s", step, name, reason);
    // Removing the chunk name leaves only the message on the stack above the caller's values.
    lua_remove(L, nameIndex);
    return LUA_ERRFILE;
}

// loadfile (name): the chunk, or nil and the error text.
int LuaLoadFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    if (EngineLoadFile(L, name) == 0)
        return 1;
    // On failure the message is on top; nil is pushed and moved below it, giving nil, message.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// The module searcher over package.path, reading through the file layer.
int SearchModule(lua_State* L)
{
    const char* module = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* pathText = lua_tostring(L, -1);
    const std::string path = pathText ? pathText : "";
    lua_pop(L, 2);

    // Dots become slashes and each '?' of a path template is replaced: "ui.menu" with
    // "scripts/?.lua" gives "scripts/ui/menu.lua".
    std::string moduleFile = module;
    for (char& c : moduleFile)
        if (c == '.')
            c = '/';

    std::string tried;
    size_t start = 0;
    // "<=" lets the text after the last ';' be read; for "a;b" the second pass takes "b", then
    // start is 4 and the loop stops.
    while (start <= path.size())
    {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate = path.substr(start, end - start);
        start = end + 1;
        // The path text may carry spaces around its separators.
        while (!candidate.empty() && candidate.back() == ' ')
            candidate.pop_back();
        while (!candidate.empty() && candidate.front() == ' ')
            candidate.erase(0, 1);
        if (candidate.empty())
            continue;
        // The next search starts after the inserted text, so a '?' inside the module name is not
        // replaced again.
        for (size_t mark = candidate.find('?'); mark != std::string::npos;
             mark = candidate.find('?', mark + moduleFile.size()))
            candidate.replace(mark, 1, moduleFile);
        // Each template with no file adds a "no file" line to the text returned when nothing
        // matched.
        if (!FileExists(TString(candidate.c_str())))
        {
            tried += "\n\tno file '" + candidate + "'";
            continue;
        }
        // A file that exists but fails to compile raises an error instead of trying later
        // templates.
        if (EngineLoadFile(L, candidate.c_str()) != 0)
            return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", module,
                              candidate.c_str(), lua_tostring(L, -1));
        return 1;
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

// dofile in Lua, so that a coroutine may yield inside the file it runs.
const char kDoFileChunk[] = "local loadfile, error = ...\n"
                            "return function(name)\n"
                            "  local chunk, message = loadfile(name)\n"
                            "  if not chunk then error(message, 2) end\n"
                            "  return chunk()\n"
                            "end\n";

} // namespace

bool IsJitDisabled()
{
    // The setting is read on the first call only; later calls answer from the cache.
    if (gJitSetting == 0)
        gJitSetting = GetSettingBool("nojit") ? 2 : 1;
    return gJitSetting == 2;
}

void ForgetJitSetting()
{
    gJitSetting = 0;
}

void DisableLuaJit(lua_State* L)
{
    if (!L)
        return;
    lua_getglobal(L, "jit");
    const bool hasJitLibrary = lua_istable(L, -1);
    lua_pop(L, 1);
    // 9 is the length of "jit.off()"; an error from running it is popped and ignored.
    if (hasJitLibrary &&
        luaL_loadbuffer(L, "jit.off()", 9, "Disabling LuaJIT because I don't trust it") == 0)
    {
        if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
            lua_pop(L, 1);
    }
    // Without the library the engine switch alone turns compiling off.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

void OpenScriptLibraries(lua_State* L)
{
    struct TLibrary
    {
        const char* name;
        lua_CFunction open;
    };
    // Base opens under the empty name, which puts its functions in the globals.
    static const TLibrary kLibraries[] = {{"", luaopen_base},
                                          {LUA_LOADLIBNAME, luaopen_package},
                                          {LUA_TABLIBNAME, luaopen_table},
                                          {LUA_STRLIBNAME, luaopen_string},
                                          {LUA_JITLIBNAME, luaopen_jit}};
    const bool noJit = IsJitDisabled();
    for (const TLibrary& library : kLibraries)
    {
        if (noJit && library.open == luaopen_jit)
            continue;
        lua_pushcfunction(L, library.open);
        lua_pushstring(L, library.name);
        // Each opener is called through Lua with its library name as its one argument.
        lua_call(L, 1, 0);
    }
    // Must follow the openers, since it overwrites loadfile and dofile from base and the searchers
    // from package.
    InstallEngineLoaders(L);
    if (noJit)
        DisableLuaJit(L);
}

void InstallEngineLoaders(lua_State* L)
{
    const int top = lua_gettop(L);
    lua_pushcfunction(L, LuaLoadFile);
    lua_setglobal(L, "loadfile");

    // The chunk gets LuaLoadFile and error as its arguments and returns the dofile closure; if
    // compiling or calling fails, dofile stays as base set it.
    if (luaL_loadbuffer(L, kDoFileChunk, sizeof(kDoFileChunk) - 1, "dofile") == 0)
    {
        lua_pushcfunction(L, LuaLoadFile);
        lua_getglobal(L, "error");
        if (lua_pcall(L, 2, 1, 0) == 0)
            lua_setglobal(L, "dofile");
    }
    // Drops what the steps above left, including an error message.
    lua_settop(L, top);

    lua_getglobal(L, LUA_LOADLIBNAME);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, "");
        lua_setfield(L, -2, "cpath");
        lua_pushnil(L);
        lua_setfield(L, -2, "loadlib");
        // Searchers: the preloaded modules, then Lua files through the file layer; the C
        // searchers are gone.
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1))
        {
            // Slot 1, the preload searcher, is kept; slot 2 becomes SearchModule.
            lua_pushcfunction(L, SearchModule);
            lua_rawseti(L, -2, 2);
            // Entries are cleared from the end down to 3, so the table stays a sequence of length
            // 2.
            for (int i = int(lua_objlen(L, -1)); i > 2; --i)
            {
                lua_pushnil(L);
                lua_rawseti(L, -2, i);
            }
        }
    }
    lua_settop(L, top);
}

void SetPackagePath(lua_State* L, const char* path)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, LUA_LOADLIBNAME);
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, path);
        lua_setfield(L, -2, "path");
    }
    lua_settop(L, top);
}

int EngineLoadFile(lua_State* L, const char* name)
{
    if (!name)
    {
        lua_pushstring(L, "can't open NULL filename");
        return LUA_ERRFILE;
    }
    // The "@name" slot; every path removes it, so exactly one value is left: the chunk or a
    // message.
    const int nameIndex = lua_gettop(L) + 1;
    lua_pushfstring(L, "@%s", name);
    TLoadReader reader;
    // Cleared so a FileOpen that fails without setting errno is reported as ENOENT instead of an
    // older error.
    errno = 0;
    reader.file = FileOpen(name, 0);
    if (!reader.file)
    {
        if (errno == 0)
            errno = ENOENT;
        return ReportFileError(L, "open", nameIndex);
    }
    // A first line beginning with "#" (a "#!" line) is skipped; a newline stands in for it so
    // line numbers stay right.
    int c = FileGetC(reader.file);
    if (c == '#')
    {
        reader.pendingNewline = true;
        while (c != -1 && c != '\n')
            c = FileGetC(reader.file);
        // After the newline, c holds the first character of the code itself.
        if (c == '\n')
            c = FileGetC(reader.file);
    }
    // Text only: precompiled chunks from files could break the virtual machine.
    if (c == LUA_SIGNATURE[0])
    {
        FileClose(reader.file);
        lua_pushfstring(L, "cannot load %s: precompiled chunks are not accepted", name);
        lua_remove(L, nameIndex);
        return LUA_ERRFILE;
    }
    if (c != -1)
        FileUngetC(reader.file);
    // Mode "t" makes lua_loadx refuse binary input as well.
    const int status = lua_loadx(L, ReadChunk, &reader, lua_tostring(L, nameIndex), "t");
    const bool readFailed = FileError(reader.file);
    FileClose(reader.file);
    if (readFailed)
    {
        // A failed read drops whatever lua_loadx pushed before the message is made.
        lua_settop(L, nameIndex);
        return ReportFileError(L, "read", nameIndex);
    }
    lua_remove(L, nameIndex);
    return status;
}

} // namespace TS50
