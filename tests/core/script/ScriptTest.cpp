/*
 * Exercises TScript through the ScriptTest fixture, which writes and indexes asset files and
 * captures the log. The tests cover the stack and error handling of DoLuaString, coroutines
 * started by a returned function and resumed by a TTaskList, and yields inside files run by
 * dofile. They also cover the closure and table helpers, EngineLoadFile, the per-process chunk
 * cache of TScriptCode, module loading through the file layer only, the nojit setting, and the
 * global and pop helpers.
 */
#include "tests/core/script/ScriptTestSupport.h"

#include "core/platform/Settings.h"
#include "core/platform/TTaskList.h"
#include "core/script/ScriptLibraries.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "tools/files_fixtures/PackWriter.h"

#include <lua.hpp>

#include <string>

using namespace TS50;

namespace
{

class ScriptRuntimeTest : public ScriptTest
{
protected:
    // The value of a Lua expression as text.
    std::string Eval(TScript& script, const char* expression)
    {
        // Going by the other calls, -1 compiles the whole text and the last argument keeps one
        // result on the stack for PopString.
        script.DoLuaString(TString("return tostring(") + expression + ")", -1, 1);
        return script.PopString().CStr();
    }
};

} // namespace

TEST_F(ScriptRuntimeTest, ChunksLeaveTheStackAsAskedAndReportErrors)
{
    TScript script;
    lua_State* L = script.GetLuaState();
    const int top = lua_gettop(L);
    // With no result count given, any results are dropped and the top is unchanged.
    script.DoLuaString("return 1");
    EXPECT_EQ(lua_gettop(L), top);
    script.DoLuaString("return 1, 2", -1, 2);
    ASSERT_EQ(lua_gettop(L), top + 2);
    EXPECT_EQ(lua_tonumber(L, -2), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 2);
    lua_settop(L, top);
    // Only the length given is compiled.
    script.DoLuaString("x = 4 garbage", 5);
    EXPECT_EQ(Eval(script, "x"), "4");

    // The LuaErrorMessage hook receives the error text. The check on seen shows that it gets parse
    // errors too.
    script.DoLuaString("function LuaErrorMessage(m) seen = m end");
    script.DoLuaString("this is not lua");
    script.DoLuaString("error('at run time')");
    EXPECT_EQ(lua_gettop(L), top); // failures leave nothing behind
    const std::string log = LogText();
    EXPECT_NE(log.find("DoLuaString Lua Error: "), std::string::npos);
    EXPECT_NE(log.find("when parsing this is not lua"), std::string::npos);
    EXPECT_NE(log.find("Lua error: [string \"error('at run time')\"]:1: at run time"),
              std::string::npos);
    EXPECT_NE(Eval(script, "seen").find("when parsing"), std::string::npos);

    // A failing message handler is contained.
    script.DoLuaString("function LuaErrorMessage(m) error('again') end");
    script.DoLuaString("still not lua");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptRuntimeTest, ReturnedFunctionRunsAsACoroutineAcrossTaskPasses)
{
    TTaskList tasks;
    TScript* script = new TScript();
    tasks.AddTask(script);
    // A script task stays stopped until a returned function starts a coroutine.
    EXPECT_FALSE(script->Ready(0)); // stopped until a coroutine starts

    script->DoLuaString("return function() step = 1; coroutine.yield(); step = 2;"
                        " coroutine.yield(); step = 3 end");
    // A returned function starts at once and runs up to its first yield.
    EXPECT_EQ(Eval(*script, "step"), "1");
    EXPECT_TRUE(script->IsSuspended());
    // A chunk run while the coroutine waits runs at once; the coroutine goes on afterwards.
    script->DoLuaString("poked = true");
    EXPECT_EQ(Eval(*script, "poked"), "true");

    // Each Run(0) resumes the coroutine once. The draw pass leaves it alone.
    tasks.Run(1); // not a draw-pass task
    EXPECT_EQ(Eval(*script, "step"), "1");
    tasks.Run(0);
    EXPECT_EQ(Eval(*script, "step"), "2");
    tasks.Run(0);
    EXPECT_EQ(Eval(*script, "step"), "3");
    EXPECT_FALSE(script->IsSuspended());
    EXPECT_FALSE(script->Ready(0)); // the task stops with its coroutine

    // While a coroutine waits, a returned function does not start a second one.
    script->DoLuaString("return function() coroutine.yield() ; first = 'ran on' end");
    script->DoLuaString("return function() second = 'started' end");
    // While the first coroutine waits, the second returned function does not run.
    EXPECT_EQ(Eval(*script, "second"), "nil");
    tasks.Run(0);
    EXPECT_EQ(Eval(*script, "first"), "ran on");

    // An error inside the coroutine is logged and ends it.
    script->DoLuaString("return function() coroutine.yield() error('inside') end");
    tasks.Run(0);
    EXPECT_FALSE(script->IsSuspended());
    EXPECT_NE(LogText().find("Lua error: "), std::string::npos);
    EXPECT_NE(LogText().find("inside"), std::string::npos);
}

TEST_F(ScriptRuntimeTest, CoroutinesYieldInsideFilesTheyRun)
{
    WriteAsset("wait.lua", "waited = 'before'\ncoroutine.yield()\nwaited = 'after'\n"
                           "return 'result'\n");
    // The yield inside wait.lua crosses the dofile call. DoTask resumes it, and the file's return
    // value reaches got.
    WriteAsset("starter.lua", "return function() got = dofile('wait.lua') end\n");
    Index();
    TScript script;
    ASSERT_TRUE(script.DoLuaFile("starter.lua"));
    EXPECT_TRUE(script.IsSuspended());
    EXPECT_EQ(Eval(script, "waited"), "before");
    script.DoTask();
    EXPECT_EQ(Eval(script, "waited"), "after");
    EXPECT_EQ(Eval(script, "got"), "result");
}

TEST_F(ScriptRuntimeTest, EachClosureCallsWithItsOwnArgumentsNilsIncluded)
{
    TScript script;
    // GetClosure stores the arguments with their nils. f gets one argument, 1, so it gives "f" ..
    // 1 .. "1" = "f11". The holes closure keeps nil, 'b', nil in place.
    script.DoLuaString("function f(...) return 'f' .. select('#', ...) .. tostring((...)) end\n"
                       "function g(...) return 'g' .. tostring((...)) end\n"
                       "first = GetClosure(f, 1)\n"
                       "second = GetClosure(g, 2)\n"
                       "holes = GetClosure(function(a, b, c) return tostring(a) .. tostring(b)"
                       " .. tostring(c) end, nil, 'b', nil)\n");
    EXPECT_EQ(Eval(script, "first()"), "f11");
    EXPECT_EQ(Eval(script, "second()"), "g2");
    EXPECT_EQ(Eval(script, "holes()"), "nilbnil");

    // toparams keeps its own rule: nil elements are skipped.
    // (LuaJIT counts this table's length as 4, holes included.)
    script.DoLuaString("holed = { 1, nil, 3, 4 }");
    EXPECT_EQ(Eval(script, "#holed"), "4");
    // toparams skips the nil and gives 1, 3, 4. A value that is not a table gives no values.
    EXPECT_EQ(Eval(script, "table.concat({toparams(holed)}, ',')"), "1,3,4");
    EXPECT_EQ(Eval(script, "select('#', toparams('no table'))"), "0");
}

TEST_F(ScriptRuntimeTest, DumpTableStopsBelowTheFifthLevel)
{
    TScript script;
    // DebugOut is replaced so the dump lands in a global. Each level indents by two spaces. The
    // table under e is printed as "...", so f never shows.
    script.DoLuaString("DebugOut = function(s) dumped = s end\n"
                       "DumpTable({ a = { b = { c = { d = { e = { f = 1 } } } } } })");
    const std::string dump = Eval(script, "dumped");
    EXPECT_EQ(dump.rfind("Dump Table: \n", 0), 0u);
    EXPECT_NE(dump.find("        d -> {"), std::string::npos);
    EXPECT_NE(dump.find("          e -> {\n            ...\n"), std::string::npos);
    EXPECT_EQ(dump.find("f ->"), std::string::npos);
}

TEST_F(ScriptRuntimeTest, EngineLoadFileReadsThroughTheFileLayer)
{
    WriteAsset("shebang.lua", "#!/usr/bin/env lua\nlocal x = 1\nerror('line three')\n");
    WriteAsset("compiled.lua", std::string("\x1bLJ\x02\x00", 5));
    Index();
    TScript script;
    lua_State* L = script.GetLuaState();
    const int top = lua_gettop(L);

    ASSERT_EQ(EngineLoadFile(L, "shebang.lua"), 0);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("shebang.lua:3: line three"),
              std::string::npos);
    lua_settop(L, top);

    // Each failure leaves exactly one message on the stack. The bytes in compiled.lua are refused
    // with a 'precompiled' message.
    const struct
    {
        const char* name;
        int status;
        const char* message;
    } failures[] = {{nullptr, LUA_ERRFILE, "can't open NULL filename"},
                    {"absent.lua", LUA_ERRFILE, "cannot open absent.lua: "},
                    {"compiled.lua", LUA_ERRFILE, "cannot load compiled.lua: precompiled"}};
    for (const auto& f : failures)
    {
        EXPECT_EQ(EngineLoadFile(L, f.name), f.status);
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(f.message), std::string::npos)
            << lua_tostring(L, -1);
        EXPECT_EQ(lua_gettop(L), top + 1);
        lua_settop(L, top);
    }
    // DoLuaFile reports these failures as false and leaves the stack as it found it.
    EXPECT_FALSE(script.DoLuaFile("compiled.lua"));
    EXPECT_FALSE(script.DoLuaFile("absent.lua"));
    EXPECT_FALSE(script.DoLuaFile(""));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptRuntimeTest, ScriptFilesCompileOncePerProcess)
{
    WriteAsset("once.lua", "value = 1\n");
    Index();
    TScript script;
    ASSERT_TRUE(script.DoLuaFile("once.lua"));
    std::shared_ptr<TScriptCode> code = TScriptCode::Load("once.lua", TString(), nullptr);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->GetLoadState(), TAsset::kLoaded);

    WriteAsset("once.lua", "value = 2\n");
    Index();
    script.DoLuaString("value = 0");
    // The file changed on disk and was indexed again, but the cached chunk still runs, and Load
    // hands back the same shared pointer.
    ASSERT_TRUE(script.DoLuaFile("once.lua"));
    EXPECT_EQ(Eval(script, "value"), "1"); // the cached chunk ran
    EXPECT_EQ(TScriptCode::Load("once.lua", TString(), nullptr), code);

    // The asset manager hands out chunks for ".lua" names; a broken file gives none.
    RegisterScriptCodeAssets();
    WriteAsset("broken.lua", "this is not lua\n");
    Index();
    std::shared_ptr<TAsset> asset = mManager->LoadAsset("once.lua");
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->IsKindOf(TScriptCode::ClassId()));
    EXPECT_FALSE(mManager->LoadAsset("broken.lua"));
    TString error;
    EXPECT_FALSE(TScriptCode::Load("broken.lua", TString(), &error));
    EXPECT_NE(std::string(error.CStr()).find("broken.lua:1:"), std::string::npos);
    TAssetManager::UnregisterAssetKind("lua");

    // A file that failed is not compiled again on the next load: a repaired file on disk is
    // not even read until the cache is cleared, and the same message comes back.
    WriteAsset("broken.lua", "fixed = true\n");
    Index();
    TString again;
    EXPECT_FALSE(TScriptCode::Load("broken.lua", TString(), &again));
    EXPECT_EQ(std::string(again.CStr()), std::string(error.CStr()));
    // Only ClearCache drops the stored failure, so the repaired file compiles.
    TScriptCode::ClearCache();
    EXPECT_TRUE(TScriptCode::Load("broken.lua", TString(), nullptr));
}

TEST_F(ScriptRuntimeTest, ModulesLoadOnlyThroughTheFileLayerAndItsPacks)
{
    // Both modules exist only inside the pack file under assets. Index makes its entries visible
    // to the file layer.
    std::ofstream(mRoot / "assets" / "mods.cvp", std::ios::binary) << cvtools::BuildPack(
        {{"mods/helper.lua", "return { answer = 42 }"}, {"mods/run.lua", "ran = (ran or 0) + 1"}});
    Index();
    TScript script;
    EXPECT_EQ(script.GetSearchPath(), TScript::DefaultSearchPath());
    // SetSearchPath becomes package.path, which require uses.
    script.SetSearchPath("mods/?.lua");
    EXPECT_EQ(Eval(script, "package.path"), "mods/?.lua");
    EXPECT_EQ(Eval(script, "require('helper').answer"), "42");
    EXPECT_TRUE(script.DoLuaFile("mods/run.lua"));
    script.DoLuaString("dofile('mods/run.lua'); assert(loadfile('mods/run.lua'))()");
    // DoLuaFile, dofile and loadfile each run run.lua once, so ran reaches 3.
    EXPECT_EQ(Eval(script, "ran"), "3");
    EXPECT_EQ(
        Eval(script, "select(2, pcall(require, 'nothere'))").find("no file 'mods/nothere.lua'") !=
            std::string::npos,
        true);

    // No C modules of any kind.
    EXPECT_EQ(Eval(script, "package.cpath"), "");
    // The C loader paths and the io and os libraries are absent. Two module loaders remain.
    EXPECT_EQ(Eval(script, "package.loadlib"), "nil");
    EXPECT_EQ(Eval(script, "#package.loaders"), "2");
    EXPECT_EQ(Eval(script, "io"), "nil");
    EXPECT_EQ(Eval(script, "os"), "nil");

    // A path is a value, never code.
    script.SetSearchPath("it's/?.lua' ; injected = true ; --");
    EXPECT_EQ(Eval(script, "package.path"), "it's/?.lua' ; injected = true ; --");
    EXPECT_EQ(Eval(script, "injected"), "nil");
}

TEST_F(ScriptRuntimeTest, NoJitSettingRemovesTheJitLibrary)
{
    {
        TScript script;
        EXPECT_EQ(Eval(script, "type(jit)"), "table");
        EXPECT_EQ(Eval(script, "jit.status()"), "true");
    }
    // Each SetSetting is followed by ForgetJitSetting before a new TScript is made. The setting is
    // restored at the end.
    SetSetting("nojit", "1");
    ForgetJitSetting();
    {
        TScript script;
        EXPECT_EQ(Eval(script, "jit"), "nil");
        // Coroutines still start and resume without the jit library.
        script.DoLuaString("return function() coroutine.yield() done = true end");
        EXPECT_TRUE(script.IsSuspended());
        script.DoTask();
        EXPECT_EQ(Eval(script, "done"), "true");
    }
    SetSetting("nojit", "0");
    ForgetJitSetting();
}

TEST_F(ScriptRuntimeTest, GlobalsAndPops)
{
    TScript script;
    lua_State* L = script.GetLuaState();
    script.SetGlobalString("greeting", "hello");
    EXPECT_EQ(Eval(script, "greeting"), "hello");
    script.DoLuaString("list = { 'a' } notalist = 3");
    // GetGlobalTable returns a new wrapper for a table, which the caller deletes. It returns
    // nullptr for any other value. Neither case leaves anything on the stack.
    TLuaTable* list = script.GetGlobalTable("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringAt(1, ""), TString("a"));
    delete list;
    EXPECT_EQ(script.GetGlobalTable("notalist"), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);

    const struct
    {
        const char* value;
        bool result;
        const char* logged;
    } bools[] = {{"nil", false, nullptr},
                 {"true", true, nullptr},
                 {"0", false, nullptr},
                 {"2", true, nullptr},
                 {"'yes'", false, "PopBool used on lua string yes"},
                 {"{}", false, "(type: 5)"}};
    for (const auto& b : bools)
    {
        script.DoLuaString(TString("return ") + b.value, -1, 1);
        EXPECT_EQ(script.PopBool(), b.result) << b.value;
        if (b.logged)
        {
            EXPECT_NE(LogText().find(b.logged), std::string::npos) << b.value;
        }
        lua_settop(L, 0);
    }
}
