/*
 * Gives TCamera and TCameraImpl their class ids and implements the camera as an always-loaded
 * asset. Create always returns a TCameraImpl. The proto form holds only a name and a transform
 * matrix, which CreateFromProto reads and WriteProto writes back as is.
 */
#include "core/model3d/TCamera.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/camera.pb.h"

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
    // Being marked loaded at construction makes TCameraImpl::Load return true.
    SetLoadState(kLoaded);
}

std::shared_ptr<TCamera> TCamera::Create(TString name)
{
    return std::make_shared<TCameraImpl>(std::move(name));
}

std::shared_ptr<TCamera> TCamera::CreateFromProto(const TString& /*container*/,
                                                  const TsProtoBuf::Camera& message)
{
    auto camera = Create(message.name().c_str());
    TMat4 matrix;
    ReadProto(message.transform(), matrix);
    camera->SetMatrix(matrix);
    return camera;
}

void TCameraImpl::WriteProto(TsProtoBuf::Camera* message)
{
    message->set_name(GetName().CStr());
    TS50::WriteProto(mMatrix, message->mutable_transform());
}

bool TCamera::IsKindOf(TClassId id) const
{
    // This answers only its own id and TAsset's, without asking TAsset::IsKindOf.
    return id == ClassId() || id == TAsset::ClassId();
}

bool TCameraImpl::IsKindOf(TClassId id) const
{
    // The subclass adds its own id to everything TCamera answers.
    return id == ClassId() || TCamera::IsKindOf(id);
}

} // namespace TS50
