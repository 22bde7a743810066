// The bridge to a game portal's host program. An edition switch turns it on: "-orv" and
// "-vastrel" exchange messages with the host, "-wex" only lets the game ask which portal it
// runs under. The game reports its progress through game-state keys (TOrvVastrelHandler),
// which become text messages to the host window (os/host); the host's numbered events come
// back as the key "windowmessage" and pause, mute or restart play. The bridge keeps its own
// play clock, which stops while the host or the game pauses, and mutes the sound while the
// host asks for it or play is paused.
//
// One bridge per process, main thread only. Unless said otherwise each operation does nothing
// while neither the orv nor the vastrel edition is on.
#pragma once

#include "core/services/TPortalState.h"

#include <string>

namespace TS50
{

// Each turns its edition on and registers a new TOrvVastrelHandler with the game state (a
// second call registers a second one). Wex turns nothing on.
void EnableOrvPortal();
void EnableVastrelPortal();
void EnableWexPortal();
bool IsOrvPortal();
bool IsVastrelPortal();
bool IsPortalEditionOn();
// The milliseconds the host kept play paused; 0 without an edition. The engine's timer leaves
// them out.
unsigned GetPortalPausedTime();

TPortalState& PortalState();
// Everything back to the start of a process (the editions off, no clock).
void ResetPortalState();

// Posts the text to the host window in 8-byte pieces, then pauses when asked (not in the
// vastrel edition) and updates the mute. In host mode nothing is posted: the session counts as
// active.
void SendHostMessage(const std::string& text, bool pauseAfter);
// Mutes the master volume while the host or the game asks for it, play is paused, or (orv
// edition) no session is running; puts the volume back when none of these holds any more.
void UpdatePortalMute();
// A numbered event from the host: 1 back to the menu, 2 and 3 mute on and off, 4 pause, 5, 6,
// 9 and 10 resume, 7 start a session (a restart except for the first), 8 restart.
void HandleHostEvent(int code);
// The host's requests, each answered true once.
bool ConsumeRestart();
bool ConsumeJumpToMenu();

void PortalPause();
void PortalResume();
void SetPortalGamePause(bool paused);

// The game's reports.
void PortalScoreBroadcast(long score);
void PortalGameBreak();
void PortalLoadBroadcast(int percent);
void PortalSessionReady();
void PortalGameReady(const std::string& mode);
void PortalGameEnd();
void PortalScoreSubmit(long score);
void PortalRestartButton();
// A restart may be offered: the play clock has passed the interval the command line gave.
bool IsRestartAvailable();

} // namespace TS50
