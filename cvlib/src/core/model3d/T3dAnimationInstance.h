#pragma once

// A playing 3D animation with its weight in the blend of a skeleton's pose. Weight 0 leaves
// the instance out of the blend (and its clock is not re-synchronised).

#include "core/sprites/TAnimationInstance.h"

namespace TS50
{

class T3dAnimationInstance : public TAnimationInstance
{
public:
    // Without a clock a new one is made and started.
    T3dAnimationInstance(std::shared_ptr<TAnimation> animation, std::shared_ptr<TClock> clock,
                         float weight = 1.0f)
        : TAnimationInstance(std::move(animation), std::move(clock)), mWeight(weight)
    {
    }

    float GetWeight() const { return mWeight; }
    void SetWeight(float weight) { mWeight = weight; }

private:
    float mWeight;
};

// The blend weight of any instance: an instance that is not a 3D one counts fully.
inline float BlendWeightOf(const TAnimationInstance& instance)
{
    const auto* instance3d = dynamic_cast<const T3dAnimationInstance*>(&instance);
    return instance3d ? instance3d->GetWeight() : 1.0f;
}

} // namespace TS50
