/*
 * Holds process-wide key/value game state and lets registered handlers rewrite reads, intercept
 * writes and answer queries. A single TGameState is reached through gInstance, and Instance
 * creates it lazily once a platform exists. Handlers live in a static list shared by every
 * instance, and the state deletes them when it is destroyed. SetState also keeps "++" counters
 * and, for the "mute" key, saves and restores the master volume.
 */
#include "core/platform/TGameState.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TGameStateHandler.h"
#include "core/platform/TPlatform.h"

#include <climits>
#include <cstring>
#include <vector>

namespace TS50
{

namespace
{

TGameState* gInstance = nullptr;

// Handlers added before the game state exists wait here and belong to it from its creation.
std::vector<TGameStateHandler*>& Handlers()
{
    // A function-local static, so AddHandler works even before any game state exists.
    static std::vector<TGameStateHandler*> handlers;
    return handlers;
}

const char kCountPrefix[] = "++";
const char kMuteKey[] = "mute";

} // namespace

TGameState::TGameState() : mStore(std::make_unique<TStore>())
{
    gInstance = this;
    if (TPlatform::Instance())
        EngineServices().window.registerGameStateFunctions(this);
}

TGameState::~TGameState()
{
    // A handler's shutdown may still read the state, so the handlers go first.
    std::vector<TGameStateHandler*>& handlers = Handlers();
    for (TGameStateHandler* handler : handlers)
        handler->OnShutdown();
    for (TGameStateHandler* handler : handlers)
        delete handler;
    handlers.clear();
    mStore.reset();
    // gInstance is cleared only when it still points at this object.
    if (gInstance == this)
        gInstance = nullptr;
}

TGameState* TGameState::Instance()
{
    // Returns null while no platform exists.
    if (!gInstance && TPlatform::Instance())
        new TGameState();
    return gInstance;
}

void TGameState::DeleteInstance()
{
    delete gInstance;
}

void TGameState::AddHandler(TGameStateHandler* handler)
{
    if (handler)
        Handlers().push_back(handler);
}

TString TGameState::GetState(const TString& key)
{
    // Reading an unknown key stores it with an empty value. Handlers run in the order added, each
    // given the previous answer; a null answer becomes empty text.
    TString value = mStore->values.try_emplace(key, TString()).first->second;
    for (TGameStateHandler* handler : Handlers())
    {
        const char* answer = handler->OnGetState(key.CStr(), value.CStr());
        value = TString(answer ? answer : "");
    }
    return value;
}

void TGameState::SetState(const TString& keyIn, const TString& valueIn)
{
    TString key = keyIn;
    TString value = valueIn;
    if (std::strncmp(key.CStr(), kCountPrefix, 2) == 0)
    {
        // "++wins" with "wins" at "4" stores "5" and ignores valueIn. The count is read through
        // GetState, so handlers see and may rewrite it.
        key = key.Substring(2);
        // The reading is clamped to the int range: a count at the top stays there.
        const int count = GetState(key).ToInt();
        value = TString::Format("%d", count < INT_MAX ? count + 1 : count);
    }

    auto mute = mStore->values.find(TString(kMuteKey));
    // The old mute value is taken before the write, so a change can be detected even when key is
    // "mute" itself.
    TString oldMute = mute != mStore->values.end() ? mute->second : TString();
    mStore->values[key] = value;

    for (TGameStateHandler* handler : Handlers())
    {
        // The first handler returning true stops the others and the mute handling, though the
        // value is already stored.
        if (handler->OnSetState(key.CStr(), value.CStr()))
            return;
    }
    if (!(key == kMuteKey))
        return;

    int oldOn = oldMute.ToInt();
    int newOn = value.ToInt();
    TSoundServices& sound = EngineServices().sound;
    // Only changes act: setting "1" twice saves the volume once. Turning mute on saves
    // getVolume(-1) and silences sound; turning it off restores that volume and zeroes the saved
    // one.
    if (newOn != 0 && oldOn == 0)
    {
        mStore->savedVolume = sound.getVolume(-1);
        sound.setMasterVolume(0.0f);
    }
    else if (newOn == 0 && oldOn != 0)
    {
        sound.setMasterVolume(mStore->savedVolume);
        mStore->savedVolume = 0.0f;
    }
}

void TGameState::SetStateInt(const TString& key, int value)
{
    SetState(key, TString::Format("%d", value));
}

bool TGameState::QueryMuteGame()
{
    // Any handler answering true wins. Otherwise the stored "mute" value decides, and reading it
    // through GetState creates the key if absent.
    for (TGameStateHandler* handler : Handlers())
    {
        if (handler->QueryMuteGame())
            return true;
    }
    return GetState(kMuteKey).ToInt() != 0;
}

bool TGameState::QueryRestartMode()
{
    for (TGameStateHandler* handler : Handlers())
    {
        if (handler->QueryRestartMode())
            return true;
    }
    // There is no stored fallback; without a handler saying yes, the answer is false.
    return false;
}

bool TGameState::QueryJumpToMenu()
{
    for (TGameStateHandler* handler : Handlers())
    {
        if (handler->QueryJumpToMenu())
            return true;
    }
    return false;
}

} // namespace TS50
