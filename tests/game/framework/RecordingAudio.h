// An audio manager that only notes what it is asked to play, for tests that check which sound
// the game starts, how and in which group.
#pragma once

#include "game/framework/kxIAudioManager.h"

#include <string>
#include <vector>

namespace frameworktest
{

class RecordingAudio : public TS50::kxIAudioManager
{
public:
    struct Played
    {
        std::string file;
        bool loop;
        bool stream;
        int group;
        bool operator==(const Played&) const = default;
    };

    RecordingAudio() : mPrevious(TS50::gAudioManager) { TS50::gAudioManager = this; }
    ~RecordingAudio() override { TS50::gAudioManager = mPrevious; }

    void Play(TS50::TString file, bool loop, bool stream, int group) override
    {
        played.push_back({file.CStr(), loop, stream, group});
    }
    void PlayMusic(TS50::TString) override {}
    void Stop(TS50::TString) override {}
    bool IsPlaying(TS50::TString) override { return false; }
    void StopAll(bool) override {}
    void SetGroupVolume(float, int) override {}
    void SetMasterVolume(float) override {}

    std::vector<Played> played;

private:
    TS50::kxIAudioManager* mPrevious;
};

} // namespace frameworktest
