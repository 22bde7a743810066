#pragma once

// Hands the engine's start-up, frame and shutdown the sound manager (the platform layer below
// reaches it only through its service table).

namespace TS50
{

void RegisterSoundServices();

} // namespace TS50
