/*
 * Class ids are the addresses of each class's ClassId function. An animation passes IsKindOf for
 * its own id, the asset id, or any kind its delegate asset passes.
 */
#include "core/sprites/timeline/TAnimation.h"

namespace TS50
{

TClassId TAnimation::ClassId()
{
    return reinterpret_cast<TClassId>(&TAnimation::ClassId);
}

TClassId T2dAnimation::ClassId()
{
    return reinterpret_cast<TClassId>(&T2dAnimation::ClassId);
}

bool TAnimation::IsKindOf(TClassId id) const
{
    // Not through IsA: the 2D classes forward IsA back to IsKindOf.
    if (id == ClassId() || id == TAsset::ClassId())
        return true;
    std::shared_ptr<TAsset> delegate = GetDelegate();
    return delegate && delegate->IsKindOf(id);
}

bool TAnimation::IsA(TClassId id) const
{
    // Unlike IsKindOf, this never asks the delegate.
    return id == ClassId() || id == TAsset::ClassId();
}

bool T2dAnimation::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAnimation::IsKindOf(id);
}

} // namespace TS50
