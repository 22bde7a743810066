/*
 * Provide pairs a menu class's static type name with a creator made from the template, so the
 * factory can build a menu by name without knowing its class. ProvideFrameworkMenus does this once
 * for each framework menu class listed.
 */
#include "game/play/FrameworkMenus.h"

#include "game/entities/kxCHOGMenuFactory.h"

#include "game/play/kxCHOGAdvertMenu.h"
#include "game/play/kxCHOGChoosePlayerMenu.h"
#include "game/play/kxCHOGCollectInventoryScreen.h"
#include "game/play/kxCHOGConfirmMenu.h"
#include "game/play/kxCHOGConversationPanel.h"
#include "game/play/kxCHOGCreditsMenu.h"
#include "game/play/kxCHOGGUI.h"
#include "game/play/kxCHOGHighScoresMenu.h"
#include "game/play/kxCHOGInfoBoxMenu.h"
#include "game/play/kxCHOGJournal.h"
#include "game/play/kxCHOGLanguageMenu.h"
#include "game/play/kxCHOGMainMenu.h"
#include "game/play/kxCHOGMiniGameGUI.h"
#include "game/play/kxCHOGNewPlayerMenu.h"
#include "game/play/kxCHOGOptionsMenu.h"
#include "game/play/kxCHOGPauseMenu.h"
#include "game/play/kxCHOGQuitMenu.h"
#include "game/play/kxCHOGScreenCrack.h"
#include "game/play/kxCHOGScreenFade.h"
#include "game/play/kxCHOGSplashScreens.h"
#include "game/play/kxCHOGStoryPanel.h"
#include "game/play/kxCHOGTutorialDialogue.h"
#include "game/play/kxCHOGWellDoneScreen.h"

namespace TS50
{

namespace
{

// A plain function for each menu class, so its address can be passed where the factory takes a
// creator function.
template <class Menu> kxIHOGMenu* CreateMenuOf()
{
    return new Menu();
}

template <class Menu> void Provide()
{
    kxCHOGMenuFactory::ProvideFrameworkMenu(Menu::StaticTypeName(), CreateMenuOf<Menu>);
}

} // namespace

// These calls only hand over creators; the factory's RegisterMenus, not the order here, decides
// how the menus are filed. A class left out here gets no creator from this file.
void ProvideFrameworkMenus()
{
    Provide<kxCHOGConfirmMenu>();
    Provide<kxCHOGMainMenu>();
    Provide<kxCHOGOptionsMenu>();
    Provide<kxCHOGHighScoresMenu>();
    Provide<kxCHOGChoosePlayerMenu>();
    Provide<kxCHOGNewPlayerMenu>();
    Provide<kxCHOGInfoBoxMenu>();
    Provide<kxCHOGCreditsMenu>();
    Provide<kxCHOGConversationPanel>();
    Provide<kxCHOGQuitMenu>();
    Provide<kxCHOGStoryPanel>();
    Provide<kxCHOGGUI>();
    Provide<kxCHOGPauseMenu>();
    Provide<kxCHOGMiniGameGUI>();
    Provide<kxCHOGWellDoneScreen>();
    Provide<kxCHOGSplashScreens>();
    Provide<kxCHOGScreenFade>();
    Provide<kxCHOGTutorialDialogue>();
    Provide<kxCHOGCollectInventoryScreen>();
    Provide<kxCHOGLanguageMenu>();
    Provide<kxCHOGJournal>();
    Provide<kxCHOGScreenCrack>();
    Provide<kxCHOGAdvertMenu>();
}

} // namespace TS50
