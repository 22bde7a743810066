/*
 * Implements the skinned model and the model reader that makes it. The constructor copies the
 * given skeleton, so posing one model never moves another, and marks the model loaded.
 * TModel::CreateFromProto builds a model only from a message that has a readable skeleton, then
 * registers it with the asset manager. Draw poses the copied skeleton from the animation list,
 * updates its world matrices, and draws each entry through it under the given world matrix.
 */
#include "core/model3d/TSkinnedModel.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/model.pb.h"
#include "core/render/TRenderer.h"

namespace TS50
{

TClassId TSkinnedModel::ClassId()
{
    // The address of this static function serves as the class id, so each class that defines its
    // own ClassId gets a distinct value.
    return reinterpret_cast<TClassId>(&TSkinnedModel::ClassId);
}

TSkinnedModel::TSkinnedModel(const TString& name, const std::shared_ptr<TSkeleton>& skeleton,
                             TMeshDataList& entries, const TMat4& transform)
    : TModelImpl(name, entries, transform),
      mSkeleton(skeleton ? std::make_shared<TSkeleton>(*skeleton) : nullptr)
{
    // Everything is built in the constructor, so the model starts loaded.
    SetLoadState(kLoaded);
}

std::shared_ptr<TModel> TModel::CreateFromProto(const TString& container,
                                                const TsProtoBuf::Model& message)
{
    // A message without a skeleton, or with one that fails to read, gives no model at all.
    if (!message.has_skeleton())
        return nullptr;
    const auto skeleton = TSkeleton::CreateFromProto(container, message.skeleton());
    if (!skeleton)
        return nullptr;
    TMeshDataList entries = BuildMeshDataList(container, message);
    TMat4 transform;
    ReadProto(message.transform(), transform);
    const TString name(message.name().c_str());
    auto model = std::make_shared<TSkinnedModel>(name, skeleton, entries, transform);
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(container + "<" + name + ">", model, false);
    return model;
}

bool TSkinnedModel::IsKindOf(TClassId id) const
{
    return id == ClassId() || id == TModelImpl::ClassId() || TModel::IsKindOf(id);
}

TMat4 TSkinnedModel::GetBaseTransform()
{
    LoadCheck();
    // Reports identity rather than the transform passed on to TModelImpl.
    return kIdentityMat4;
}

void TSkinnedModel::Draw(TMeshDataList& entries, TAnimationList& animations, const TMat4& world)
{
    LoadCheck();
    // Without a skeleton the plain model drawing is used.
    if (!mSkeleton)
    {
        TModelImpl::Draw(entries, animations, world);
        return;
    }
    // Animations are applied before the world matrices are updated, so the drawn bones show this
    // frame's pose.
    mSkeleton->ApplyAnimations(animations);
    mSkeleton->UpdateWorldMatrices();
    TRenderer* renderer = TRenderer::Instance();
    // The previous world matrix is saved here and restored at the end, so later draws see it
    // unchanged.
    const TMat4 saved = renderer->WorldMatrix();
    renderer->SetWorldMatrix(world);
    for (TModelMeshData& entry : entries)
    {
        renderer->SetEffect(entry.effect);
        mSkeleton->DrawMesh(entry.mesh, entry.boneName);
    }
    renderer->SetWorldMatrix(saved);
}

void TSkinnedModel::WriteProto(TsProtoBuf::Model* message)
{
    // The skeleton is written only when present, and before the base fields.
    if (mSkeleton)
        mSkeleton->WriteProto(message->mutable_skeleton());
    TModelImpl::WriteProto(message);
}

} // namespace TS50
