#include "core/model3d/TCamera.h"

namespace TS50
{

TClassId TCamera::ClassId()
{
    return reinterpret_cast<TClassId>(&TCamera::ClassId);
}

TClassId TCameraImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TCameraImpl::ClassId);
}

TCamera::TCamera(TString name) : mName(std::move(name))
{
    SetLoadState(kLoaded);
}

std::shared_ptr<TCamera> TCamera::Create(TString name)
{
    return std::make_shared<TCameraImpl>(std::move(name));
}

bool TCamera::IsKindOf(TClassId id) const
{
    return id == ClassId() || id == TAsset::ClassId();
}

bool TCameraImpl::IsKindOf(TClassId id) const
{
    return id == ClassId() || TCamera::IsKindOf(id);
}

} // namespace TS50
