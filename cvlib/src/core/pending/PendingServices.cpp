#include "core/pending/PendingServices.h"

#include "core/platform/EngineServices.h"

namespace TS50
{

// Replaced by the engine window manager (windows and scripting).
class TWindowManager
{
public:
    bool hasScreen = false;
};

namespace
{

void Note(const char* call)
{
    PendingCallLog().emplace_back(call);
}

void RegisterWindowStandIns(TWindowServices& window)
{
    // Replaced by the engine window manager and its window script.
    window.create = []
    {
        Note("window create");
        return new TWindowManager();
    };
    window.destroy = [](TWindowManager* manager)
    {
        Note("window destroy");
        delete manager;
    };
    window.shutdown = [](TWindowManager*) { Note("window shutdown"); };
    window.attachNewScript = [](TWindowManager*) { Note("window script"); };
    window.hasScreen = [](TWindowManager* manager) { return manager && manager->hasScreen; };
    window.installScreen = [](TWindowManager* manager, int, int)
    {
        Note("window screen");
        if (manager)
            manager->hasScreen = true;
    };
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
    RegisterWindowStandIns(services.window);
    RegisterRenderStandIns(services.render);
    RegisterIntegrationStandIns(services.integration);
}

} // namespace TS50
