// What the script runtime relies on in the LuaJIT 2.1 that Debian ships, checked on real
// states: plain Lua threads stand in for C-stack coroutines, calls into a suspended coroutine
// work, and a yield crosses Lua frames and pcall but no C call.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

int YieldFromC(lua_State* L)
{
    lua_pushinteger(L, 42);
    return lua_yield(L, 1);
}

class LuaJitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushcfunction(L, YieldFromC);
        lua_setglobal(L, "cyield");
    }
    void TearDown() override { lua_close(L); }

    lua_State* Coroutine(const char* code)
    {
        lua_State* co = lua_newthread(L);
        lua_setfield(L, LUA_REGISTRYINDEX, code); // keeps the thread alive
        EXPECT_EQ(luaL_loadstring(co, code), 0);
        return co;
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(LuaJitTest, ChunkRunsOnASuspendedCoroutineWhichThenResumes)
{
    lua_State* co = Coroutine("local a = 5; local b = coroutine.yield(1, 2); return a + b");
    ASSERT_EQ(lua_resume(co, 0), LUA_YIELD);
    // The yielded values stay below; a protected call runs above them.
    ASSERT_EQ(luaL_loadstring(co, "x = 10; return x * 2"), 0);
    ASSERT_EQ(lua_pcall(co, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(co, -1), 20);
    EXPECT_EQ(lua_status(co), LUA_YIELD);
    lua_pushnumber(co, 3);
    ASSERT_EQ(lua_resume(co, 1), 0);
    EXPECT_EQ(lua_tonumber(co, -1), 8);
}

TEST_F(LuaJitTest, YieldCrossesPcallButNotTheLibraryDofile)
{
    lua_State* co = Coroutine("local ok, v = pcall(function() return coroutine.yield(7) end) "
                              "return v");
    ASSERT_EQ(lua_resume(co, 0), LUA_YIELD);
    lua_settop(co, 0);
    lua_pushstring(co, "back");
    ASSERT_EQ(lua_resume(co, 1), 0);
    EXPECT_STREQ(lua_tostring(co, -1), "back");

    // The library's dofile is a C function: hence the engine's own dofile in Lua.
    char path[] = "/tmp/cvyield.XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char body[] = "coroutine.yield(1)\n";
    ASSERT_EQ(write(fd, body, sizeof(body) - 1), ssize_t(sizeof(body) - 1));
    close(fd);
    co = Coroutine("return dofile(...)");
    lua_pushstring(co, path);
    EXPECT_EQ(lua_resume(co, 1), LUA_ERRRUN);
    EXPECT_NE(std::string(lua_tostring(co, -1)).find("C-call boundary"), std::string::npos);
    unlink(path);
}

TEST_F(LuaJitTest, CFunctionReturningLuaYieldResumesWithTheValuesGiven)
{
    // Loops long enough for the compiler to record them; each C yield returns the resume's
    // argument.
    lua_State* co = Coroutine("local s = 0 for i = 1, 500 do s = s + cyield() end return s");
    int status = lua_resume(co, 0);
    int rounds = 0;
    for (; status == LUA_YIELD && rounds < 1000; ++rounds)
    {
        EXPECT_EQ(lua_tointeger(co, -1), 42);
        lua_settop(co, 0);
        lua_pushinteger(co, 2);
        status = lua_resume(co, 1);
    }
    ASSERT_EQ(status, 0);
    EXPECT_EQ(rounds, 500);
    EXPECT_EQ(lua_tointeger(co, -1), 1000);
}

TEST_F(LuaJitTest, YieldInsideACCallFailsCleanly)
{
    lua_State* co = Coroutine("return string.gsub('a', 'a', function() coroutine.yield() end)");
    EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
    EXPECT_NE(std::string(lua_tostring(co, -1)).find("C-call boundary"), std::string::npos);
}

TEST_F(LuaJitTest, StrippedDumpLoadsWithLoadBuffer)
{
    ASSERT_EQ(luaL_loadstring(L, "local a = 1\nreturn a + 1"), 0);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "dump");
    lua_insert(L, -3);
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
    ASSERT_EQ(lua_pcall(L, 2, 1, 0), 0);
    size_t size = 0;
    const char* bytes = lua_tolstring(L, -1, &size);
    ASSERT_EQ(bytes[0], 27);
    ASSERT_EQ(luaL_loadbuffer(L, bytes, size, "dumped"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 2);
}
