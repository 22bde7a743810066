/*
 * Gives T3dAnimation its class id and finds the 3D animation that an animation is, or that it
 * reaches through its chain of delegates.
 */
#include "core/model3d/T3dAnimation.h"

namespace TS50
{

TClassId T3dAnimation::ClassId()
{
    // The address of this function is unique to the class, which makes it a distinct id.
    return reinterpret_cast<TClassId>(&T3dAnimation::ClassId);
}

std::shared_ptr<T3dAnimation> FindT3dAnimation(const std::shared_ptr<TAnimation>& animation)
{
    std::shared_ptr<TAsset> asset = animation;
    // A delegate chain that loops back would otherwise never end.
    for (int hops = 0; asset && hops < 16; ++hops)
    {
        if (asset->IsA(T3dAnimation::ClassId()))
            return std::static_pointer_cast<T3dAnimation>(asset);
        const auto* asAnimation = dynamic_cast<const TAnimation*>(asset.get());
        // Any asset that is not a TAnimation has no delegate, which ends the walk.
        asset = asAnimation ? asAnimation->GetDelegate() : nullptr;
    }
    return nullptr;
}

} // namespace TS50
