#include "game/framework/kxCKeyInputHandler.h"

#include "game/framework/kxIKeyListener.h"

#include <algorithm>

namespace TS50
{

kxCKeyInputHandler* gKeyInputHandler = nullptr;

namespace
{
bool IsScreenFading()
{
    return false;
}
} // namespace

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
// pending: the walk goes by index, re-checks it against the shrinking list and stops once
// nothing is pending.
bool kxCKeyInputHandler::OfferNewestFirst(bool character)
{
    for (size_t i = mListeners.size(); i > 0; --i)
    {
        const int pending = character ? mPendingChar : mPendingKeyCode;
        if (pending == 0)
            return false;
        if (i > mListeners.size())
        {
            i = mListeners.size() + 1;
            continue;
        }
        kxIKeyListener* listener = mListeners[i - 1];
        if (character ? listener->OnChar(pending) : listener->OnKeyDown(pending))
            return true;
    }
    return false;
}

} // namespace TS50
