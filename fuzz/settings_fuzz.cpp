// The settings file read at start-up and the "options=" pairs of a command line: the input's
// first text is the command line, the rest the settings file.
#include "FuzzInput.h"
#include "core/platform/Settings.h"

namespace
{

std::string gSettingsFile;

bool ReadFuzzSettings(const TS50::TString&, std::string* contents)
{
    *contents = gSettingsFile;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzBytes input(data, size);
    const std::string commandLine = input.Text();
    gSettingsFile = input.Rest();
    gSettings.clear();
    SetSettingsFileReader(ReadFuzzSettings);
    LoadSettingsFile();
    ApplyCommandLineOptions(TString(commandLine.c_str()));
    GetSettingBool(TString("cheatmode"));
    gSettings.clear();
    return 0;
}
