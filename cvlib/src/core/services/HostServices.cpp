/*
 * Registers the cross-sell window factory under its script type name, then installs the Flash
 * host.
 */
#include "core/services/HostServices.h"

#include "core/services/TFlashHost.h"
#include "core/services/TXSellWindow.h"
#include "core/ui/TWindowManager.h"

namespace TS50
{

void RegisterHostServices()
{
    TWindowManager::AddScriptWindowType("XSellWindow", &TXSellWindow::Create);
    RegisterFlashHost();
}

} // namespace TS50
