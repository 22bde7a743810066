#pragma once

// The game's menu factory: the framework's menus, then this game's own four windows (the
// secondary HUD, the level result, the end screen and the congratulation screen).

#include "game/entities/kxCHOGMenuFactory.h"

namespace TS50
{

class CGameSpecificHOGMenuFactory : public kxCHOGMenuFactory
{
public:
    void RegisterMenus() override;
};

} // namespace TS50
