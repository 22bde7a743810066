/*
 * Samples a looping key track, interpolating linearly between the two keys around the folded time.
 */
#include "game/framework/KeyTrack.h"

namespace TS50
{

float EvaluateKeyTrack(const KeyTrack& track, unsigned timeMs)
{
    if (track.keys.empty() || track.keys.back().time == 0)
        return 0.0f;
    // Folds the time into the loop: with the last key at 1000 ms, 2500 ms becomes 500.
    const unsigned t = timeMs % track.keys.back().time;
    for (size_t i = 0; i < track.keys.size(); ++i)
    {
        const KeyTrack::Key& k = track.keys[i];
        if (k.time < t)
            continue;
        // A time at or before the first key takes the first key's value.
        if (k.time == t || i == 0)
            return k.value;
        const KeyTrack::Key& p = track.keys[i - 1];
        return p.value + (k.value - p.value) / static_cast<float>(k.time - p.time) *
                             static_cast<float>(t - p.time);
    }
    return 0.0f;
}

} // namespace TS50
