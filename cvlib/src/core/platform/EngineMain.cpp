/*
 * Runs the engine from start-up to shutdown. It applies the test hook, parses switches, and sets
 * up the platform, folders, log, services, settings and modules. It then sets the game state
 * values, registers the device callbacks and runs the main loop. After that it tears everything
 * down in a fixed order. Switches are found by looking for substrings anywhere in the command
 * line, so their order does not matter.
 */
#include "core/platform/EngineMain.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatform.h"
#include "core/platform/device/DxMainLoop.h"
#include "core/platform/device/DxWindow.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatModule.h"

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace TS50
{

namespace
{

constexpr const char kTestHookModule[] = "cvHarness.so";
constexpr const char kModuleExtension[] = ".cvmod";
constexpr const char kMetricsModule[] = "quillmark.cvmod";

// A module file of the program's own asset folder on disk: an absolute folder, a name that
// cannot climb out of it, and a regular file there (not a pack entry or a memory file).
bool IsModuleOnDisk(const TString& assetFolder, const TString& name, std::string* path)
{
    // Refuses a relative folder, an absolute name, and any name that holds "..", ":" or "@".
    if (assetFolder.IsEmpty() || assetFolder.CharAt(0) != '/' || name.IsEmpty() ||
        name.CharAt(0) == '/' || std::strstr(name.CStr(), "..") || std::strchr(name.CStr(), ':') ||
        std::strchr(name.CStr(), '@'))
        return false;
    *path = std::string(assetFolder.CStr()) + name.CStr();
    struct stat info;
    return stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void LoadGameStateModules(const TString& assetFolder)
{
    TFileServices& files = EngineServices().files;
    TIntegrationServices& integration = EngineServices().integration;
    TString name;
    std::string path;
    // Each name that fileFindNext gives back is checked; a module whose loadModule returns no
    // handler is skipped.
    while (files.fileFindNext(TString(), name, false))
    {
        if (!IsGameStateModuleName(name) || !IsModuleOnDisk(assetFolder, name, &path))
            continue;
        TGameStateHandler* handler = integration.loadModule(path.c_str());
        if (handler)
            TGameState::AddHandler(handler);
    }
}

} // namespace

TEngineSwitches ParseEngineSwitches(const char* commandLine, bool allowMultipleInstances)
{
    TEngineSwitches switches;
    // A plain substring search: "-orv" also matches inside any longer word that contains it.
    auto has = [commandLine](const char* name)
    { return std::strstr(commandLine, name) != nullptr; };
    switches.hasWindowSwitch = has("-wnd=");
    // Multiple instances are allowed by the caller's flag, by the -wnd= switch, or by --multiple.
    switches.multiple = allowMultipleInstances || switches.hasWindowSwitch || has("--multiple");
    if (const char* cheat = std::strstr(commandLine, "--cheat"))
    {
        switches.hasCheat = true;
        // The code starts after the switch and one separator; a line that ends right at the
        // switch gives an empty code.
        const char* start = cheat + 7;
        if (*start)
            ++start;
        switches.cheatCode = TString(start, static_cast<int>(std::strcspn(start, " ")));
    }
    switches.orv = has("-orv");
    switches.vastrel = has("-vastrel");
    switches.wex = has("-wex");
    switches.axTest = has("--axtest");
    switches.pq = has("-pq=");
    switches.options = has("options=");
    return switches;
}

bool IsGameStateModuleName(const TString& name)
{
    // Any name containing ".cvmod" counts, even one that does not end with it. Only the exact
    // metrics module name is left out.
    return !(name == kMetricsModule) && std::strstr(name.CStr(), kModuleExtension) != nullptr;
}

PlatModule RunTestHook(const char** commandLine)
{
    std::string path = GetSetting(kSettingProgramDir, "").CStr();
    // The test hook is looked for only in an absolute program folder, with the module name
    // appended directly.
    if (path.empty() || path[0] != '/')
        return nullptr;
    path += kTestHookModule;
    // Quietly absent in a normal run: only look when the file is there.
    if (access(path.c_str(), F_OK) != 0)
        return nullptr;
    PlatModule module = PlatLoadModule(path);
    if (!module)
        return nullptr;
    using TTestHook = int (*)(const char** commandLinePointer);
    auto hook = reinterpret_cast<TTestHook>(PlatGetModuleSymbol(module, "TestHook"));
    // The hook receives the address of the command-line pointer, so it can replace the text the
    // engine goes on to parse.
    if (hook)
        hook(commandLine);
    // The hook may have handed out text of its own: the module stays loaded while the engine
    // runs.
    return module;
}

void RegisterDeviceCallbacks(TPlatformData* platform)
{
    // The acceptable-device and modify-settings callbacks get no context; every other callback
    // gets the platform data.
    DxSetDeviceAcceptableCallback(TPlatformData::OnDeviceAcceptable, nullptr);
    DxSetDeviceCreatedCallback(TPlatformData::OnDeviceCreated, platform);
    DxSetDeviceResetCallback(TPlatformData::OnDeviceReset, platform);
    DxSetFrameRenderCallback(TPlatformData::OnFrameRender, platform);
    DxSetDeviceLostCallback(TPlatformData::OnDeviceLost, platform);
    DxSetDeviceDestroyedCallback(TPlatformData::OnDeviceDestroyed, platform);
    DxSetMessageCallback(TPlatformData::OnMessage, platform);
    DxSetFrameMoveCallback(TPlatformData::OnFrameMove, platform);
    DxSetModifyDeviceSettingsCallback(TPlatformData::OnModifyDeviceSettings, nullptr);
    DxSetPerPassHook(DispatchPlatformEvents, nullptr);
    DxSetDeviceLostNotification(NotifyDeviceLost);
}

int EngineMain(const char* commandLineIn, int showCommand, cvInit init, EventCallback event,
               RenderCallback render, UpdateCallback update, ShutdownCallback shutdown,
               bool allowMultipleInstances)
{
    // A null command line becomes empty here, and again after the hook, which may have set it to
    // null.
    const char* commandLine = commandLineIn ? commandLineIn : "";
    PlatModule testHook = RunTestHook(&commandLine);
    if (!commandLine)
        commandLine = "";

    TEngineSwitches switches = ParseEngineSwitches(commandLine, allowMultipleInstances);
    TPlatformData* platform = TPlatformData::Create(commandLine, showCommand, switches.multiple);
    platform->SetCallbacks(render, update, event, shutdown);

    if (switches.hasWindowSwitch)
    {
        // There is no hosting in another program's window here: no handle names one of our
        // windows, so the switch always takes the failure path.
        DebugLog("-wnd=: no host window; ending.");
        // The process exits before any renderer, sound system or platform root is created.
        std::exit(-1);
    }

    TIntegrationServices& integration = EngineServices().integration;
    if (switches.orv)
        integration.enableOrvPortal();
    if (switches.vastrel)
        integration.enableVastrelPortal();
    if (switches.wex)
        integration.enableWexPortal();
    if (switches.axTest)
    {
        platform->SetHosted(true);
        platform->SetHostingTest(true);
    }

    platform->SetupFolders(platform->GetGameName());
    // A hosted run keeps its earlier log folder unless -pq= was given.
    if (!platform->IsHosted() || switches.pq)
    {
        std::string folder = platform->GetUserFolder().CStr();
        SetLogDirectory(folder.c_str());
    }

    // The new object is not stored here; shutdown reaches it through TPlatform::Instance and
    // TPlatform::DeleteInstance.
    new TPlatform(platform);

    if (platform->IsHostingTest())
    {
        // The host window is set only after the platform root exists, and it is the device layer's
        // own window.
        platform->SetHostWindow(DxGetHwnd());
        SetSetting(kSettingActiveX, "1");
    }
    EngineServices().render.createRenderer();
    EngineServices().sound.create();
    // There are no short 8.3 names here: the program folder serves as it is.
    SetSetting(kSettingInstallKey, platform->GetProgramFolder());
    SetSetting(kSettingStartupDir, platform->GetStartupFolder());
    if (switches.hasCheat)
        SetSetting(kSettingCheatCode, switches.cheatCode);
    // Command-line options run after the built-in settings above, so they can overwrite them.
    if (switches.options)
        ApplyCommandLineOptions(commandLine);
    // -pq= also turns on the same portal as -orv, but only after the settings have been written.
    if (switches.pq)
        integration.enableOrvPortal();

    // Modules are loaded after the settings are in place and before the game state receives its
    // start-up values.
    LoadGameStateModules(platform->GetAssetFolder());

    TGameState* state = TGameState::Instance();
    state->SetState("cmdline", commandLine);
    state->SetState("commondatadir", platform->GetCommonFolder());
    state->SetState("userdatadir", platform->GetUserFolder());

    RegisterDeviceCallbacks(platform);
    DxSetCursorSettings(true, true);
    if (!GetSettingBool(kSettingNoOsHotkey))
        DxSetShortcutKeySettings(true, true);

    // When init is missing or fails, the main loop is skipped, but the whole shutdown below still
    // runs.
    if (init && init(commandLine))
    {
        EngineServices().render.pushCurrentViewport();
        DxMainLoop();
    }
    else
    {
        DebugLog("cvInit returned FALSE: going to immediate shutdown.");
    }

    // Teardown order: the caller's shutdown first, then the window manager, game state, platform
    // root and model formats, and the test hook module last.
    if (shutdown)
        shutdown();
    if (TPlatform* root = TPlatform::Instance())
    {
        if (TWindowManager* manager = root->GetWindowManager())
            EngineServices().window.shutdown(manager);
    }
    TGameState::DeleteInstance();
    TPlatform::DeleteInstance();
    EngineServices().integration.shutdownModelFormats();
    if (testHook)
        PlatFreeModule(testHook);
    return DxGetExitCode();
}

} // namespace TS50
