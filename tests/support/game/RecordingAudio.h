#pragma once

// The game's audio manager for a test: it plays nothing and notes what it is asked, so a test
// can check which sounds the game starts, how, in which group and in which order, and the
// volumes it sets. While it lives it is the game's audio manager.

#include "game/framework/kxIAudioManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gametest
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
    RecordingAudio(const RecordingAudio&) = delete;
    RecordingAudio& operator=(const RecordingAudio&) = delete;

    void Play(TS50::TString file, bool loop, bool stream, int group) override
    {
        played.push_back({file.CStr(), loop, stream, group});
        calls.push_back("play " + std::string(file.CStr()) + (loop ? " loop" : "") +
                        (stream ? " stream" : "") + " group " + std::to_string(group));
    }
    void PlayMusic(TS50::TString file) override
    {
        calls.push_back("music " + std::string(file.CStr()));
    }
    void Stop(TS50::TString file) override { stopped.push_back(file.CStr()); }
    bool IsPlaying(TS50::TString) override { return false; }
    void StopAll(bool effectsOnly) override
    {
        calls.push_back(effectsOnly ? "stop effects" : "stop all");
    }
    void SetGroupVolume(float volume, int group) override { groupVolumes[group] = volume; }
    void SetMasterVolume(float volume) override { masterVolumes.push_back(volume); }

    // The lines noted since the last call.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    // One line per request, in the order they came: "play <file>[ loop][ stream] group <n>",
    // "music <file>", "stop effects" or "stop all".
    std::vector<std::string> calls;
    // The effects and soundtracks asked for, in order.
    std::vector<Played> played;
    // The files a single sound was stopped by.
    std::vector<std::string> stopped;
    // The last volume each group was given.
    std::map<int, float> groupVolumes;
    // Every master volume set, in order.
    std::vector<float> masterVolumes;

private:
    TS50::kxIAudioManager* mPrevious;
};

} // namespace gametest
