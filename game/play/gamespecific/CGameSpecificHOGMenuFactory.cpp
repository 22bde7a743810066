/*
 * Registers this game's menus: the framework's registration runs first, then each of the four game
 * windows is registered under its static type name with its Create function as the creator.
 */
#include "game/play/gamespecific/CGameSpecificHOGMenuFactory.h"

#include "game/play/gamespecific/CCongratsScreen.h"
#include "game/play/gamespecific/CEndScreenGUI.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/CWellDoneScreen.h"

namespace TS50
{

void CGameSpecificHOGMenuFactory::RegisterMenus()
{
    kxCHOGMenuFactory::RegisterMenus();
    RegisterMenu(CSecondryGUI::StaticTypeName(), CSecondryGUI::Create);
    RegisterMenu(CWellDoneScreen::StaticTypeName(), CWellDoneScreen::Create);
    RegisterMenu(CEndScreenGUI::StaticTypeName(), CEndScreenGUI::Create);
    RegisterMenu(CCongratsScreen::StaticTypeName(), CCongratsScreen::Create);
}

} // namespace TS50
