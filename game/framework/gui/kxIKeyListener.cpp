/*
 * Each listener registers with the global key input handler when constructed and unregisters when
 * destroyed; with no handler, neither happens.
 */
#include "game/framework/gui/kxIKeyListener.h"

#include "game/framework/gui/kxCKeyInputHandler.h"

namespace TS50
{

kxIKeyListener::kxIKeyListener()
{
    if (gKeyInputHandler)
        gKeyInputHandler->AddListener(this);
}

kxIKeyListener::~kxIKeyListener()
{
    if (gKeyInputHandler)
        gKeyInputHandler->RemoveListener(this);
}

} // namespace TS50
