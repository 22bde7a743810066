// Second program for the settings tests: starts as the engine does, reading the settings file
// from the "assets" folder beside the program, and prints the value of the one setting its
// argument names ("<absent>" when there is none).
#include "core/platform/Settings.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    TS50::LoadSettingsFile();
    std::printf("%s\n", TS50::GetSetting(argv[1], "<absent>").CStr());
    return 0;
}
