// The metrics handler fed whatever keys a game or its scripts could write, with a damaged
// "time.dat" and hardware summary. Input: the bytes of "time.dat", a NUL, the "specs" text, a
// NUL, then one line per step: "key=value" writes a key, "?key" reads it, "@N" lets N seconds
// of play time pass, "!" asks the handler's yes/no questions.

#include "FuzzInput.h"
#include "core/platform/Settings.h"
#include "core/services/TQuillmarkHandler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace TS50;

namespace
{

class FuzzClock : public TMetricsClock
{
public:
    uint32_t GetTimer() override { return timer; }
    std::time_t GetTime() override { return 1588536309; }
    uint32_t timer = 1000000;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzBytes input(data, size);
    const std::string timeDat = input.Text();
    const std::string specs = input.Text();
    const std::string steps = input.Rest();

    const std::string& folder = fuzz::ScratchFolder();
    std::filesystem::remove(folder + "/metrics.txt");
    std::ofstream(folder + "/time.dat", std::ios::binary) << timeDat;
    SetSetting("specs", specs.c_str());

    auto clock = std::make_shared<FuzzClock>();
    {
        TQuillmarkHandler handler(clock);
        handler.OnSetState("userdatadir", folder.c_str());
        fuzz::ForEachLine(
            steps,
            [&](const std::string& line)
            {
                if (line[0] == '@')
                    clock->timer +=
                        static_cast<uint32_t>(std::strtoul(line.c_str() + 1, nullptr, 10)) * 1000u;
                else if (line[0] == '?')
                    handler.OnGetState(line.c_str() + 1, "value");
                else if (line[0] == '!')
                    handler.QueryRestartMode();
                else
                {
                    const auto [key, value] = fuzz::SplitKeyValue(line);
                    handler.OnSetState(key.c_str(), value.c_str());
                }
            });
        handler.OnShutdown();
    }
    // The total play time is always stored whole.
    if (std::filesystem::file_size(folder + "/time.dat") != 4)
        std::abort();
    gSettings.clear();
    return 0;
}
