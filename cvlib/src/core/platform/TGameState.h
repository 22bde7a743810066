#pragma once

// The process-wide game state: a key/value store shared by the engine, the game, scripts and
// the game-state plug-ins. Plug-ins see every write, may rewrite every read and answer the
// game's yes/no questions. Main thread only.

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TGameStateHandler;

class TGameState
{
public:
    // Becomes the instance; registers the script functions when the window script exists.
    TGameState();
    // Every handler's OnShutdown, then the handlers and the store are deleted.
    virtual ~TGameState();
    TGameState(const TGameState&) = delete;
    TGameState& operator=(const TGameState&) = delete;

    // Before the application root exists: the current instance or null. Afterwards the
    // instance, created on first use.
    static TGameState* Instance();
    static void DeleteInstance();
    // Appends a handler (asked in the order added). The game state owns it from its creation.
    static void AddHandler(TGameStateHandler* handler);

    // The stored value (an absent key is stored empty), as rewritten by each handler in turn.
    TString GetState(const TString& key);
    // Stores the value; a key beginning with "++" counts instead: the stored number plus 1.
    // Writing "mute" mutes or restores the master volume.
    void SetState(const TString& key, const TString& value);
    void SetStateInt(const TString& key, int value);

    bool QueryMuteGame();
    bool QueryRestartMode();
    bool QueryJumpToMenu();

private:
    struct TStore
    {
        TStringMap values;
        float savedVolume = 0.0f; // the master volume while muted
    };
    std::unique_ptr<TStore> mStore;
};

} // namespace TS50
