#pragma once

// The least stand-ins that let the engine start and shut down while the subsystems above the
// platform layer are still being built. Each one does nothing but note that it was called;
// the note is what start-up tests read to pin the engine's order.

#include <string>
#include <vector>

namespace TS50
{

// Fills the engine's service table with the stand-ins of the subsystems that do not exist yet.
void RegisterPendingServices();

// Every stand-in call in order, as "<subsystem> <operation>".
std::vector<std::string>& PendingCallLog();

} // namespace TS50
