/*
 * Checks how TWindowStyle looks up a key. It tries the description table's own entry first, then
 * the global gCurrentDefaultStyle and that style's parent chain, and falls back to the caller's
 * default last. The fixture builds a base style, a default style whose parent is base, and a
 * description whose own parent must be ignored, and keeps the description as a TLuaTable it
 * deletes. The tests also check that lookups leave the Lua stack as they found it, and what
 * happens with a non-table or null description.
 */
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "core/script/TWindowStyle.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace TS50;

namespace
{

class WindowStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both base and the default style set w, with opposite signs, so the truncation test can
        // tell which one was read.
        mScript.DoLuaString("base = { font = 'base.fnt', w = 2.9, only = 'base' }\n"
                            "gCurrentDefaultStyle = { parent = base, w = -2.9, color = 'red' }\n"
                            "description = { x = 7, flag = 0, label = 12,"
                            " parent = { hidden = 'own parent' }, child = { 1 },"
                            " click = function() end }\n");
        mDescription = mScript.GetGlobalTable("description");
    }
    void TearDown() override { delete mDescription; }

    TScript mScript;
    // Valid because mScript is declared, and therefore built, before this member.
    lua_State* L = mScript.GetLuaState();
    TLuaTable* mDescription = nullptr;
};

} // namespace

TEST_F(WindowStyleTest, KeysFallBackThroughTheDefaultStyleChainOnly)
{
    TWindowStyle style(mDescription);
    // A marker on the stack: if a getter popped too much or left values behind, the top index or
    // the top string would change.
    lua_pushstring(L, "sentinel");
    const int top = lua_gettop(L);

    EXPECT_EQ(style.GetInt("x", 0), 7);
    EXPECT_EQ(style.GetString("color", ""), TString("red"));
    EXPECT_EQ(style.GetString("only", ""), TString("base")); // the default style's parent
    // The description's own parent is not followed.
    EXPECT_EQ(style.GetString("hidden", "none"), TString("none"));
    // label is the Lua number 12, yet the string getter returns it as the text "12".
    EXPECT_EQ(style.GetString("label", ""), TString("12"));
    EXPECT_EQ(style.GetNumber("missing", 1.5), 1.5);
    // flag is 0 and reads as false here, unlike Lua's own truth rule, where 0 is true.
    EXPECT_FALSE(style.GetBool("flag", true));
    EXPECT_TRUE(style.GetBool("missing", true));

    TLuaTable* child = style.GetTable("child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetNumberAt(1, 0), 1);
    delete child;
    EXPECT_EQ(style.GetTable("missing"), nullptr);
    TLuaFunction* click = style.GetFunction("click");
    EXPECT_NE(click, nullptr);
    delete click;

    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_STREQ(lua_tostring(L, -1), "sentinel");
}

TEST_F(WindowStyleTest, IntegersTruncateTowardZero)
{
    TWindowStyle style(mDescription);
    // The description has no w, so the default style's -2.9 is read and truncated to -2, not
    // floored to -3.
    EXPECT_EQ(style.GetInt("w", 0), -2); // the default style's -2.9
    mScript.DoLuaString("gCurrentDefaultStyle = base");
    // gCurrentDefaultStyle is looked up on each call. After it is rebound to base, w reads as 2.9
    // and truncates to 2.
    EXPECT_EQ(style.GetInt("w", 0), 2);
}

TEST_F(WindowStyleTest, NonTableDescriptionReadsGlobals)
{
    // Leaves the returned string on the stack, and TLuaTable text(L) then wraps that non-table
    // value.
    mScript.DoLuaString("return 'not a table'", -1, 1);
    TLuaTable text(L);
    mScript.DoLuaString("width = 640");
    TWindowStyle style(&text);
    // width comes from the globals, while color still comes from the default style.
    EXPECT_EQ(style.GetInt("width", 0), 640);
    EXPECT_EQ(style.GetString("color", ""), TString("red"));
    // With a null description even the global width is not read, and the default 3 comes back.
    TWindowStyle none(nullptr);
    EXPECT_EQ(none.GetInt("width", 3), 3);
}
