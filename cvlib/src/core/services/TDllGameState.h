// One game-state module (".cvmod", see GameStateModule.h) wrapped as a game-state handler: the
// engine's calls go on to the module's handler object; without one the wrapper answers as a
// handler that does nothing. The destructor releases the object and unloads the module.
#pragma once

#include "core/platform/TGameStateHandler.h"
#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TDllGameState : public TGameStateHandler
{
public:
    TDllGameState();
    ~TDllGameState() override;
    TDllGameState(const TDllGameState&) = delete;
    TDllGameState& operator=(const TDllGameState&) = delete;

    // Loads the module at that absolute path (the engine main finds it in the program's own
    // asset folder) and makes its handler object. False, with a log line, when the file does
    // not load, lacks "CreateHandler" or "DestroyHandler", or gives no handler; what was loaded
    // stays until the destructor.
    bool Load(TString moduleName);

    bool OnSetState(const char* key, const char* value) override;
    const char* OnGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryGamePaused() override;

private:
    struct TModule;
    std::unique_ptr<TModule> mModule;
};

// A loaded module as a handler for the game state; null when it does not load.
TGameStateHandler* LoadGameStateModule(TString path);

} // namespace TS50
