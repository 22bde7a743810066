/*
 * Turns the game's state keys into portal bridge calls and answers the game's queries from the
 * bridge state. The command line is read under every edition, while every other key reaches the
 * bridge only when a portal edition is on. windowmessage, loadbroadcast, sessionready and mute are
 * the only keys that return true. Text answers share one static buffer, so each pointer returned
 * holds only until the next answer.
 */
#include "core/services/TOrvVastrelHandler.h"

#include "core/platform/TGameState.h"
#include "core/services/PortalBridge.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace TS50
{

namespace
{

constexpr const char kRestartIntervalSwitch[] = "-com_interval";

// A decimal number at the start of the text, clamped to int; 0 when there is none.
int ToInt(const char* text)
{
    // strtoll stops at the first non-digit, and the clamp turns out-of-range numbers such as
    // 99999999999 into INT_MAX.
    const long long value = std::strtoll(text ? text : "", nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

long ToLong(const char* text)
{
    return std::strtol(text ? text : "", nullptr, 10);
}

int StateAsInt(const char* key)
{
    TGameState* state = TGameState::Instance();
    // Gives 0 without a game state instance, the same as for a missing number.
    return state ? ToInt(state->GetState(key).CStr()) : 0;
}

// The seconds that follow the switch and one separator; -1 without the switch.
int RestartInterval(const char* commandLine)
{
    const char* found = std::strstr(commandLine, kRestartIntervalSwitch);
    if (!found)
        return -1;
    const char* number = found + std::strlen(kRestartIntervalSwitch);
    // Skips exactly one separator, so "-com_interval=45" and "-com_interval 45" both give 45; with
    // the switch at the very end nothing follows and the result is 0.
    if (*number)
        ++number;
    return ToInt(number);
}

// The text handed back from OnGetState lives until the next answer.
std::string& Answer()
{
    static std::string answer;
    return answer;
}

} // namespace

bool TOrvVastrelHandler::OnSetState(const char* keyText, const char* valueText)
{
    const std::string key = keyText ? keyText : "";
    const char* value = valueText ? valueText : "";
    // This test comes before the edition check, so the wex flag is set even without a portal
    // edition.
    if (key == "cmdline")
    {
        OnCommandLine(value);
        return false;
    }
    // Without a portal that reads them the keys stay the game's own: muting, above all, is
    // then the game state's own job.
    if (!IsPortalEditionOn())
        return false;

    TPortalState& state = PortalState();
    if (key == "windowmessage")
    {
        HandleHostEvent(ToInt(value));
        return true;
    }
    if (key == "loadbroadcast")
    {
        PortalLoadBroadcast(100);
        return true;
    }
    if (key == "sessionready")
    {
        PortalSessionReady();
        return true;
    }
    if (key == "mute")
    {
        state.gameMuted = ToInt(value) != 0;
        UpdatePortalMute();
        return true;
    }
    if (key == "level")
    {
        // Each call carries only one of level and sublevel, so the other is read back from the
        // game state.
        state.level = ToInt(value);
        state.sublevel = StateAsInt("sublevel");
    }
    else if (key == "sublevel")
    {
        state.level = StateAsInt("level");
        state.sublevel = ToInt(value);
    }
    else if (key == "pause")
        SetPortalGamePause(ToInt(value) != 0);
    else if (key == "breaknow")
        PortalGameBreak();
    else if (key == "score")
        PortalScoreBroadcast(ToLong(value));
    else if (key == "gamemode")
        PortalGameReady(value);
    else if (key == "gameover")
    {
        TGameState* game = TGameState::Instance();
        // The score is read from the game state before the end is sent, and it is 0 without a game
        // state instance.
        PortalScoreSubmit(game ? ToLong(game->GetState("score").CStr()) : 0);
        PortalGameEnd();
    }
    else if (key == "restartbutton")
        PortalRestartButton();
    return false;
}

void TOrvVastrelHandler::OnCommandLine(const char* commandLine)
{
    // Under the vastrel portal the wex switch is not looked for, and a missing interval switch
    // stores -1.
    if (IsVastrelPortal())
        PortalState().restartIntervalSec = RestartInterval(commandLine);
    else
        wexEdition = std::strstr(commandLine, "-wex") != nullptr;
}

const char* TOrvVastrelHandler::OnGetState(const char* key, const char* value)
{
    if (!key)
        return value;
    if (std::strcmp(key, "systemmode") == 0)
    {
        // The last edition that applies wins.
        const char* mode = value;
        if (IsVastrelPortal())
            mode = "vastrel";
        if (IsOrvPortal())
            mode = "orv";
        if (wexEdition)
            mode = "wex";
        // With no edition and a null value, the answer is an empty string rather than null.
        Answer() = mode ? mode : "";
        return Answer().c_str();
    }
    if (std::strcmp(key, "restartbutton") == 0)
    {
        Answer() = IsRestartAvailable() ? "1" : "0";
        return Answer().c_str();
    }
    return value;
}

bool TOrvVastrelHandler::QueryRestartMode()
{
    return ConsumeRestart();
}

bool TOrvVastrelHandler::QueryJumpToMenu()
{
    return ConsumeJumpToMenu();
}

bool TOrvVastrelHandler::QueryMuteGame()
{
    // Unlike the pause query, this does not check for a portal edition.
    return PortalState().mutedByPortal;
}

bool TOrvVastrelHandler::QueryGamePaused()
{
    return IsPortalEditionOn() && PortalState().portalPaused;
}

} // namespace TS50
