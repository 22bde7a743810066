/*
 * Fills the engine's integration table with the metrics hooks; each call of the handler hook
 * returns a newly allocated TQuillmarkHandler.
 */
#include "core/services/MetricsServices.h"

#include "core/platform/EngineServices.h"
#include "core/services/ComputerId.h"
#include "core/services/MetricsUpload.h"
#include "core/services/TQuillmarkHandler.h"

namespace TS50
{

void RegisterMetricsServices()
{
    TIntegrationServices& integration = EngineServices().integration;
    integration.createMetricsHandler = []() -> TGameStateHandler*
    { return new TQuillmarkHandler(); };
    integration.makeComputerId = MakeComputerId;
    integration.shouldPostMetrics = ShouldPostMetrics;
    integration.postMetrics = PostMetrics;
}

} // namespace TS50
