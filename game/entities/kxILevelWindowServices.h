#pragma once

// What the level window uses of the play layer above it: the HUD it owns and the mini-game
// HUD's help text. The play layer installs its services at start-up; without them a level has
// no HUD and no help text, and still plays.

#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class kxIFont;
class kxIHUD;

class kxILevelWindowServices
{
public:
    virtual ~kxILevelWindowServices() = default;

    // The level's HUD from the layout, its find list drawn in listFont and told the level
    // name; owned by the caller. Null without a play layer.
    virtual kxIHUD* CreateHUD(const TString& /*layout*/,
                              const std::shared_ptr<kxIFont>& /*listFont*/,
                              const TString& /*levelName*/)
    {
        return nullptr;
    }
    // The open mini-game HUD ("miniGameGUI") shows the text of the label, or hides its help
    // text when the label is empty; nothing when that window is not open.
    virtual void ShowMiniGameHelp(const TString& /*label*/) {}
};

// The installed services, never null: this base until the play layer installs its own.
kxILevelWindowServices* GetLevelWindowServices();
// Installs services (not owned); null goes back to the base.
void SetLevelWindowServices(kxILevelWindowServices* services);

} // namespace TS50
