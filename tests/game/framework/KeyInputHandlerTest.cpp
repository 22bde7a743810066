// The key input handler: newest listener first, a consumed character suppressing the key
// code, nothing delivered while the screen fades, listeners leaving while they are asked.
#include "tests/game/framework/WindowManagerTestSupport.h"

#include "game/framework/gui/kxIKeyListener.h"

#include <cctype>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

std::vector<std::string> gHeard;

class Listener : public kxIKeyListener
{
public:
    Listener(std::string name, bool takesChars, bool takesKeys)
        : mName(std::move(name)), mTakesChars(takesChars), mTakesKeys(takesKeys)
    {
    }
    bool OnChar(int c) override
    {
        gHeard.push_back(mName + ":c" + std::to_string(c));
        return mTakesChars;
    }
    bool OnKeyDown(int key) override
    {
        gHeard.push_back(mName + ":k" + std::to_string(key));
        if (deleteOnKey)
            delete deleteOnKey;
        return mTakesKeys;
    }
    Listener* deleteOnKey = nullptr;

private:
    std::string mName;
    bool mTakesChars;
    bool mTakesKeys;
};

std::string Heard()
{
    std::string out;
    for (const std::string& s : gHeard)
        out += (out.empty() ? "" : " ") + s;
    gHeard.clear();
    return out;
}

class KeyInput : public frameworktest::WindowManagerTest
{
};

} // namespace

TEST_F(KeyInput, NewestFirstAndACharacterSuppressesTheKey)
{
    {
        Listener old("old", false, true);
        Listener typing("new", true, false);
        gKeyInputHandler->SetPendingChar('a');
        gKeyInputHandler->SetPendingKeyCode('A');
        gKeyInputHandler->Update();
        EXPECT_EQ(Heard(), "new:c97");
        // A key alone goes round, newest first, until one takes it.
        Listener ignoring("newest", false, false);
        gKeyInputHandler->SetPendingKeyCode(13);
        gKeyInputHandler->Update();
        EXPECT_EQ(Heard(), "newest:k13 new:k13 old:k13");
        gKeyInputHandler->Update(); // what was pending is gone
        EXPECT_EQ(Heard(), "");
    }
    // A character nobody takes lets the key through.
    Listener keys("keys", false, true);
    Listener chars("chars", false, false);
    gKeyInputHandler->SetPendingChar('%');
    gKeyInputHandler->SetPendingKeyCode('5');
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), "chars:c37 keys:c37 chars:k53 keys:k53");
}

// Several keystrokes before one game step (fast typing, a slow frame) all arrive, in order,
// each key with its own character.
TEST_F(KeyInput, EveryKeystrokeOfAStepArrivesInOrder)
{
    Listener keys("keys", false, true);
    Listener field("field", true, false);
    for (char c : std::string("Abcdefgh"))
    {
        gKeyInputHandler->SetPendingKeyCode(static_cast<unsigned char>(std::toupper(c)));
        gKeyInputHandler->SetPendingChar(static_cast<signed char>(c));
    }
    gKeyInputHandler->SetPendingKeyCode(13); // a key without a character goes to the keys
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), "field:c65 field:c98 field:c99 field:c100 field:c101 field:c102 field:c103 "
                       "field:c104 field:k13 keys:k13");
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), "");

    // One keystroke that brings two characters (a compose key, an input method) keeps both.
    gKeyInputHandler->SetPendingKeyCode('E');
    gKeyInputHandler->SetPendingChar('^');
    gKeyInputHandler->SetPendingChar('e');
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), "field:c94 field:c101");

    // A burst beyond the bound keeps its first keystrokes.
    for (size_t i = 0; i < kxCKeyInputHandler::kMaxPending + 10; ++i)
        gKeyInputHandler->SetPendingChar('x');
    gKeyInputHandler->Update();
    EXPECT_EQ(gHeard.size(), kxCKeyInputHandler::kMaxPending);
    gHeard.clear();
}

TEST_F(KeyInput, NothingIsDeliveredWhileTheScreenFades)
{
    frameworktest::FadeStandIn* fade = LoadFade();
    Listener listener("l", true, true);
    fade->fading = true;
    gKeyInputHandler->SetPendingChar('x');
    gKeyInputHandler->SetPendingKeyCode('X');
    gKeyInputHandler->Update();
    fade->fading = false;
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), ""); // dropped, not postponed
}

TEST_F(KeyInput, AListenerMayGoWhileTheKeyIsOffered)
{
    auto* first = new Listener("first", false, false);
    auto* second = new Listener("second", false, false);
    Listener closer("closer", false, false);
    closer.deleteOnKey = second;
    gKeyInputHandler->SetPendingKeyCode('Q');
    gKeyInputHandler->Update();
    EXPECT_EQ(Heard(), "closer:k81 first:k81");
    EXPECT_EQ(gKeyInputHandler->GetListenerCount(), 2);
    delete first;
    EXPECT_EQ(gKeyInputHandler->GetListenerCount(), 1);
}
