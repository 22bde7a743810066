#pragma once

// A level's incidental sounds: now and then, after a random wait of the minimum delay plus up
// to the delay range, one sound of the list chosen at random plays once, held in memory, as an
// effect (group 0).

#include "core/platform/TString.h"

#include <vector>

namespace TS50
{

class kxCIncidentalSFXGroup
{
public:
    // Delays in seconds; negative ones count as 0. The first wait starts at once.
    kxCIncidentalSFXGroup(int minDelaySeconds, int delayRangeSeconds, std::vector<TString> files);
    virtual ~kxCIncidentalSFXGroup() = default;

    // Counts the wait down by elapsedMs; when it is over a sound plays and the next wait starts.
    void Update(int elapsedMs);

    virtual void PlayRandom();
    // Empty when the list is.
    virtual TString PickRandomFile();
    virtual int GetTimeLeft() { return mTimeLeft; }

    int GetMinDelay() const { return mMinDelay; }
    int GetDelayRange() const { return mDelayRange; }
    const std::vector<TString>& GetFiles() const { return mFiles; }

private:
    int NextDelay() const;

    int mMinDelay;
    int mDelayRange;
    int mTimeLeft;
    std::vector<TString> mFiles;
};

} // namespace TS50
