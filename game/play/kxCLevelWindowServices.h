#pragma once

// The play layer's services to the level window: its HUD object and the mini-game HUD's help
// text. The game's start-up installs them (InstallLevelWindowServices).

#include "game/entities/kxILevelWindowServices.h"

namespace TS50
{

class kxCLevelWindowServices : public kxILevelWindowServices
{
public:
    kxIHUD* CreateHUD(const TString& layout, const std::shared_ptr<kxIFont>& listFont,
                      const TString& levelName) override;
    void ShowMiniGameHelp(const TString& label) override;
};

// Installs one process-wide instance.
void InstallLevelWindowServices();

} // namespace TS50
