#pragma once

// Hands the engine's start-up and shutdown the file system, the asset manager with its loader
// and the string table (the platform layer below reaches them only through its service table).

namespace TS50
{

void RegisterFileServices();

} // namespace TS50
