#pragma once

// The audio manager over the engine's sound manager. Sounds are cached by the file name as
// passed (the first call for a file fixes its group and streaming); every sound started is an
// entry of the playing list until it ends, is stopped or the manager goes.

#include "game/framework/kxIAudioManager.h"

#include "core/sprites/TSoundCallBack.h"

#include <map>
#include <memory>
#include <vector>

namespace TS50
{

class TSound;
class TSoundInstance;

class kxCAudioManagerCV : public kxIAudioManager
{
public:
    // Tells the manager that a sound which does not loop has ended.
    class SCompleted : public TSoundCallBack
    {
    public:
        explicit SCompleted(kxCAudioManagerCV* manager) : mManager(manager) {}
        void OnSoundEvent(std::shared_ptr<TSoundInstance> instance, int kind) override;

    private:
        kxCAudioManagerCV* mManager;
    };

    struct SPlayingSound
    {
        std::unique_ptr<SCompleted> callback; // null for a looping sound
        std::shared_ptr<TSoundInstance> instance;
        TString name;
    };

    // Effects and music start at 0.75 of the master volume.
    kxCAudioManagerCV();
    ~kxCAudioManagerCV() override;

    // Makes the process-wide manager (gAudioManager); a second call replaces it.
    static void Create();
    static void Destroy();

    void PlayMusic(TString file) override;
    void Stop(TString file) override;
    bool IsPlaying(TString file) override;
    void StopAll(bool effectsOnly) override;
    void SetGroupVolume(float volume, int group) override;
    void SetMasterVolume(float volume) override;
    void Play(TString file, bool loop, bool stream, int group) override;

    void OnSoundCompleted(const std::shared_ptr<TSoundInstance>& instance);
    int GetEntryCount() const { return static_cast<int>(mPlaying.size()); }
    bool IsCached(TString file) const { return mCache.count(file) != 0; }

private:
    using Entries = std::vector<std::unique_ptr<SPlayingSound>>;
    Entries::iterator FindEntry(const TString& file);
    Entries::iterator RemoveEntry(Entries::iterator entry);

    std::map<TString, std::shared_ptr<TSound>> mCache;
    Entries mPlaying;
};

} // namespace TS50
