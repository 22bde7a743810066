#pragma once

namespace TS50
{

// A game-state plug-in: sees every write to the game state, may rewrite every read, and
// answers the game's yes/no questions. The game state owns the handlers added to it.
class TGameStateHandler
{
public:
    virtual ~TGameStateHandler() = default;
    // True when the write is consumed: later handlers and the engine's own handling skip it.
    virtual bool OnSetState(const char* key, const char* value) = 0;
    // The value to hand on (the one given when the handler has nothing to change).
    virtual const char* OnGetState(const char* key, const char* value)
    {
        (void)key;
        return value;
    }
    virtual bool QueryRestartMode() { return false; }
    virtual bool QueryJumpToMenu() { return false; }
    virtual bool QueryMuteGame() { return false; }
    virtual bool QueryGamePaused() { return false; }
    // The game state is going: no more keys will come.
    virtual void OnShutdown() { shutDown = true; }

    bool shutDown = false;
};

} // namespace TS50
