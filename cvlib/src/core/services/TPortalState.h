// What the portal bridge keeps, one per process: the edition switches, the session with the
// host, the host's and the game's pauses and mutes, the score and break counters and the
// bridge's own play clock.
#pragma once

#include "core/platform/TClock.h"

#include <cstdint>
#include <memory>

namespace TS50
{

struct TPortalState
{
    bool orvEdition = false;
    bool vastrelEdition = false;
    // Play runs and sound is allowed (orv edition): from the host's start, a consumed
    // restart or host mode until the game ends or goes back to the menu.
    bool sessionActive = false;
    bool sessionReadySent = false;
    bool jumpToMenuRequested = false;
    bool restartRequested = false;
    // The host's first start of a session is not a restart.
    bool skipNextRestart = true;
    bool hostMuted = false;
    bool gameMuted = false;
    bool gamePaused = false;
    bool portalPaused = false;
    // The bridge set the master volume to 0 and keeps the old one to put back.
    bool mutedByPortal = false;
    float savedMasterVolume = 0.0f;
    bool scoreSubmitted = false;
    int32_t breakCount = 0;
    uint32_t pauseStartTick = 0;
    uint32_t totalPausedMs = 0;
    uint32_t lastScoreBroadcastTick = 0;
    int32_t level = 0;
    int32_t sublevel = 0;
    // Play seconds after which a restart may be offered; -1: never.
    int32_t restartIntervalSec = -1;
    // Stops while the host or the game pauses; made on first use.
    std::shared_ptr<TClock> portalClock;
};

} // namespace TS50
