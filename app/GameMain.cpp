// The program's entry: the game's start-up. It reads the engine settings file, writes the
// game's own settings and hands control to the engine with the game's five callbacks.

#include "core/files/FileServices.h"
#include "core/pending/PendingServices.h"
#include "core/platform/EngineMain.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/render/RenderServices.h"
#include "core/render/TRenderer.h"
#include "core/render/TTextGraphic.h"
#include "core/render/TTexture.h"
#include "core/render/TextureServices.h"
#include "core/script/ScriptServices.h"
#include "core/services/MetricsServices.h"
#include "core/sound/SoundServices.h"
#include "core/ui/WindowServices.h"
#include "core/files/TStringTable.h"
#include "core/platform/SettingKeys.h"
#include "game/entities/kxCHOGCore.h"
#include "game/framework/GameCallbacks.h"
#include "game/framework/kxCAudioManagerCV.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCEngineLoopCV.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxUpdateTimerCV.h"
#include "os/window/PlatDefs.h"
#include "os/window/PlatDisplay.h"

#include <cv_build_secrets.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace TS50;

namespace
{

constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;

// Until the game draws its own screens: the splash picture from the asset folder, full
// screen, over a cleared background (all that shows when the picture is missing).
constexpr const char* kSplashImage = "gui/graphics/splash/splash1.jpg";
std::shared_ptr<TTexture> gSplash;
bool gSplashLooked = false;

void DrawSplash()
{
    if (!gSplashLooked)
    {
        gSplashLooked = true;
        gSplash = TTexture::Get(kSplashImage);
        if (!gSplash || gSplash->GetWidth() <= 0)
        {
            DebugLog(TString::Format("The splash picture %s could not be loaded", kSplashImage));
            gSplash.reset();
        }
    }
    if (!gSplash)
        return;
    TDrawSpec spec(TVec2(0, 0), 1.0f, 1.0f, kDrawUseOrigin);
    spec.transform.Scale(float(kGameWidth) / float(gSplash->GetWidth()),
                         float(kGameHeight) / float(gSplash->GetHeight()));
    gSplash->Draw(spec);
}

// A line of rich text over it, until the game draws its own.
std::unique_ptr<TTextGraphic> gTextLine;

void DrawTextLine()
{
    if (!gTextLine)
        gTextLine = TTextGraphic::Create(
            "<outline color='3a2408' size='2'><b>Tessaline</b></outline> <font size='20'>"
            "<i>press Alt+F1 for the statistics</i></font>",
            600, 80, TTextGraphic::kCenter, "", 32, TColor(1, 1, 1, 1));
    gTextLine->Draw(TVec2(212, 660), 80, 1.0f, 1.0f);
}

// The game as the engine callbacks reach it. Until the game object and its window manager
// exist it shows the splash picture, and a close request is confirmed at once: the core's
// quit request then ends the program through the update task, as the quit menu's will.
class GameLoop : public kxIGameLoop
{
public:
    void Update(unsigned /*ms*/) override {}
    void Draw() override
    {
        TRenderer::Instance()->FillRect(TRect(0, 0, kGameWidth, kGameHeight),
                                        TColor(0.08f, 0.10f, 0.16f, 1));
        DrawSplash();
        DrawTextLine();
    }
    bool IsQuitRequested() override { return kxCHOGCore::Instance()->IsQuitRequested(); }
    void ShowQuitMenu() override { kxCHOGCore::Instance()->SetQuitRequested(true); }
    void OnMouseDown(int, int) override {}
    void OnMouseUp(int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMouseLeave() override {}
    void SetPendingKey(unsigned char) override {}
    void SetPendingChar(char) override {}
};

kxCEngineLoopCV gEngineLoop;
GameLoop gGameLoop;
kxCGame* gGame = nullptr;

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

    kxCGameHooks& hooks = GameHooks();
    hooks.takePendingScene = [] { return kxCHOGCore::Instance()->TakePendingScene(); };
    hooks.deleteCore = kxCHOGCore::DeleteInstance;
    if (!gGame)
        gGame = new kxCGame();
    return true;
}

void GameShutdown()
{
    gSplash.reset();
    gTextLine.reset();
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
    RegisterPendingServices();
    RegisterRenderServices();
    RegisterTextureServices();
    RegisterWindowServices();
    RegisterMetricsServices();
    RegisterSoundServices();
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
