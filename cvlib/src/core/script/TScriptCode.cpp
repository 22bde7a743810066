/*
 * Compiles Lua script files to bytecode in a throwaway state through string.dump and caches the
 * results in three process-wide maps under one mutex. The three maps hold stripped chunks, chunks
 * with line information, and failed files with their messages. Load consults the asset manager
 * first, then the maps, and only then compiles; it records the result and registers it with the
 * manager. LoadWithLines keeps its own cache and does not remember failures.
 * RegisterScriptCodeAssets lets the asset manager build chunks for "lua" files through Load.
 */
#include "core/script/TScriptCode.h"

#include "core/files/TAssetManager.h"
#include "core/script/ScriptLibraries.h"
#include "core/script/TScript.h"

#include <lua.hpp>

#include <map>
#include <mutex>

namespace TS50
{

namespace
{

// The asset manager only keeps weak references; these keep each compiled file for the
// process, as the engine compiles every script file once.
std::mutex gChunksLock;
std::map<TString, std::shared_ptr<TScriptCode>>& CompiledChunks()
{
    static std::map<TString, std::shared_ptr<TScriptCode>> chunks;
    return chunks;
}
std::map<TString, std::shared_ptr<TScriptCode>>& ChunksWithLines()
{
    static std::map<TString, std::shared_ptr<TScriptCode>> chunks;
    return chunks;
}
// Files that did not compile, with the message: a broken script loaded every frame would
// otherwise be read and parsed again every frame.
std::map<TString, TString>& FailedChunks()
{
    static std::map<TString, TString> failed;
    return failed;
}

std::shared_ptr<TScriptCode> Compile(const TString& fileName, TString* error, bool strip = true,
                                     const TString& searchPath = TString())
{
    // Each compile uses its own state, closed at the end, so no script's state is touched.
    lua_State* L = luaL_newstate();
    if (!L)
    {
        if (error)
            *error = TString("cannot compile ") + fileName + ": out of memory";
        return nullptr;
    }
    // string.dump with its strip flag is the one public way to a stripped chunk.
    luaL_openlibs(L);
    // The module path the caller runs with, so the file is read as its own state would read it.
    const TString path = searchPath.IsEmpty() ? TScript::DefaultSearchPath() : searchPath;
    // Sets package.path in the scratch state only.
    lua_getglobal(L, LUA_LOADLIBNAME);
    if (lua_istable(L, -1))
    {
        lua_pushlstring(L, path.CStr(), static_cast<size_t>(path.ByteLength()));
        lua_setfield(L, -2, "path");
    }
    lua_pop(L, 1);
    std::shared_ptr<TScriptCode> code;
    if (EngineLoadFile(L, fileName.CStr()) != 0)
    {
        if (error)
            *error = TScript::PopString(L);
    }
    else
    {
        // Stack [chunk] becomes [chunk, dump] once the string table is removed, then [dump,
        // chunk], and the strip flag makes it string.dump(chunk, strip).
        lua_getglobal(L, LUA_STRLIBNAME);
        lua_getfield(L, -1, "dump");
        lua_remove(L, -2);
        lua_insert(L, -2);
        lua_pushboolean(L, strip ? 1 : 0);
        if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1))
        {
            size_t size = 0;
            const char* bytes = lua_tolstring(L, -1, &size);
            // The constructor copies the dump before lua_close frees the Lua string.
            code = std::make_shared<TScriptCode>(bytes, int(size));
        }
        else if (error)
            *error = TString("cannot compile ") + fileName;
    }
    lua_close(L);
    return code;
}

std::shared_ptr<TAsset> MakeScriptCodeAsset(const TString& name)
{
    // The manager's factory goes through Load with the default path and no error report, so it
    // shares the caches.
    return TScriptCode::Load(name, TString(), nullptr);
}

} // namespace

TClassId TScriptCode::ClassId()
{
    // The address of this function is distinct per class and serves as the id.
    return reinterpret_cast<TClassId>(&TScriptCode::ClassId);
}

TScriptCode::TScriptCode(const char* code, int size) : mCode(code, size), mSize(size)
{
    SetLoadState(kLoaded);
}

std::shared_ptr<TScriptCode> TScriptCode::Load(TString fileName, TString searchPath, TString* error)
{
    if (fileName.IsEmpty())
        return nullptr;
    TAssetManager* manager = TAssetManager::Instance();
    if (manager)
    {
        // A cached asset of another kind falls through to the chunk maps.
        std::shared_ptr<TAsset> cached = manager->FindAsset(fileName);
        if (cached && cached->IsKindOf(ClassId()))
            return std::static_pointer_cast<TScriptCode>(cached);
    }
    {
        // The lock covers lookups only, not the compile, so two threads can compile the same file
        // at once; the later result replaces the earlier in the map.
        std::lock_guard<std::mutex> lock(gChunksLock);
        auto kept = CompiledChunks().find(fileName);
        if (kept != CompiledChunks().end())
            return kept->second;
        auto failed = FailedChunks().find(fileName);
        if (failed != FailedChunks().end())
        {
            if (error)
                *error = failed->second;
            return nullptr;
        }
    }

    TString file = fileName;
    // For "fx.lua?x=1" the file "fx.lua" is compiled, while the result is cached under the full
    // name.
    const int mark = file.FindChar('?', 0);
    if (mark >= 0)
        file = file.Substring(0, mark);
    TString message;
    std::shared_ptr<TScriptCode> code = Compile(file, &message, true, searchPath);
    if (error && !code)
        *error = message;
    {
        std::lock_guard<std::mutex> lock(gChunksLock);
        if (code)
            CompiledChunks()[fileName] = code;
        else
            FailedChunks()[fileName] = message;
    }
    if (manager)
        manager->RegisterAsset(fileName, code, false);
    return code;
}

std::shared_ptr<TScriptCode> TScriptCode::LoadWithLines(TString fileName, TString* error)
{
    if (fileName.IsEmpty())
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(gChunksLock);
        auto kept = ChunksWithLines().find(fileName);
        if (kept != ChunksWithLines().end())
            return kept->second;
    }
    // Uses the default search path; a failure is not recorded, so the next call compiles again.
    std::shared_ptr<TScriptCode> code = Compile(fileName, error, false);
    if (code)
    {
        std::lock_guard<std::mutex> lock(gChunksLock);
        ChunksWithLines()[fileName] = code;
    }
    return code;
}

void TScriptCode::ClearCache()
{
    std::lock_guard<std::mutex> lock(gChunksLock);
    // Registrations with the asset manager stay, so Load can still return a chunk the manager
    // holds.
    CompiledChunks().clear();
    ChunksWithLines().clear();
    FailedChunks().clear();
}

void RegisterScriptCodeAssets()
{
    // The factory for the "lua" asset kind.
    TAssetManager::RegisterAssetKind("lua", MakeScriptCodeAsset);
}

} // namespace TS50
