#include "game/framework/kxCKeyInputHandler.h"

#include "game/framework/kxIKeyListener.h"
#include "game/framework/kxIScreenFade.h"

#include <algorithm>

namespace TS50
{

kxCKeyInputHandler* gKeyInputHandler = nullptr;

void kxCKeyInputHandler::Create()
{
    delete gKeyInputHandler;
    gKeyInputHandler = new kxCKeyInputHandler();
}

void kxCKeyInputHandler::Destroy()
{
    delete gKeyInputHandler;
    gKeyInputHandler = nullptr;
}

void kxCKeyInputHandler::AddListener(kxIKeyListener* listener)
{
    if (listener)
        mListeners.push_back(listener);
}

void kxCKeyInputHandler::RemoveListener(kxIKeyListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void kxCKeyInputHandler::Update()
{
    if (!IsScreenFading())
    {
        const bool charConsumed = OfferNewestFirst(true);
        if (!charConsumed)
            OfferNewestFirst(false);
    }
    mPendingChar = 0;
    mPendingKeyCode = 0;
}

// A listener may close windows (and so remove listeners) while it answers, or clear what is
// pending: the walk goes over a copy of the list, skips listeners that have gone meanwhile and
// stops once nothing is pending.
bool kxCKeyInputHandler::OfferNewestFirst(bool character)
{
    const std::vector<kxIKeyListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    {
        const int pending = character ? mPendingChar : mPendingKeyCode;
        if (pending == 0)
            return false;
        if (std::find(mListeners.begin(), mListeners.end(), *it) == mListeners.end())
            continue;
        if (character ? (*it)->OnChar(pending) : (*it)->OnKeyDown(pending))
            return true;
    }
    return false;
}

} // namespace TS50
