// The cached metrics policy "postsettings.xml" as any bytes: reading it decides, and never
// crashes or asks the network (no "site" is set).

#include "FuzzInput.h"
#include "core/platform/Settings.h"
#include "core/services/MetricsUpload.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile file("user:postsettings.xml", data, size);
    SetSetting("postmetrics", "1");
    const bool disabled = IsMetricsDisabledByPolicy();
    if (ShouldPostMetrics(false) == disabled || ShouldPostMetrics(true) == disabled)
        std::abort();
    gSettings.clear();
    return 0;
}
