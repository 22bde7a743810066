#pragma once

// What the game object and the level use of the cursor manager, which belongs to the play
// layer above the framework: the game's own cursor drawn inside a level, and its misclick
// count. The game object owns the one manager and hands it to every level.

#include "game/framework/TVec2i.h"

namespace TS50
{

class kxICursorManager
{
public:
    virtual void CountMisclick() = 0;
    // Shows or hides the game cursor and moves it to the position.
    virtual void ShowCursor(bool show, const TVec2i& position) = 0;
    virtual bool IsCursorShown() = 0;
    // A new level starts: the misclick count and the cursor's kind start over.
    virtual void ResetCursorForLevel() = 0;
    virtual ~kxICursorManager() = default;
};

} // namespace TS50
