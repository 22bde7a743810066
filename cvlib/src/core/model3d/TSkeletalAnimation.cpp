#include "core/model3d/TSkeletalAnimation.h"

#include "core/model3d/QuatHelpers.h"

#include <algorithm>

namespace TS50
{

TClassId TSkeletalAnimation::ClassId()
{
    return reinterpret_cast<TClassId>(&TSkeletalAnimation::ClassId);
}

TSkeletalAnimation::TSkeletalAnimation(TString name, const std::vector<TAnimChannel>& channels,
                                       float duration)
    : T3dAnimation(std::move(name)), mChannels(channels), mDuration(duration)
{
    SetLoadState(kLoaded);
}

bool TSkeletalAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || id == T3dAnimation::ClassId() || TAnimation::IsKindOf(id);
}

int TSkeletalAnimation::GetReferenceKeyCount() const
{
    for (const TAnimChannel& channel : mChannels)
    {
        if (channel.KeyCount() >= 2)
            return channel.KeyCount();
    }
    return 0;
}

float TSkeletalAnimation::GetKeyRate() const
{
    return static_cast<float>(GetReferenceKeyCount()) / mDuration;
}

bool TSkeletalAnimation::Sample(const TString& nodeName, float seconds, TVec4& rotation,
                                TVec3& translation, TVec3& scale) const
{
    float t = seconds < mDuration ? seconds : mDuration;
    if (!(t > 0.0f))
        t = 0.0f;

    const auto channel = std::find_if(mChannels.begin(), mChannels.end(),
                                      [&](const TAnimChannel& c) { return c.nodeName == nodeName; });
    // A channel without keys, or with fewer translations or scales than rotations, has nothing
    // whole to give; it counts as absent rather than being read past its lists.
    if (channel == mChannels.end() || channel->KeyCount() == 0 || !channel->IsComplete())
        return false;

    const int n = channel->KeyCount();
    int k0 = 0;
    float a = 0.0f;
    // With no duration every key lies at 0 (the key rate is infinite): key 0 holds.
    if (n > 1 && mDuration > 0.0f)
    {
        const float f = GetKeyRate() * t;
        k0 = std::min(static_cast<int>(f), n - 1);
        a = f - static_cast<float>(k0);
    }
    const int k1 = std::min(k0 + 1, n - 1);
    if (k0 == k1)
    {
        rotation = channel->rotations[k0];
        translation = channel->translations[k0];
        scale = channel->scales[k0];
        return true;
    }
    rotation = QuatSlerp(channel->rotations[k0], channel->rotations[k1], a);
    translation = a * channel->translations[k1] + (1.0f - a) * channel->translations[k0];
    scale = a * channel->scales[k1] + (1.0f - a) * channel->scales[k0];
    return true;
}

} // namespace TS50
