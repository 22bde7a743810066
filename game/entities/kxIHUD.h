#pragma once

// The level's HUD as the entity manager sees it: the find list it shows and whether a point
// falls on one of its panels (which then takes the pointer instead of the scene). The HUD
// object itself belongs to the play layer.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

namespace TS50
{

class kxIFindList;

class kxIHUD
{
public:
    virtual ~kxIHUD() = default;
    // The find list; null while the HUD has none.
    virtual kxIFindList* GetListPanel() = 0;
    virtual bool HitTest(const TVec2i& pos) = 0;
    // The entered scene's mini-game: the instruction of that string-table label and the skip,
    // or neither for an empty label.
    virtual void ShowMiniGameHelp(const TString& /*label*/) {}
};

} // namespace TS50
