/*
 * Tests the TLuaTable and TLuaFunction wrappers over values on a TScript's Lua state. Push leaves
 * an expression's value on top of the stack, and Table wraps it. The stack checks show that the
 * constructor takes that value off the stack. The tests cover typed reads with defaults, colours
 * from nested arrays, how long copies keep a table alive, calling a wrapped function, and
 * DeleteLater.
 */
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace TS50;

namespace
{

class LuaTableTest : public ::testing::Test
{
protected:
    // Pushes the value of a Lua expression.
    void Push(const char* expression)
    {
        // Prefixing "return " makes the expression the chunk's single result.
        const std::string code = std::string("return ") + expression;
        ASSERT_EQ(luaL_loadstring(L, code.c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    }
    TLuaTable* Table(const char* expression)
    {
        Push(expression);
        // The new wrapper takes the pushed value. The caller owns the wrapper and deletes it.
        return new TLuaTable(L);
    }

    TScript mScript;
    lua_State* L = mScript.GetLuaState();
};

} // namespace

TEST_F(LuaTableTest, TypedReadsLeaveTheStackAsTheyFoundIt)
{
    // A sentinel under the table shows any stray push or pop by the wrapper.
    lua_pushstring(L, "sentinel");
    const int top = lua_gettop(L);
    TLuaTable* t = Table("{ name = 'box', size = 12, flag = false, [2] = 'two', [3] = 7.5,"
                         " nested = {}, 'first' }");
    EXPECT_EQ(lua_gettop(L), top);

    EXPECT_EQ(t->GetString("name", "x"), TString("box"));
    // A number read as text gives its digits. A table or false gives the empty text, and only an
    // absent key gives the default.
    EXPECT_EQ(t->GetString("size", "x"), TString("12"));
    // A false value is present: it gives the empty text, not the default.
    EXPECT_EQ(t->GetString("flag", "x"), TString(""));
    EXPECT_EQ(t->GetString("nested", "x"), TString(""));
    EXPECT_EQ(t->GetString("missing", "x"), TString("x"));
    EXPECT_EQ(t->GetNumber("size", 1), 12);
    // A non-numeric string reads as 0, not as the default.
    EXPECT_EQ(t->GetNumber("name", 1), 0);
    EXPECT_EQ(t->GetNumber("missing", 1), 1);
    // Index 1 is the unkeyed 'first', next to the explicit [2] and [3] keys. Index 1 holds a
    // string, so GetTableAt(1) gives nullptr.
    EXPECT_EQ(t->GetStringAt(1, "d"), TString("first"));
    EXPECT_EQ(t->GetStringAt(2, "d"), TString("two"));
    EXPECT_EQ(t->GetNumberAt(3, 0), 7.5);
    EXPECT_EQ(t->GetNumberAt(9, -1), -1);
    EXPECT_EQ(t->GetTableAt(1), nullptr);

    // PushField pushes only when the key is present and leaves the stack alone otherwise.
    EXPECT_FALSE(t->PushField("missing"));
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_TRUE(t->PushField("name"));
    EXPECT_EQ(lua_gettop(L), top + 1);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_STREQ(lua_tostring(L, -1), "sentinel");
    delete t;
}

TEST_F(LuaTableTest, ColorsReadFromNestedTablesWithTheDefaultFillingGaps)
{
    TLuaTable* t = Table("{ {0.5, 0.25}, {1, 0, 0, 1}, 'not a table' }");
    const TColor fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // The inner table sets only red and green. Blue and alpha come from the fallback.
    EXPECT_EQ(t->GetColorAt(1, fallback), TColor(0.5f, 0.25f, 0.3f, 0.4f));
    EXPECT_EQ(t->GetColorAt(2, fallback), TColor(1, 0, 0, 1));
    // A non-table entry or an absent index gives the whole fallback.
    EXPECT_EQ(t->GetColorAt(3, fallback), fallback);
    EXPECT_EQ(t->GetColorAt(4, fallback), fallback);
    // Returns a new wrapper that the caller must delete.
    TLuaTable* inner = t->GetTableAt(2);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetNumberAt(4, 0), 1);
    delete inner;
    delete t;
}

TEST_F(LuaTableTest, EveryCopyKeepsTheTableAliveUntilItGoes)
{
    Push("{ v = 'alive' }");
    // A weak-keyed registry probe tells whether the table was collected.
    lua_newtable(L);
    // The probe is a table with weak keys ('__mode' = 'k') that holds the table as a key. The
    // probe entry is dropped once nothing else holds the table.
    lua_newtable(L);
    lua_pushstring(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_settable(L, -3);
    // setglobal pops the probe and leaves the table on top for the wrapper.
    lua_setglobal(L, "probe");

    TLuaTable* first = new TLuaTable(L);
    TLuaTable* second = new TLuaTable(*first);
    const auto alive = [this]
    {
        // Two full collections give the weak entry time to clear before it is counted.
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(luaL_dostring(L, "local n = 0 for _ in pairs(probe) do n = n + 1 end "
                                   "return n"),
                  0);
        return mScript.PopNumber() == 1;
    };
    // Deleting one copy keeps the table alive while the other copy holds it. Deleting the last
    // copy frees it.
    delete first;
    EXPECT_TRUE(alive());
    EXPECT_EQ(second->GetString("v", ""), TString("alive"));
    delete second;
    EXPECT_FALSE(alive());
}

TEST_F(LuaTableTest, FunctionsAndDeferredDeletion)
{
    Push("function(a) return a * 3 end");
    TLuaFunction function(L);
    function.Push();
    lua_pushnumber(L, 5);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
    EXPECT_EQ(mScript.PopNumber(), 15);

    // Handed over, a wrapper lives until the script's next run.
    TLuaTable* later = Table("{ 1 }");
    // The wrapper's address, as light userdata, keys a registry entry for the table. The next
    // DoLuaString run clears that entry.
    later->DeleteLater();
    lua_pushlightuserdata(L, later);
    lua_gettable(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    mScript.DoLuaString("local x = 1");
    lua_pushlightuserdata(L, later);
    lua_gettable(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}
