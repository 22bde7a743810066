#pragma once

// A skeletal animation: per animated bone a channel of keys spread evenly over the duration.
// Every channel is timed by one key count, that of the first channel with two keys or more, so
// key k of any channel lies at k x duration / that count; the last key holds to the end.

#include "core/model3d/T3dAnimation.h"
#include "core/model3d/TAnimChannel.h"

#include <vector>

namespace TsProtoBuf
{
class SkeletalAnimation;
}

namespace TS50
{

class TSkeletalAnimation : public T3dAnimation
{
public:
    static TClassId ClassId();

    TSkeletalAnimation(TString name, const std::vector<TAnimChannel>& channels, float duration);

    // Registered as the container's item; null (logged) when a channel lacks keys its
    // rotations have.
    static std::shared_ptr<TSkeletalAnimation>
    CreateFromProto(const TString& container, const TsProtoBuf::SkeletalAnimation& message);
    void WriteProto(TsProtoBuf::SkeletalAnimation* message) const;

    const char* GetClassName() const override { return "TSkeletalAnimation"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override { return GetLoadState() == kLoaded; }
    float GetDuration() const override { return mDuration; }
    bool Sample(const TString& nodeName, float seconds, TVec4& rotation, TVec3& translation,
                TVec3& scale) const override;
    float GetKeyRate() const override;

    int GetReferenceKeyCount() const;
    const std::vector<TAnimChannel>& GetChannels() const { return mChannels; }

private:
    std::vector<TAnimChannel> mChannels;
    float mDuration;
};

} // namespace TS50
