#pragma once

// The game's side of the engine's callbacks: input events, the frame's rendering, the frame
// update, and the usage-metrics blocks defined at start-up. They act through the two loops the
// program's entry installs (kxIGameLoop.h).

namespace TS50
{

class kxIEngineLoop;
class kxIGameLoop;
class kxUpdateTimerCV;
struct TPlatformEvent;

// The update task made by the start-up; the engine's task list owns it.
extern kxUpdateTimerCV* gUpdateTimer;

// Both stay the caller's; null uninstalls.
void SetGameLoops(kxIEngineLoop* engine, kxIGameLoop* game);
// A new update task over the installed loops, kept in gUpdateTimer; the caller hands it to
// the engine's task list.
kxUpdateTimerCV* CreateUpdateTimer();

// The event callback: hands the event on and never asks the engine to quit.
bool GameEvent(const TPlatformEvent* event);
// Close request, left button down and up, mouse move, mouse leaving the window, key down and
// character; every other kind is ignored. Key codes and characters reach the game as one byte;
// a character beyond that byte is dropped rather than typed as another one.
void HandlePlatformEvent(const TPlatformEvent* event);
// The render callback: the engine window manager's frame (which runs the game's update task),
// its update when the task stepped, then the game's own 2D drawing.
void GameRender();
// The game steps from its update task, so the frame update has nothing to do.
void GameUpdate(float seconds);

// The session block and the progress blocks at 15, 30, 45 and 59 minutes of play, written as
// commands into the game state for the metrics handler.
void DefineMetrics();
void DefineProgressMetric(int minutes);

} // namespace TS50
