#include "game/framework/gui/kxCKeyInputHandler.h"

#include "game/framework/gui/kxIKeyListener.h"
#include "game/framework/gui/kxIScreenFade.h"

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

void kxCKeyInputHandler::SetPendingKeyCode(unsigned char keyCode)
{
    if (!mPending.empty() && mPending.back().keyCode == 0)
        mPending.back().keyCode = keyCode;
    else if (mPending.size() < kMaxPending)
        mPending.push_back(SKeystroke{keyCode, 0});
}

void kxCKeyInputHandler::SetPendingChar(signed char character)
{
    if (!mPending.empty() && mPending.back().character == 0)
        mPending.back().character = character;
    else if (mPending.size() < kMaxPending)
        mPending.push_back(SKeystroke{0, character});
}

void kxCKeyInputHandler::Update()
{
    // Taken out first: what arrives while a listener answers waits for the next step.
    std::vector<SKeystroke> pending;
    pending.swap(mPending);
    if (IsScreenFading())
        return;
    for (const SKeystroke& keystroke : pending)
    {
        const bool charConsumed = OfferNewestFirst(keystroke, true);
        if (!charConsumed)
            OfferNewestFirst(keystroke, false);
    }
}

// A listener may close windows (and so remove listeners) while it answers: the walk goes over a
// copy of the list and skips listeners that have gone meanwhile.
bool kxCKeyInputHandler::OfferNewestFirst(const SKeystroke& keystroke, bool character)
{
    const int pending = character ? keystroke.character : keystroke.keyCode;
    if (pending == 0)
        return false;
    const std::vector<kxIKeyListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    {
        if (std::find(mListeners.begin(), mListeners.end(), *it) == mListeners.end())
            continue;
        if (character ? (*it)->OnChar(pending) : (*it)->OnKeyDown(pending))
            return true;
    }
    return false;
}

} // namespace TS50
