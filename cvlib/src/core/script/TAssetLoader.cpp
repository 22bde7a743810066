/*
 * Runs an asset list script in a private Lua state and turns the names it gives into queued asset
 * loads and texture atlases. RunScript binds six C closures, each with this loader as a light
 * userdata upvalue, then runs the built-in support script, the list file and the global Load on
 * the named table. Through them the script adds or removes names (into mFiles, or mAtlasFiles
 * while an atlas group is open) and sets per-prefix options that ApplyFlags appends. Start closes
 * any open group and queues the collected files. A count hook charges an instruction budget kept
 * in the registry.
 */
#include "core/script/TAssetLoader.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/script/TScript.h"

#include <lua.hpp>
#include <string_view>

namespace TS50
{

extern const char kAssetLoaderSupportScript[];
extern const unsigned kAssetLoaderSupportScriptSize;

namespace
{

// Copied into each new state by RunScript, so a change affects later runs only.
long gInstructionBudget = 200000000;
// The hook runs every this many instructions.
constexpr int kHookInterval = 10000;

TAssetLoader* Loader(lua_State* L)
{
    return static_cast<TAssetLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int LuaAddFiles(lua_State* L)
{
    // Missing flag arguments count as false; the script always gets 0 back.
    Loader(L)->AddFiles(TScript::ToText(L, 1), lua_toboolean(L, 2) != 0, lua_toboolean(L, 3) != 0);
    lua_pushnumber(L, 0);
    return 1;
}

int LuaSetFlags(lua_State* L)
{
    Loader(L)->SetFlags(TScript::ToText(L, 1), TScript::ToText(L, 2));
    return 0;
}

int LuaStart(lua_State* L)
{
    Loader(L)->Start();
    return 0;
}

int LuaGetNextFile(lua_State* L)
{
    const TString next =
        Loader(L)->FindNextFile(TScript::ToText(L, 1), TScript::ToText(L, 2), lua_toboolean(L, 3));
    lua_pushlstring(L, next.CStr(), size_t(next.ByteLength()));
    return 1;
}

int LuaStartAtlas(lua_State* L)
{
    Loader(L)->StartAtlas(TScript::ToText(L, 1));
    return 0;
}

int LuaEndAtlas(lua_State* L)
{
    Loader(L)->EndAtlas();
    return 0;
}

// Counts instructions in steps of the hook interval; past the budget the script fails.
void BudgetHook(lua_State* L, lua_Debug*)
{
    // Each call lowers the registry budget by 10000, so the default 200000000 fails on the 20001st
    // call.
    lua_getfield(L, LUA_REGISTRYINDEX, "TAssetLoader.budget");
    const double left = lua_tonumber(L, -1) - kHookInterval;
    lua_pop(L, 1);
    lua_pushnumber(L, left);
    lua_setfield(L, LUA_REGISTRYINDEX, "TAssetLoader.budget");
    if (left < 0)
        luaL_error(L, "asset list ran too long");
}

// The name without its load options.
TString BareName(const TString& name)
{
    // "a.png?x" gives "a.png"; a name without '?' comes back whole.
    const int mark = name.FindChar('?', 0);
    return mark >= 0 ? name.Substring(0, mark) : name;
}

} // namespace

void TAssetLoader::SetInstructionBudget(long instructions)
{
    gInstructionBudget = instructions;
}

TAssetLoader::TAssetLoader() = default;
TAssetLoader::~TAssetLoader() = default;

bool TAssetLoader::RunScript(TString scriptFile, TString listName)
{
    TScript script;
    lua_State* L = script.GetLuaState();
    if (!L)
        return false;
    static const luaL_Reg kFunctions[] = {{"_AddFiles", LuaAddFiles},
                                          {"SetFlags", LuaSetFlags},
                                          {"Start", LuaStart},
                                          {"GetNextFile", LuaGetNextFile},
                                          {"_StartAtlas", LuaStartAtlas},
                                          {"_EndAtlas", LuaEndAtlas}};
    for (const luaL_Reg& function : kFunctions)
    {
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, function.func, 1);
        lua_setglobal(L, function.name);
    }
    lua_pushnumber(L, double(gInstructionBudget));
    lua_setfield(L, LUA_REGISTRYINDEX, "TAssetLoader.budget");
    // Compiled code does not call hooks, so the private state runs interpreted only.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookInterval);

    // If the support script fails to compile or run, the stack is cleared and neither the list
    // file nor Load runs.
    if (luaL_loadbuffer(L, kAssetLoaderSupportScript, kAssetLoaderSupportScriptSize,
                        "assetloadersupport.lua") != 0 ||
        script.RunFunction(0, 0) != 0)
    {
        DebugLog("TAssetLoader: the support script did not run");
        lua_settop(L, 0);
        return false;
    }
    if (!script.DoLuaFile(scriptFile))
        return false;
    if (listName.IsEmpty())
        return true;

    // Load is called with the list table as its one argument.
    lua_getglobal(L, "Load");
    lua_getglobal(L, listName.CStr());
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2);
        return false;
    }
    // Errors inside the list go to _ALERT; the list still counts as run.
    if (script.RunFunction(1, 0) != 0)
        lua_settop(L, 0);
    return true;
}

TString TAssetLoader::FindNextFile(TString folder, TString current, bool recursive)
{
    // A false result gives the empty name, which ends the loop in AddFiles.
    if (!FileFindNext(folder, current, recursive))
        return TString();
    return current;
}

void TAssetLoader::AddFiles(TString name, bool remove, bool recursive)
{
    // While an atlas group is open, names go to that group's set, apart from the plain files.
    std::set<TString>& files = mAtlasDepth > 0 ? mAtlasFiles : mFiles;
    for (TString found = FindNextFile(name, TString(), recursive); found.IsNotEmpty();
         found = FindNextFile(name, found, recursive))
    {
        // Names are held with their load options; exclusions and repeats match the bare name.
        bool held = false;
        // The scan goes on after a match, so a removal drops every held form of the name, whatever
        // its options.
        for (auto it = files.begin(); it != files.end();)
        {
            if (BareName(*it) == found)
            {
                held = true;
                if (remove)
                {
                    it = files.erase(it);
                    continue;
                }
            }
            ++it;
        }
        // A new name takes the options set so far; a later SetFlags does not change names already
        // held.
        if (!remove && !held)
            files.insert(ApplyFlags(found));
    }
}

void TAssetLoader::SetFlags(TString prefix, TString options)
{
    // Setting a prefix again replaces its options.
    mFlags[prefix] = options;
}

TString TAssetLoader::ApplyFlags(TString name) const
{
    // Every prefix of the name contributes, the longest first; an unrelated prefix sorting
    // between two that apply does not hide the shorter one.
    TString result = name;
    // Keys not after name are walked in falling byte order, so longer prefixes come first: with
    // "ui/"="a" and "ui/btn"="b", "ui/btn.png" becomes "ui/btn.png?b,a".
    for (auto it = std::make_reverse_iterator(mFlags.upper_bound(name)); it != mFlags.rend(); ++it)
    {
        if (!std::string_view(name.CStr()).starts_with(it->first.CStr()))
            continue;
        // The first option opens with '?', later ones with ','.
        result += TString(result.FindChar('?', 0) >= 0 ? "," : "?");
        result += it->second;
    }
    return result;
}

void TAssetLoader::StartAtlas(TString name)
{
    // Nested starts only deepen the count; the first non-empty name in the group is the one kept.
    ++mAtlasDepth;
    if (name.IsNotEmpty() && mPendingAtlasName.IsEmpty())
        mPendingAtlasName = name;
}

void TAssetLoader::EndAtlas()
{
    if (mAtlasDepth <= 0)
        return; // an unmatched end must not open the atlas set to every later name
    // Only the outermost end builds the atlas.
    if (--mAtlasDepth > 0)
        return;
    // Each group names its own atlas: a group that collected nothing does not pass its name on.
    const TString atlasName = mPendingAtlasName;
    mPendingAtlasName = TString();
    DropAnimationFrames(mAtlasFiles);
    if (mAtlasFiles.empty())
        return;
    // Copied in the set's order before the set is emptied for the next group.
    const std::vector<TString> images(mAtlasFiles.begin(), mAtlasFiles.end());
    mAtlasFiles.clear();
    if (const auto makeAtlas = EngineServices().render.makeTextureAtlas)
    {
        // A null atlas from the render service is not kept.
        if (std::shared_ptr<void> atlas = makeAtlas(atlasName, images))
            mAtlases.push_back(std::move(atlas));
    }
    else
        DebugLog(
            TString::Format("TAssetLoader: no texture atlas support for %s", atlasName.CStr()));
}

void TAssetLoader::Start()
{
    if (mAtlasDepth > 0)
    {
        // Forcing depth 1 lets one EndAtlas close all open groups at once.
        mAtlasDepth = 1;
        EndAtlas();
    }
    StartLoading();
}

void TAssetLoader::StartLoading()
{
    if (mFiles.empty() && mAtlases.empty())
        return;
    DropAnimationFrames(mFiles);
    TAssetManager* manager = TAssetManager::Instance();
    for (const TString& name : mFiles)
    {
        // Failures are logged and the other files still load.
        std::shared_ptr<TAsset> asset = manager ? manager->LoadAsset(name, false, false) : nullptr;
        if (asset)
            mAssets.push_back(std::move(asset));
        else
            DebugLog(TString::Format("TAssetLoader Failed to load %s", name.CStr()));
    }
    // Cleared so a later Start queues only newly added names; started assets stay in mAssets.
    mFiles.clear();
}

void TAssetLoader::DropAnimationFrames(std::set<TString>& names)
{
    // Stems are collected first and names erased in a second pass. With "fx/boom.xml",
    // "fx/boom01.png" and "fx/boom02.png", the stem "fx/boom" drops both images and keeps the xml.
    std::vector<TString> stems;
    for (const TString& name : names)
    {
        const TString bare = BareName(name);
        const int length = bare.ByteLength();
        if (length >= 4 && std::strcmp(bare.CStr() + length - 4, ".xml") == 0)
            stems.push_back(TString(bare.CStr(), length - 4));
    }
    for (const TString& stem : stems)
    {
        for (auto it = names.begin(); it != names.end();)
        {
            const TString bare = BareName(*it);
            const int length = bare.ByteLength();
            const bool isAnimation = length == stem.ByteLength() + 4 &&
                                     std::string_view(bare.CStr()).starts_with(stem.CStr()) &&
                                     std::strcmp(bare.CStr() + stem.ByteLength(), ".xml") == 0;
            // Any name beginning with the stem is erased unless it is the stem's own ".xml".
            if (!isAnimation && std::string_view(bare.CStr()).starts_with(stem.CStr()))
                it = names.erase(it);
            else
                ++it;
        }
    }
}

} // namespace TS50
