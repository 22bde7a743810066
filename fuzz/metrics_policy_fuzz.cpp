// The cached metrics policy "postsettings.xml" as any bytes: reading it decides, and never
// crashes or asks the network (no "site" is set).

#include "core/files/FileSystem.h"
#include "core/platform/Settings.h"
#include "core/services/MetricsUpload.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace TS50;

namespace
{

const std::string& Folder()
{
    static const std::string folder = []
    {
        char pattern[] = "/tmp/metrics_policy_fuzz.XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path(made ? made : "/tmp");
        SetDataFolders(path.c_str(), "", "");
        ClearFileIndex();
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Folder();
    std::ofstream(folder + "/postsettings.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SetSetting("postmetrics", "1");
    const bool disabled = IsMetricsDisabledByPolicy();
    if (ShouldPostMetrics(false) == disabled || ShouldPostMetrics(true) == disabled)
        std::abort();
    return 0;
}
