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
    // Replaced by the model-format library's shutdown.
    integration.shutdownModelFormats = [] { Note("model formats shutdown"); };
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
