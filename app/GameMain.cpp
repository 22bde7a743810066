// The program's entry: the game's start-up. It reads the engine settings file, writes the
// game's own settings and hands control to the engine with the game's five callbacks.

#include "core/files/FileServices.h"
#include "core/files/TStringTable.h"
#include "core/model3d/Model3dServices.h"
#include "core/model3d/ModelFormatServices.h"
#include "core/platform/EngineMain.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/render/RenderServices.h"
#include "core/render/TextureServices.h"
#include "core/script/ScriptServices.h"
#include "core/services/GameStateServices.h"
#include "core/services/HostServices.h"
#include "core/services/MetricsServices.h"
#include "core/sound/SoundServices.h"
#include "core/ui/WindowServices.h"
#include "game/entities/kxCHOGCore.h"
#include "game/framework/GameCallbacks.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/wrappers/kxCAudioManagerCV.h"
#include "game/framework/wrappers/kxCEngineLoopCV.h"
#include "game/framework/wrappers/kxUpdateTimerCV.h"
#include "game/play/CGame.h"
#include "os/window/PlatDefs.h"
#include "os/window/PlatDisplay.h"

#include <cv_build_secrets.h>

#include <cstdio>
#include <string>

using namespace TS50;

namespace
{

constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;

// The game as the engine callbacks reach it: the game object, its window manager and the key
// input handler, once the start-up has made them.
class GameLoop : public kxIGameLoop
{
public:
    void Update(unsigned ms) override
    {
        if (gGame)
            gGame->Update(ms);
    }
    void Draw() override
    {
        if (gGame)
            gGame->Draw();
    }
    bool IsQuitRequested() override { return kxCHOGCore::Instance()->IsQuitRequested(); }
    void ShowQuitMenu() override
    {
        if (gGame)
            gGame->ShowQuitMenu();
    }
    // The window manager notes the mouse leaving and coming back from the positions itself,
    // so they go to it unclamped.
    void OnMouseDown(int x, int y) override
    {
        if (gWindowManager)
            gWindowManager->OnMouseDown({x, y});
    }
    void OnMouseUp(int x, int y) override
    {
        if (gWindowManager)
            gWindowManager->OnMouseUp({x, y});
    }
    void OnMouseMove(int x, int y) override
    {
        if (gWindowManager)
            gWindowManager->OnMouseMove({x, y});
    }
    void OnMouseLeave() override
    {
        if (gWindowManager)
            gWindowManager->SetMouseOutside();
        if (gGame)
            gGame->OnMouseLeave();
    }
    void SetPendingKey(unsigned char keyCode) override
    {
        if (gKeyInputHandler)
            gKeyInputHandler->SetPendingKeyCode(keyCode);
    }
    void SetPendingChar(char character) override
    {
        if (gKeyInputHandler)
            gKeyInputHandler->SetPendingChar(static_cast<signed char>(character));
    }
};

kxCEngineLoopCV gEngineLoop;
GameLoop gGameLoop;

bool GameInit(const char* /*commandLine*/)
{
    TPlatform* platform = TPlatform::Instance();
    if (TStringTable* strings = platform->GetStringTable())
        SetSetting(kSettingWindowTitle, strings->GetString("windowtitle"));
    DefineMetrics();

    bool fullScreen = true;
    kxCAudioManagerCV::Create();
    kxCProfileManager::Create();
    // A player chose before: their choice; the first start opens in full screen.
    if (gProfileManager->GetGlobalFile()->GetInt("lastProfile") != -1)
        fullScreen = gFullScreen;
    platform->SetDisplayMode(kGameWidth, kGameHeight, fullScreen, false, 0);

    SetGameLoops(&gEngineLoop, &gGameLoop);
    platform->AddTask(CreateUpdateTimer());

    if (!gGame)
        gGame = new CGame();
    gGame->Startup();
    return true;
}

void GameShutdown()
{
    // Ends the game's singletons; the profile manager's deletion saves what changed.
    if (gGame)
        gGame->Shutdown();
    delete gGame;
    gGame = nullptr;
    delete gProfileManager;
    gProfileManager = nullptr;
    // The engine's task list owns the update task and deletes it after this.
    gUpdateTimer = nullptr;
}

void SetGameSettings()
{
    SetSetting("gamename", "brindlemoor3");
    SetSetting("publisher", "vellomar");
    SetSetting("encryptionkey", CV_ENCRYPTION_KEY);
    SetSetting("cvgamehandle", "Tessaline Skeleton Application");
    const char* modes[] = {"quillfen_easy", "quillfen_medium", "quillfen_difficult"};
    for (int i = 0; i < 3; ++i)
        SetSetting(TString::Format("%s%d", "cvgamemodename", i + 1), modes[i]);
    const char* medals[] = {"tessaline_medal1", "tessaline_medal2"};
    for (int i = 0; i < 2; ++i)
        SetSetting(TString::Format("%s%d", "cvgamemedalname", i + 1), medals[i]);
}

// The graphics system would quietly fall back to drawing off screen when no desktop answers
// (none named, or a stale one); a player gets told instead.
bool HasDisplay()
{
    return PlatHasDesktop();
}

} // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay())
    {
        std::fprintf(stderr, "cvgame: no display found (set DISPLAY or WAYLAND_DISPLAY).\n");
        return 1;
    }
    RegisterFileServices();
    RegisterScriptServices();
    RegisterRenderServices();
    RegisterTextureServices();
    RegisterWindowServices();
    RegisterMetricsServices();
    RegisterGameStateServices();
    RegisterHostServices();
    RegisterSoundServices();
    RegisterModelFormatServices();
    RegisterModel3dServices();
    kxCDataFile::SetIntegrityKey(CV_DATA_FILE_KEY);
    LoadSettingsFile();
    SetGameSettings();

    // The engine reads its switches from one line without the program's name.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    const int exitCode = EngineMain(commandLine.c_str(), SW_SHOWNORMAL, GameInit, GameEvent,
                                    GameRender, GameUpdate, GameShutdown, false);
    SetGameLoops(nullptr, nullptr);
    return exitCode;
}
