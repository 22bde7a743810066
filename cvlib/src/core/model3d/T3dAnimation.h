#pragma once

// The abstract 3D animation: it answers the pose of a bone, named by its node name, at a time.

#include "core/platform/TVec.h"
#include "core/sprites/timeline/TAnimation.h"

#include <memory>

namespace TS50
{

class T3dAnimation : public TAnimation
{
public:
    static TClassId ClassId();

    explicit T3dAnimation(TString name) : TAnimation(std::move(name)) {}

    // False, with the results untouched, when no channel drives that bone.
    virtual bool Sample(const TString& nodeName, float seconds, TVec4& rotation, TVec3& translation,
                        TVec3& scale) const = 0;
    // Keys per second.
    virtual float GetKeyRate() const = 0;
};

// The 3D animation an animation is or stands for (through its delegates), or empty.
std::shared_ptr<T3dAnimation> FindT3dAnimation(const std::shared_ptr<TAnimation>& animation);

} // namespace TS50
