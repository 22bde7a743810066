// Hands the engine's start-up and shutdown the metrics handler, the machine identifier and
// the metrics upload (the platform layer below reaches them only through its service table).
#pragma once

namespace TS50
{

void RegisterMetricsServices();

} // namespace TS50
