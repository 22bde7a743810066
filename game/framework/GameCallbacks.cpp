#include "game/framework/GameCallbacks.h"

#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIGameLoop.h"
#include "game/framework/wrappers/kxUpdateTimerCV.h"

#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatformEvent.h"

namespace TS50
{

kxUpdateTimerCV* gUpdateTimer = nullptr;

namespace
{

kxIEngineLoop* gEngineLoop = nullptr;
kxIGameLoop* gGameLoop = nullptr;

// Codes above one byte cannot be handed on whole; cutting them to their low byte would type
// another character (U+0141 would become "A").
bool FitsByte(int code)
{
    return code <= 255;
}

} // namespace

void SetGameLoops(kxIEngineLoop* engine, kxIGameLoop* game)
{
    gEngineLoop = engine;
    gGameLoop = game;
}

kxUpdateTimerCV* CreateUpdateTimer()
{
    if (!gEngineLoop || !gGameLoop)
    {
        DebugLog("The game's update task needs the game loops installed first");
        return nullptr;
    }
    gUpdateTimer = new kxUpdateTimerCV(*gEngineLoop, *gGameLoop);
    return gUpdateTimer;
}

bool GameEvent(const TPlatformEvent* event)
{
    HandlePlatformEvent(event);
    return true;
}

namespace
{

// Alt+Enter is the player's choice of display as much as the Options' tick: the tick, the next
// start and a new player's first start follow it.
void RememberDisplayChoice(bool fullScreen)
{
    gFullScreen = fullScreen;
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    kxCDataFile* file = player ? player->GetDataFile() : nullptr;
    if (!file)
        return;
    file->SetInt("fullScr", fullScreen ? 1 : 0);
    gProfileManager->Save(false);
}

} // namespace

void HandlePlatformEvent(const TPlatformEvent* event)
{
    if (!event || !gGameLoop)
        return;
    switch (event->type)
    {
    case kPlatformEventClose:
        gGameLoop->ShowQuitMenu();
        break;
    case kPlatformEventMouseDown:
        gGameLoop->OnMouseDown(event->x, event->y);
        break;
    case kPlatformEventMouseUp:
        gGameLoop->OnMouseUp(event->x, event->y);
        break;
    case kPlatformEventMouseMove:
        gGameLoop->OnMouseMove(event->x, event->y);
        break;
    case kPlatformEventMouseLeave:
        gGameLoop->OnMouseLeave();
        break;
    case kPlatformEventFullscreen:
        RememberDisplayChoice(event->code != 0);
        break;
    case kPlatformEventKeyDown:
        // The engine's special keys have negative codes; their low byte is what the game
        // knows them by.
        if (FitsByte(event->code))
            gGameLoop->SetPendingKey(static_cast<unsigned char>(event->code));
        break;
    case kPlatformEventChar:
        if (FitsByte(event->code))
            gGameLoop->SetPendingChar(static_cast<char>(event->code));
        break;
    default:
        break;
    }
}

void GameRender()
{
    if (!gEngineLoop || !gGameLoop)
        return;
    gEngineLoop->DrawWindows();
    if (gUpdateTimer && gUpdateTimer->GetLastStepLength() != 0)
        gEngineLoop->UpdateWindows(float(gUpdateTimer->GetLastStepLength()) / 1000.0f);
    // No device to draw on (lost, or minimised): this frame draws nothing.
    if (!gEngineLoop->BeginDraw())
        return;
    if (gEngineLoop->Begin2d())
    {
        gGameLoop->Draw();
        gEngineLoop->End2d();
    }
    gEngineLoop->EndDraw();
}

void GameUpdate(float /*seconds*/) {}

void DefineMetrics()
{
    TGameState* state = TGameState::Instance();
    state->SetStateInt("SessionTime", 1);
    state->SetState("begin-session", "SessionData");
    state->SetState("add-value", GetSetting("version", TString()));
    state->SetState("add-timer", "SessionTime");
    state->SetState("add-state", "LastGameHiScore");
    state->SetState("end-session", "SessionData");
    for (const int minutes : {15, 30, 45, 59})
        DefineProgressMetric(minutes);
}

void DefineProgressMetric(int minutes)
{
    TGameState* state = TGameState::Instance();
    const TString block = TString::Format("Progress-%d", minutes);
    state->SetState(TString::Format("begin-elapsed(%d)", minutes), block);
    state->SetState("add-state", "PlayedEasyGame");
    state->SetState("add-state", "PlayedMediumGame");
    state->SetState("add-state", "PlayedDifficultGame");
    state->SetState(TString::Format("end-elapsed(%d)", minutes), block);
}

} // namespace TS50
