/*
 * Times a group of incidental sounds. The constructor turns the delays into milliseconds and draws
 * the first wait. Update counts the wait down and, at zero, plays a random file and draws the next
 * wait. Every wait stays between 0 and the int maximum in milliseconds.
 */
#include "game/framework/kxCIncidentalSFXGroup.h"

#include "game/framework/GameRandom.h"
#include "game/framework/kxIAudioManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace TS50
{

namespace
{

constexpr int64_t kMaxMs = std::numeric_limits<int>::max();

// Settings may hold anything: a negative delay waits 0, a huge one the longest wait an int
// holds.
int SecondsToMs(int seconds)
{
    // The value is widened to 64 bits before multiplying: 3,000,000 s gives 3,000,000,000 ms,
    // which clamps to 2,147,483,647.
    return static_cast<int>(std::clamp<int64_t>(int64_t(seconds) * 1000, 0, kMaxMs));
}

} // namespace

kxCIncidentalSFXGroup::kxCIncidentalSFXGroup(int minDelaySeconds, int delayRangeSeconds,
                                             std::vector<TString> files)
    : mMinDelay(SecondsToMs(minDelaySeconds)), mDelayRange(SecondsToMs(delayRangeSeconds)),
      mFiles(std::move(files))
{
    mTimeLeft = NextDelay();
}

int kxCIncidentalSFXGroup::NextDelay() const
{
    // The spread runs from 0 to the range inclusive. For example, min 5000 and range 2000 give
    // waits of 5000 to 7000 ms.
    const uint64_t spread = NextRandom() % (uint64_t(uint32_t(mDelayRange)) + 1);
    return static_cast<int>(std::min<uint64_t>(uint64_t(mMinDelay) + spread, kMaxMs));
}

void kxCIncidentalSFXGroup::Update(int elapsedMs)
{
    // A negative elapsed time counts nothing, and an overshoot only brings the wait to 0, never
    // below it.
    mTimeLeft -= std::clamp(elapsedMs, 0, mTimeLeft);
    if (mTimeLeft > 0)
        return;
    PlayRandom();
    mTimeLeft = NextDelay();
}

void kxCIncidentalSFXGroup::PlayRandom()
{
    const TString file = PickRandomFile();
    if (gAudioManager && file.IsNotEmpty())
        gAudioManager->Play(file, false, false, 0);
}

TString kxCIncidentalSFXGroup::PickRandomFile()
{
    if (mFiles.empty())
        return TString();
    return mFiles[NextRandom() % mFiles.size()];
}

} // namespace TS50
