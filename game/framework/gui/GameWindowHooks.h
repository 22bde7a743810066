#pragma once

// What the framework's windows ask of the game object, the player's profile and the level,
// which sit above them or are built later: the game fills these at start-up. An entry left
// empty does nothing (sounds, mouse leave and re-enter) or answers as a desktop player in
// casual mode with no level paused would.

#include "core/platform/TString.h"

namespace TS50
{

class kxCWindow;

struct GameWindowHooks
{
    // The game object's reaction when the mouse leaves the game area and when it comes back.
    void (*onMouseLeave)() = nullptr;
    void (*onMouseReenter)() = nullptr;
    // The current player plays in casual mode.
    bool (*isCasualMode)() = nullptr;
    // The level window (found by name) is paused by a conversation, pause or quit menu.
    bool (*isLevelPaused)(kxCWindow* level) = nullptr;
    // Plays a sound effect (group 0) through the audio manager.
    void (*playSoundEffect)(const TString& file) = nullptr;
};

void SetGameWindowHooks(const GameWindowHooks& hooks);
const GameWindowHooks& GetGameWindowHooks();

void PlayWindowSound(const TString& file);
bool IsCasualModePlayer();

} // namespace TS50
