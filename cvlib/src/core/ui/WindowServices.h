#pragma once

// Hands the engine its window system: the window manager, the root screen and the window
// script, created, attached and shut down in the engine's order.

namespace TS50
{

void RegisterWindowServices();

} // namespace TS50
