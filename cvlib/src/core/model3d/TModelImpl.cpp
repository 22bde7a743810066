/*
 * Implements a model that keeps its own copy of its mesh entries and its transform. Each accessor
 * first runs LoadCheck, which calls LoadNow while the model is still not loaded, so reading the
 * entries or the transform, or writing the proto, triggers the load. Draw sets each entry's effect
 * on the renderer and draws its mesh under the given world matrix.
 */
#include "core/model3d/TModelImpl.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/model.pb.h"
#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"

namespace TS50
{

TClassId TModelImpl::ClassId()
{
    return reinterpret_cast<TClassId>(&TModelImpl::ClassId);
}

TModelImpl::TModelImpl(const TString& name, TMeshDataList& entries, const TMat4& transform)
    : TModel(name), mTransform(transform)
{
    for (const TModelMeshData& entry : entries)
        mEntries.PushBack(entry);
}

void TModelImpl::LoadCheck()
{
    if (GetLoadState() == kNotLoaded)
        LoadNow();
}

const TMat4& TModelImpl::GetTransform()
{
    LoadCheck();
    return mTransform;
}

void TModelImpl::Draw(TMeshDataList& entries, TAnimationList&, const TMat4& world)
{
    LoadCheck();
    TRenderer* renderer = TRenderer::Instance();
    // The caller's world matrix is saved and restored after the loop, so drawing a model leaves
    // the renderer's matrix as it found it.
    const TMat4 saved = renderer->WorldMatrix();
    renderer->SetWorldMatrix(world);
    // The entries drawn are the ones passed in, not mEntries, and the animation list is not used
    // here.
    for (TModelMeshData& entry : entries)
    {
        renderer->SetEffect(entry.effect);
        entry.mesh->Draw();
    }
    renderer->SetWorldMatrix(saved);
}

TModel::TMeshDataList& TModelImpl::GetMeshDataList()
{
    LoadCheck();
    return mEntries;
}

TModel::TModelMeshData* TModelImpl::FindMeshData(const TString& meshName)
{
    LoadCheck();
    for (TModelMeshData& entry : mEntries)
        if (entry.mesh->GetName() == meshName)
            return &entry;
    return nullptr;
}

void TModelImpl::WriteProto(TsProtoBuf::Model* message)
{
    message->set_name(GetName().CStr());
    TS50::WriteProto(GetTransform(), message->mutable_transform());
    for (const TModelMeshData& entry : GetMeshDataList())
    {
        TsProtoBuf::Model_MeshData* out = message->add_meshes();
        out->set_mesh_name(entry.mesh->GetName().CStr());
        out->set_mesh_flag(entry.meshFlag);
        out->set_node_name(entry.boneName.CStr());
        if (entry.effect)
            entry.effect->WriteProto(out->mutable_effect());
    }
}

} // namespace TS50
