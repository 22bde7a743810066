// Hands the engine's start-up the game-state handlers it installs itself: the portal bridges
// of the edition switches and the game-state modules of the asset folder (the platform layer
// below reaches them only through its service table).
#pragma once

namespace TS50
{

void RegisterGameStateServices();

} // namespace TS50
