// The engine's command-line switches: the switches the engine main reads ("-wnd=", "--cheat",
// the portal switches, "options=") and the "options=" pairs written as settings. The first
// byte says whether several copies may run; the rest is the command line.

#include "core/platform/EngineMain.h"
#include "core/platform/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    const TEngineSwitches switches = ParseEngineSwitches(line.c_str(), (data[0] & 1) != 0);
    // The cheat code is one word of the line.
    if (switches.hasCheat && (switches.cheatCode.ByteLength() > int(std::strlen(line.c_str())) ||
                              std::strchr(switches.cheatCode.CStr(), ' ')))
        std::abort();
    gSettings.clear();
    if (switches.options)
        ApplyCommandLineOptions(TString(line.c_str()));
    for (const auto& [key, value] : gSettings)
        if (std::strchr(value.CStr(), '&') || std::strchr(key.CStr(), '='))
            std::abort();
    gSettings.clear();
    return 0;
}
