#pragma once

// An animation curve of (time in ms, value) keys in rising time order, played in a loop over
// the time of its last key (the cursor wobble, the slide of panels).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

struct KeyTrack
{
    struct Key
    {
        uint32_t time;
        float value;
    };
    std::vector<Key> keys;

    void Add(uint32_t time, float value) { keys.push_back({time, value}); }
};

// The value at timeMs folded into the track's length, linear between keys; 0 for a track
// without keys or whose last key is at 0 ms.
float EvaluateKeyTrack(const KeyTrack& track, unsigned timeMs);

} // namespace TS50
