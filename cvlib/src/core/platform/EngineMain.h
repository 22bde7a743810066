#pragma once

// The engine's main function: builds the engine in its fixed order, applies the command-line
// switches, registers the device layer's callbacks, runs the game's init and the main loop,
// tears the engine down and returns the process exit code. Called once per process.

#include "core/platform/TPlatformData.h"
#include "os/window/PlatModule.h"

namespace TS50
{

// commandLine: the command line without the program name. render may be null; update and
// shutdown must not be.
int EngineMain(const char* commandLine, int showCommand, cvInit init, EventCallback event,
               RenderCallback render, UpdateCallback update, ShutdownCallback shutdown,
               bool allowMultipleInstances);

// The switches the engine main reads itself, found anywhere in the command line.
struct TEngineSwitches
{
    bool hasWindowSwitch = false; // "-wnd="
    bool multiple = false;        // "--multiple", or implied by "-wnd="
    bool hasCheat = false;        // "--cheat"
    TString cheatCode;            // from 8 characters after "--cheat" to the first blank
    bool orv = false;
    bool vastrel = false;
    bool wex = false;
    bool axTest = false;
    bool pq = false;
    bool options = false;
};
TEngineSwitches ParseEngineSwitches(const char* commandLine, bool allowMultipleInstances);

// Whether a name of the file index is a game-state module to try: it contains ".cvmod" and is
// not the metrics module "quillmark.cvmod".
bool IsGameStateModuleName(const TString& name);

// The nine device-layer callbacks (the platform object as context where it is one), the
// per-pass hook and the lost-device notification.
void RegisterDeviceCallbacks(TPlatformData* platform);

// The optional test hook "cvHarness.so", loaded only from the program folder. It may replace
// the command line. The module, to be freed once the command line is no longer used; null
// when there is none.
PlatModule RunTestHook(const char** commandLine);

} // namespace TS50
