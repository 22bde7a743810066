/*
 * Registers the game-state functions on a TScript's Lua state and checks them from Lua. _SetState
 * stores values, and a '++' name counts up from nothing. GetState gives empty text for a key that
 * was never set. QueryMuteGame follows the 'mute' state. The Lua results are read back by running
 * tostring on each global.
 */
#include "core/script/GameStateFunctions.h"
#include "core/platform/TGameState.h"
#include "core/script/TScript.h"

#include <gtest/gtest.h>

using namespace TS50;

TEST(GameStateFunctionsTest, LuaReadsWritesAndQueriesTheGameState)
{
    // Created with new and released through TGameState::DeleteInstance at the end of the test.
    TGameState* state = new TGameState();
    TScript script;
    RegisterGameStateFunctions(script.GetLuaState(), state);
    script.DoLuaString("_SetState('level', 5) _SetState('++visits') _SetState('++visits')\n"
                       "level, visits, missing = GetState('level'), GetState('visits'),"
                       " GetState('absent')\n"
                       "muted, restart, jump = QueryMuteGame(), QueryRestartMode(),"
                       " QueryJumpToMenu()\n"
                       "_SetState('mute', '1') nowMuted = QueryMuteGame()");
    // The number 5 passed from Lua is stored as the text "5".
    EXPECT_EQ(state->GetState("level"), TString("5"));
    const char* expected[][2] = {{"level", "5"},      {"visits", "2"},      {"missing", ""},
                                 {"muted", "false"},  {"restart", "false"}, {"jump", "false"},
                                 {"nowMuted", "true"}};
    // Each global is turned to text by Lua, so nil, booleans and strings all compare as strings.
    for (const auto& e : expected)
    {
        script.DoLuaString(TString("return tostring(") + e[0] + ")", -1, 1);
        EXPECT_EQ(script.PopString(), TString(e[1])) << e[0];
    }
    // The mute state is reset before the instance goes.
    state->SetState("mute", "0");
    TGameState::DeleteInstance();
}
