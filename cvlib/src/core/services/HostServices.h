// Hands the window system the integration services' windows: the cross-sell window type
// ("XSellWindow") for every window script, and the Flash host for the script's movies.
#pragma once

namespace TS50
{

void RegisterHostServices();

} // namespace TS50
