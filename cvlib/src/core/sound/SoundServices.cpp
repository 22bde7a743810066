/*
 * Fills the engine's sound service table with lambdas over the sound manager. create and destroy
 * own the single manager kept here. Every other entry looks the manager up through
 * TSoundManager::Instance and does nothing, or returns 0, when there is none.
 */
#include "core/sound/SoundServices.h"

#include "core/platform/EngineServices.h"
#include "core/sound/TSound.h"
#include "core/sound/TSoundManager.h"
#include "core/sound/TSoundManagerData.h"

namespace TS50
{

namespace
{

// create makes the manager only while this is null; destroy deletes it and resets the pointer so a
// later create can make a new one.
TSoundManager* gManager = nullptr;
// The frame entry runs the sound callbacks on every second frame.
bool gOddFrame = false;

} // namespace

void RegisterSoundServices()
{
    TSoundServices& sound = EngineServices().sound;
    sound.create = []
    {
        if (!gManager)
            gManager = new TSoundManager();
    };
    sound.destroy = []
    {
        delete gManager;
        gManager = nullptr;
    };
    sound.setSystemPause = [](bool paused)
    {
        if (TSoundManager* manager = TSoundManager::Instance())
            manager->SetSystemPause(paused);
    };
    sound.getVolume = [](int group)
    {
        TSoundManager* manager = TSoundManager::Instance();
        return manager ? manager->GetVolume(group) : 0.0f;
    };
    sound.setMasterVolume = [](float volume)
    {
        if (TSoundManager* manager = TSoundManager::Instance())
            manager->SetMasterVolume(volume);
    };
    sound.frameUpdate = []
    {
        // The first call sets the flag and returns; the second clears it and dispatches. Callbacks
        // therefore run on calls 2, 4, 6 and so on.
        gOddFrame = !gOddFrame;
        if (gOddFrame)
            return;
        if (TSoundManager* manager = TSoundManager::Instance())
            manager->DispatchCallBacks();
    };
    sound.registerOggFormat = []
    {
        RegisterOggSoundFormat();
        RegisterSoundAssetKinds();
    };
    sound.notifyCloseHandlers = NotifyCloseHandlers;
    // Passes false for loadNow, so a newly created sound is queued with the loader rather than
    // loaded here.
    sound.getSound = [](TString name) { return TSound::Get(std::move(name), false); };
    sound.playSound = [](const std::shared_ptr<TSound>& played)
    {
        if (played)
            played->Play(false, 0.0f);
    };
}

} // namespace TS50
