#pragma once

// The level window as the framework sees it. The entity layer builds the real one and the
// game's own game object makes it; the game object owns it, the windows ask it whether the
// level is paused. Holding the level as this type is what lets the framework ask without
// knowing the layers above it.

#include "game/framework/gui/kxCWindow.h"

namespace TS50
{

class kxICursorManager;

class kxCLevelWindow : public kxCWindow
{
public:
    using kxCWindow::kxCWindow;

    // The whole load sequence; runs once, right after the window joins the root.
    virtual void Load(const TString& levelName, kxICursorManager* cursors = nullptr) = 0;
    // A conversation, pause or quit menu holds the level.
    virtual bool IsPaused() const = 0;
    // The game cursor belongs to a level only once its entity manager exists.
    virtual bool HasEntityManager() const = 0;
    // Stops the level's movie when one plays.
    virtual void StopMovie() = 0;
};

} // namespace TS50
