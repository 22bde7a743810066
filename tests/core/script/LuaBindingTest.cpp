// Engine functions bound to Lua by signature: the argument and result conversions.
#include "core/script/LuaBinding.h"

#include <gtest/gtest.h>

#include <string>

using namespace TS50;

namespace
{

// The three free functions take int, unsigned, and TString/bool/float, so the cases below reach
// each argument conversion and each result conversion.
int Twice(int value)
{
    return value * 2;
}

unsigned AsUnsigned(int value)
{
    return unsigned(value);
}

TString Describe(TString text, bool flag, float number)
{
    return TString::Format("[%s|%d|%g]", text.CStr(), flag ? 1 : 0, double(number));
}

// Add takes a plain int and is bound with a converted argument. Results takes the lua_State and
// returns how many values it pushed, so it is bound raw.
struct TCounter
{
    int total = 0;
    void Add(int amount) { total += amount; }
    int Results(lua_State* L)
    {
        lua_pushnumber(L, total);
        lua_pushstring(L, "second");
        return 2;
    }
};

class LuaBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        SetLuaFunction(L, "Twice", Twice);
        SetLuaFunction(L, "AsUnsigned", AsUnsigned);
        SetLuaFunction(L, "Describe", Describe);
        // The member bindings hold &counter, which the fixture owns for as long as L is open.
        SetLuaMember(L, "Add", &counter, &TCounter::Add);
        SetLuaMember(L, "Results", &counter, &TCounter::Results);
    }
    void TearDown() override { lua_close(L); }

    // Wrapping the expression in tostring makes every result comparable as text. A Lua error
    // returns its message, prefixed, in place of a value.
    std::string Eval(const std::string& expression)
    {
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_dostring(L, code.c_str()) != 0)
            return std::string("error: ") + lua_tostring(L, -1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    lua_State* L = nullptr;
    TCounter counter;
};

} // namespace

TEST_F(LuaBindingTest, ArgumentsAndResultsConvertByPosition)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // 1e300 clamps to the largest int before the unsigned result, giving 2147483647. -1e300 clamps
    // to the smallest int, which reads 2147483648 as unsigned. -1 wraps to 4294967295. Describe
    // turns the number 12 into text, takes 0 as true, and reads '2' as the number 2.
    const Case cases[] = {
        {"Twice(3)", "6"},
        {"Twice(2.9)", "4"},                 // truncated toward zero
        {"Twice(-2.9)", "-4"},               // toward zero, not down
        {"Twice('21')", "42"},               // a numeric string is a number
        {"Twice()", "0"},                    // missing converts like nil
        {"Twice(0/0)", "0"},                 // NaN
        {"AsUnsigned(1e300)", "2147483647"}, // clamped, not undefined
        {"AsUnsigned(-1e300)", "2147483648"},
        {"AsUnsigned(-1)", "4294967295"},
        {"Describe('a', true, 0.5)", "[a|1|0.5]"},
        {"Describe(nil, nil, nil)", "[|0|0]"},
        {"Describe(12, 0, '2')", "[12|1|2]"}, // 0 is true in Lua
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(LuaBindingTest, MembersRunOnTheirObjectAndRawMembersPushTheirOwnResults)
{
    Eval("Add(2)");
    // 3.7 truncates to 3, so the total is 2 + 3 = 5.
    Eval("Add(3.7)");
    EXPECT_EQ(counter.total, 5);
    // Results pushes two values itself, and both reach Lua.
    EXPECT_EQ(Eval("select('#', Results())"), "2");
    EXPECT_EQ(Eval("select(2, Results())"), "second");
    EXPECT_EQ(Eval("select(1, Results())"), "5");
}
