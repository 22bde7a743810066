/*
 * Holds a skeletal animation's channels of rotation, translation and scale keys and samples them
 * by node name and time. CreateFromProto checks that each channel has at least as many
 * translations and scales as rotations, copies the keys and registers the result with the asset
 * manager. WriteProto turns it back into a message. Sample clamps the time, converts it to a key
 * position with GetKeyRate and blends the two neighbouring keys of the named channel.
 */
#include "core/model3d/TSkeletalAnimation.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/QuatHelpers.h"
#include "core/model3d/skeletalanimation.pb.h"
#include "core/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace TS50
{

TClassId TSkeletalAnimation::ClassId()
{
    // The address of this class's own ClassId function is its id, so each class gets a different
    // value and needs no table of ids.
    return reinterpret_cast<TClassId>(&TSkeletalAnimation::ClassId);
}

TSkeletalAnimation::TSkeletalAnimation(TString name, const std::vector<TAnimChannel>& channels,
                                       float duration)
    : T3dAnimation(std::move(name)), mChannels(channels), mDuration(duration)
{
    // Built complete from its channels, so Load reports success at once.
    SetLoadState(kLoaded);
}

std::shared_ptr<TSkeletalAnimation>
TSkeletalAnimation::CreateFromProto(const TString& container,
                                    const TsProtoBuf::SkeletalAnimation& message)
{
    std::vector<TAnimChannel> channels(message.channels_size());
    for (int c = 0; c < message.channels_size(); ++c)
    {
        const auto& in = message.channels(c);
        // The rotation count alone sets the key count. Extra translations or scales beyond it are
        // not read.
        const int keys = in.rotations_size();
        if (in.translations_size() < keys || in.scales_size() < keys)
        {
            DebugLog(TString::Format("TSkeletalAnimation : Channel '%s' of animation '%s' has "
                                     "%d rotations but %d translations and %d scales",
                                     in.node_name().c_str(), message.name().c_str(), keys,
                                     in.translations_size(), in.scales_size()));
            // One bad channel rejects the whole animation, and nothing is registered.
            return nullptr;
        }
        TAnimChannel& out = channels[c];
        out.nodeName = in.node_name().c_str();
        out.rotations.resize(keys);
        out.translations.resize(keys);
        out.scales.resize(keys);
        for (int k = 0; k < keys; ++k)
        {
            ReadProto(in.rotations(k), out.rotations[k]);
            ReadProto(in.translations(k), out.translations[k]);
            ReadProto(in.scales(k), out.scales[k]);
        }
    }
    const TString name = message.name().c_str();
    auto animation = std::make_shared<TSkeletalAnimation>(name, channels, message.duration());
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(container + "<" + name + ">", animation, false);
    return animation;
}

void TSkeletalAnimation::WriteProto(TsProtoBuf::SkeletalAnimation* message) const
{
    message->set_name(GetName().CStr());
    message->set_duration(GetDuration());
    for (const TAnimChannel& channel : mChannels)
    {
        auto* out = message->add_channels();
        out->set_node_name(channel.nodeName.CStr());
        // Only whole keys are written, so the message reads back as it is in memory.
        const size_t keys = channel.IsComplete() ? channel.rotations.size() : 0;
        // An incomplete channel still gets its node name but no keys.
        for (size_t k = 0; k < keys; ++k)
        {
            TS50::WriteProto(channel.rotations[k], out->add_rotations());
            TS50::WriteProto(channel.translations[k], out->add_translations());
            TS50::WriteProto(channel.scales[k], out->add_scales());
        }
    }
}

bool TSkeletalAnimation::IsKindOf(TClassId id) const
{
    // Matches this class, T3dAnimation by its id directly, or anything TAnimation accepts.
    return id == ClassId() || id == T3dAnimation::ClassId() || TAnimation::IsKindOf(id);
}

int TSkeletalAnimation::GetReferenceKeyCount() const
{
    for (const TAnimChannel& channel : mChannels)
    {
        // A channel with a single key cannot set timing, so the first channel with two or more
        // keys is used. When there is none, the count is 0.
        if (channel.KeyCount() >= 2)
            return channel.KeyCount();
    }
    return 0;
}

float TSkeletalAnimation::GetKeyRate() const
{
    // Keys per second. A zero duration gives an infinite or undefined rate, which Sample keeps
    // from being used.
    return static_cast<float>(GetReferenceKeyCount()) / mDuration;
}

bool TSkeletalAnimation::Sample(const TString& nodeName, float seconds, TVec4& rotation,
                                TVec3& translation, TVec3& scale) const
{
    float t = seconds < mDuration ? seconds : mDuration;
    // Written as !(t > 0) so that a NaN time also becomes 0.
    if (!(t > 0.0f))
        t = 0.0f;

    // Linear search, so the first channel with the name wins.
    const auto channel =
        std::find_if(mChannels.begin(), mChannels.end(),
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
        // An endless or huge duration gives no finite key position: key 0 holds, and a
        // position past the keys holds the last, before the position becomes an int.
        float f = GetKeyRate() * t;
        if (!std::isfinite(f) || f < 0.0f)
            f = 0.0f;
        // Worked example: duration 2 s, reference count 5, t 0.9 gives rate 2.5 and f 2.25, so k0
        // is 2 and a is 0.25. At t 2 the value of f is 5, which is clamped to key n-1.
        k0 = f < static_cast<float>(n - 1) ? static_cast<int>(f) : n - 1;
        a = f - static_cast<float>(k0);
    }
    // At the last key k1 equals k0, and that key is returned as it is, with no blending.
    const int k1 = std::min(k0 + 1, n - 1);
    if (k0 == k1)
    {
        rotation = channel->rotations[k0];
        translation = channel->translations[k0];
        scale = channel->scales[k0];
        return true;
    }
    // Rotations use spherical interpolation. Translation and scale are blended linearly, so a 0.25
    // gives three quarters of key k0 and one quarter of key k1.
    rotation = QuatSlerp(channel->rotations[k0], channel->rotations[k1], a);
    translation = a * channel->translations[k1] + (1.0f - a) * channel->translations[k0];
    scale = a * channel->scales[k1] + (1.0f - a) * channel->scales[k0];
    return true;
}

} // namespace TS50
