#pragma once

// A named set of meshes, each drawn with its own effect, plus the model's transform. TModel is
// what the engine hands around; TModelImpl holds the data and the skinned model builds on it.
// Models are container items, made loaded by the file readers.

#include "core/files/TAsset.h"
#include "core/platform/TCvLinkList.h"
#include "core/platform/TMat4.h"
#include "core/platform/TString.h"

#include <memory>

namespace TsProtoBuf
{
class Model;
}

namespace TS50
{

class TAnimationInstance;
class TEffect;
class TMesh;

class TModel : public TAsset
{
public:
    // One mesh of a model; copies share the pointers.
    struct TModelMeshData
    {
        TModelMeshData() = default;
        // The mesh alone: no bone, no effect, the mesh flag set.
        explicit TModelMeshData(const std::shared_ptr<TMesh>& mesh);

        std::shared_ptr<TMesh> mesh;
        // The skeleton node the mesh hangs from; empty for none.
        TString boneName;
        std::shared_ptr<TEffect> effect;
        bool meshFlag = false;
    };
    using TMeshDataList = TCvLinkList<TModelMeshData>;
    using TAnimationList = TCvLinkList<std::shared_ptr<TAnimationInstance>>;

    static TClassId ClassId();

    // The entries of a K3D model, in file order; an entry whose mesh the container lacks is
    // left out.
    static TMeshDataList BuildMeshDataList(const TString& container,
                                           const TsProtoBuf::Model& message);
    // The skinned model of a K3D model, registered as the container's item; empty when the
    // message has no skeleton (or a skeleton that is refused).
    static std::shared_ptr<TModel> CreateFromProto(const TString& container,
                                                   const TsProtoBuf::Model& message);

    explicit TModel(const TString& name) : mName(name) {}

    const char* GetClassName() const override { return "TModel"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return id == ClassId() || id == TAsset::ClassId(); }
    bool Load() override = 0;
    virtual std::shared_ptr<TAsset> GetDelegate() const { return nullptr; }

    virtual const TMat4& GetTransform() = 0;
    // Draws the entries under the world matrix (row-vector form; the caller folds the model's
    // transform into it). The animations are for models that pose a skeleton.
    virtual void Draw(TMeshDataList& entries, TAnimationList& animations, const TMat4& world) = 0;
    virtual TMat4 GetBaseTransform() { return kIdentityMat4; }
    virtual TMeshDataList& GetMeshDataList() = 0;
    // The first entry whose mesh has the name, or null.
    virtual TModelMeshData* FindMeshData(const TString& meshName) = 0;
    virtual void WriteProto(TsProtoBuf::Model* message) = 0;

    const TString& GetName() const { return mName; }

private:
    TString mName;
};

// The mesh registered as the container's item of that name; empty when there is none or the
// item is not a mesh.
std::shared_ptr<TMesh> FindContainerMesh(const TString& container, const TString& meshName);

} // namespace TS50
