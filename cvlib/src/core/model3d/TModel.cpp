/*
 * Holds TModel's shared pieces: its class id and kind test, and building a model's mesh entries
 * from a K3D message. It also looks up a container's meshes in the asset manager by the key
 * container<name>, the same key TMesh::CreateFromProto registers under.
 */
#include "core/model3d/TModel.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/model.pb.h"
#include "core/render/TEffect.h"

namespace TS50
{

TModel::TModelMeshData::TModelMeshData(const std::shared_ptr<TMesh>& mesh_)
    : mesh(mesh_), meshFlag(true)
{
}

TClassId TModel::ClassId()
{
    return reinterpret_cast<TClassId>(&TModel::ClassId);
}

bool TModel::IsKindOf(TClassId id) const
{
    // The model and asset ids answer true at once; any other id is asked of the delegate, and the
    // answer is false when there is none.
    if (id == ClassId() || id == TAsset::ClassId())
        return true;
    const std::shared_ptr<TAsset> delegate = GetDelegate();
    return delegate && delegate->IsKindOf(id);
}

TModel::TMeshDataList TModel::BuildMeshDataList(const TString& container,
                                                const TsProtoBuf::Model& message)
{
    TMeshDataList entries;
    for (const TsProtoBuf::Model_MeshData& in : message.meshes())
    {
        std::shared_ptr<TMesh> mesh = FindContainerMesh(container, TString(in.mesh_name().c_str()));
        if (!mesh)
            continue;
        TModelMeshData entry(mesh);
        // An entry without an effect message keeps an empty effect.
        if (in.has_effect())
            entry.effect = TEffect::CreateFromProto(container, in.effect());
        // Replaces the flag the constructor set with the message's own value.
        entry.meshFlag = in.mesh_flag();
        entries.PushBack(entry);
    }
    return entries;
}

std::shared_ptr<TMesh> FindContainerMesh(const TString& container, const TString& meshName)
{
    TAssetManager* assets = TAssetManager::Instance();
    if (!assets)
        return nullptr;
    std::shared_ptr<TAsset> asset = assets->FindAsset(container + "<" + meshName + ">");
    if (!asset || !asset->IsKindOf(TMesh::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TMesh>(asset->GetSelf());
}

} // namespace TS50
