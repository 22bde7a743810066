/*
 * Holds one copy of the game's hooks; setting them replaces the whole set at once.
 */
#include "game/framework/gui/GameWindowHooks.h"

namespace TS50
{
namespace
{

GameWindowHooks gHooks;

} // namespace

void SetGameWindowHooks(const GameWindowHooks& hooks)
{
    gHooks = hooks;
}

const GameWindowHooks& GetGameWindowHooks()
{
    return gHooks;
}

void PlayWindowSound(const TString& file)
{
    if (gHooks.playSoundEffect)
        gHooks.playSoundEffect(file);
}

bool IsCasualModePlayer()
{
    // With no hook set, the player counts as casual.
    return !gHooks.isCasualMode || gHooks.isCasualMode();
}

} // namespace TS50
