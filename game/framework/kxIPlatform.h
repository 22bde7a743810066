#pragma once

// The game's platform object: the few things that differ between the platforms the game
// runs on. On this one most of them are constants.

#include "core/platform/TString.h"

namespace TS50
{

class TStringTable;
class kxCWindow;

class kxIPlatform
{
public:
    virtual int ReservedA() = 0;
    virtual int ReservedB() = 0;
    virtual void OnWindowManagerCreated() = 0;
    // At the end of every game update; null when no level runs.
    virtual void OnGameUpdated(kxCWindow* levelWindow) = 0;
    // Web-page and mail links only; anything else is refused with a log line.
    virtual void OpenUrl(TString target) = 0;
    virtual void ShowSystemCursor(bool visible) = 0;
    // The player's name where there is no keyboard to type it.
    virtual TString GetDefaultPlayerName(TString prompt, TString current, int maxLength) = 0;
    virtual TString GetPlatformText() = 0;
    virtual int ReservedC() = 0;
    virtual bool CanSave() = 0;
    // Milliseconds the saving message stays up at least.
    virtual int GetSavingMinTime() = 0;
    virtual TString GetSavingMessage() = 0;
    virtual bool UseCustomCursor() = 0;
    virtual bool IsTouchInput() = 0;
    virtual bool HasKeyboard() = 0;
    virtual bool IsReadyAtStartup() = 0;
    virtual void PollStartup() = 0;
    virtual bool IsStartupDone() = 0;
    // Seeds the shared random generator from the local time.
    virtual void SeedRandom() = 0;
    virtual bool AfterDraw() = 0;
    virtual void ScaleCoordinate(int& value) = 0;
    // True without a change when already in that state; false when the engine refuses.
    virtual bool SetFullscreen(bool fullscreen) = 0;
    virtual void* Identity(void* p) = 0;
    virtual int OnBeforeSceneCreated() = 0;
    virtual TStringTable* GetStringTable() = 0;
    virtual ~kxIPlatform() = default;
};

} // namespace TS50
