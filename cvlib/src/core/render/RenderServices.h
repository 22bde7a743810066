#pragma once

// Hands the engine's start-up, device callbacks and shutdown the renderer (the platform layer
// below reaches it only through its service table).

namespace TS50
{

void RegisterRenderServices();

} // namespace TS50
