#pragma once

// The game's sound front end: effects and music by file name. Group 0 is effects, group 1
// music and movie soundtracks.

#include "core/platform/TString.h"

namespace TS50
{

class kxIAudioManager
{
public:
    virtual ~kxIAudioManager() = default;
    virtual void PlayMusic(TString file) = 0;
    // The first playing sound whose path contains file.
    virtual void Stop(TString file) = 0;
    virtual bool IsPlaying(TString file) = 0;
    virtual void StopAll(bool effectsOnly) = 0;
    virtual void SetGroupVolume(float volume, int group) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void Play(TString file, bool loop, bool stream, int group) = 0;
    virtual void Update(int /*ms*/) {}
};

// The game's one audio manager, made by its start-up (kxCAudioManagerCV::Create); null before.
extern kxIAudioManager* gAudioManager;

// A sound effect (group 0), once; nothing before the audio manager exists.
inline void PlaySoundEffect(const TString& file)
{
    if (gAudioManager)
        gAudioManager->Play(file, false, false, 0);
}

} // namespace TS50
