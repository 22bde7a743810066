#pragma once

// The game's own game object. It makes the game's factories (the menu factory with the
// framework's menus and the game's own screens), the game's level window and cursor manager,
// and answers what the framework's game object asks of the layers above it: the hidden-object
// core's requests and the high-score table. While it exists, it shows the profile manager's
// damaged-save message (kxIProfileHost).

#include "game/framework/kxCGame.h"

namespace TS50
{

class CGame : public kxCGame
{
public:
    // Installs the play layer's services and the profile host; the destructor removes the host.
    CGame();
    ~CGame() override;

    void CreateFactories() override;
    void DestroyFactories() override;

    // Deletes the component, entity and menu factories, in that order.
    static void DeleteFactories();

protected:
    kxCLevelWindow* CreateLevelWindow(kxCUserSettings* player) override;
    kxICursorManager* CreateCursorManager() override;
    TString TakePendingScene() override;
    bool TakeReturnToMainMenu() override;
    bool IsQuitRequested() override;
    void DeleteCore() override;
    void SubmitScore() override;
};

} // namespace TS50
