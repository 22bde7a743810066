#pragma once

// Hands the key code and the character of the current game step to the keyboard listeners,
// the newest listener first (the front-most dialog was made last). A character that a listener
// consumes suppresses the key code of the same step, so typing a letter into a name field does
// not also press the button whose shortcut is that letter.

#include <vector>

namespace TS50
{

class kxIKeyListener;

class kxCKeyInputHandler
{
public:
    // Makes the process-wide handler (gKeyInputHandler) with no listeners and nothing pending;
    // an older one is deleted first.
    static void Create();
    static void Destroy();

    void AddListener(kxIKeyListener* listener);
    // Erases every occurrence; safe while Update asks the listeners.
    void RemoveListener(kxIKeyListener* listener);

    // Written by the event callback for the engine's key-down and character events.
    void SetPendingKeyCode(unsigned char keyCode) { mPendingKeyCode = keyCode; }
    void SetPendingChar(signed char character) { mPendingChar = character; }
    unsigned char GetPendingKeyCode() const { return mPendingKeyCode; }
    signed char GetPendingChar() const { return mPendingChar; }

    // Delivers what is pending (nothing while the screen fades: that input is dropped, not
    // postponed) and clears it.
    void Update();

    int GetListenerCount() const { return static_cast<int>(mListeners.size()); }

private:
    // Asks the listeners for the pending character (or key code); true when one consumed it.
    bool OfferNewestFirst(bool character);

    std::vector<kxIKeyListener*> mListeners;
    unsigned char mPendingKeyCode = 0;
    signed char mPendingChar = 0;
};

extern kxCKeyInputHandler* gKeyInputHandler;

} // namespace TS50
