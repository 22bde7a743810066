/*
 * Holds the global menu factory pointer, which stays null until the game installs its factory.
 */
#include "game/framework/gui/kxIMenuFactory.h"

namespace TS50
{

kxIMenuFactory* gMenuFactory = nullptr;

} // namespace TS50
