#pragma once

// Hands the keystrokes of the current game step to the keyboard listeners, in the order they
// were typed, each to the newest listener first (the front-most dialog was made last). A game
// step can come after several keystrokes (fast typing, a slow frame): none of them is lost. A
// keystroke is a key code with the character it typed; a character that a listener consumes
// suppresses its key code, so typing a letter into a name field does not also press the button
// whose shortcut is that letter.

#include <cstddef>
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

    // Written by the event callback for the engine's key-down and character events. A key code
    // and a character join into one keystroke (in either order); a second of either starts the
    // next keystroke. Past kMaxPending keystrokes further ones are dropped.
    void SetPendingKeyCode(unsigned char keyCode);
    void SetPendingChar(signed char character);
    // The first keystroke still pending (0 when none).
    unsigned char GetPendingKeyCode() const
    {
        return mPending.empty() ? 0 : mPending.front().keyCode;
    }
    signed char GetPendingChar() const { return mPending.empty() ? 0 : mPending.front().character; }

    // Delivers every pending keystroke in order (nothing while the screen fades: that input
    // is dropped, not postponed) and clears them.
    void Update();

    static constexpr size_t kMaxPending = 64;

    int GetListenerCount() const { return static_cast<int>(mListeners.size()); }

private:
    struct SKeystroke
    {
        unsigned char keyCode = 0;
        signed char character = 0;
    };

    // Asks the listeners for the keystroke's character (or key code); true when one consumed
    // it.
    bool OfferNewestFirst(const SKeystroke& keystroke, bool character);

    std::vector<kxIKeyListener*> mListeners;
    std::vector<SKeystroke> mPending;
};

extern kxCKeyInputHandler* gKeyInputHandler;

} // namespace TS50
