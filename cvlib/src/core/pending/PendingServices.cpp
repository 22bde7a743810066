#include "core/pending/PendingServices.h"

#include "core/platform/EngineServices.h"

namespace TS50
{

namespace
{

void Note(const char* call)
{
    PendingCallLog().emplace_back(call);
}

void RegisterRenderStandIns(TRenderServices& render)
{
    // Replaced by the 3D outline drawing of the model subsystem.
    render.freeOutlineBuffers = [] { Note("outline buffers free"); };
}

void RegisterIntegrationStandIns(TIntegrationServices& integration)
{
    // Replaced by the portal bridges of the integration services.
    integration.enableOrvPortal = [] { Note("portal orv"); };
    integration.enableVastrelPortal = [] { Note("portal vastrel"); };
    integration.enableWexPortal = [] { Note("portal wex"); };
}

} // namespace

std::vector<std::string>& PendingCallLog()
{
    static std::vector<std::string> log;
    return log;
}

void RegisterPendingServices()
{
    TEngineServices& services = EngineServices();
    RegisterRenderStandIns(services.render);
    RegisterIntegrationStandIns(services.integration);
}

} // namespace TS50
