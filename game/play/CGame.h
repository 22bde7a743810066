#pragma once

// The game's own game object. It makes the game's factories (the menu factory with the
// framework's menus and the game's own screens) and the game's level window, and while it exists it
// answers what the framework asks of the layers above it: the hidden-object core, the cursor
// manager, the high-score table, the player's casual mode and the damaged-save message
// (kxCGameHooks, GameWindowHooks, kxIProfileHost).

#include "game/framework/kxCGame.h"

namespace TS50
{

class CGame : public kxCGame
{
public:
    // Installs the game's hooks; the destructor removes them.
    CGame();
    ~CGame() override;

    void CreateFactories() override;

    // Deletes the component, entity and menu factories, in that order.
    static void DeleteFactories();
};

} // namespace TS50
