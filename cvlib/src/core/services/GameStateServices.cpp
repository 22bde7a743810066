/*
 * Fills the engine's integration table with the portal edition switches, the paused-time query and
 * the module loader, so the platform layer can call them through that table.
 */
#include "core/services/GameStateServices.h"

#include "core/platform/EngineServices.h"
#include "core/services/PortalBridge.h"
#include "core/services/TDllGameState.h"

namespace TS50
{

void RegisterGameStateServices()
{
    TIntegrationServices& integration = EngineServices().integration;
    integration.enableOrvPortal = EnableOrvPortal;
    integration.enableVastrelPortal = EnableVastrelPortal;
    integration.enableWexPortal = EnableWexPortal;
    integration.getPortalPausedTime = GetPortalPausedTime;
    integration.loadModule = LoadGameStateModule;
}

} // namespace TS50
