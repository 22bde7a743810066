// The portal bridge's game-state handler (see PortalBridge.h): the game's keys become host
// messages and bridge state, the host's events arrive as "windowmessage", and the game's
// queries read the host's requests. Without an orv or vastrel edition it only notes from the
// command line whether the wex edition runs, so the game can ask for "systemmode".
#pragma once

#include "core/platform/TGameStateHandler.h"

namespace TS50
{

class TOrvVastrelHandler : public TGameStateHandler
{
public:
    bool OnSetState(const char* key, const char* value) override;
    // "systemmode" gives the edition the game runs under, "restartbutton" 1 when a restart
    // may be offered; other keys keep their value.
    const char* OnGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryGamePaused() override;

    bool IsWexEdition() const { return wexEdition; }

private:
    void OnCommandLine(const char* commandLine);

    bool wexEdition = false;
};

} // namespace TS50
