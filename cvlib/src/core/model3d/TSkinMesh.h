#pragma once

// A mesh deformed on the processor by the bones of a skeleton: every vertex follows up to four
// bones of the skin, weighted. The deformed copy is made once, in the source's vertex format,
// and rewritten each time a skeleton is applied; drawing draws whatever the last application
// left (the source itself before the first).

#include "core/model3d/TMesh.h"
#include "core/platform/TMat4.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace TsProtoBuf
{
class Skin;
}

namespace TS50
{

class TSkeleton;

// A vertex's influence of this bone index is the bind shape itself: that share of the vertex
// does not move.
constexpr uint16_t kBindShapeBone = 65535;

// The influences on one vertex; they end at the first zero weight.
struct TSkinVertex
{
    uint16_t boneIndices[4] = {0, 0, 0, 0};
    float weights[4] = {0, 0, 0, 0};
};

// One skin bone's matrices, in the column form of bones.
struct TBoneMatrices
{
    TMat4 inverseBind;
    // The bone's world matrix times the inverse bind matrix.
    TMat4 skin;
    // The transpose of the skin matrix's inverse: carries normals.
    TMat4 normal;
};

class TSkinMesh : public TMesh
{
public:
    static TClassId ClassId();

    TSkinMesh(TString name, std::shared_ptr<TMesh> source, const std::vector<TSkinVertex>& skin,
              const std::vector<TMat4>& inverseBindMatrices, const std::vector<TString>& boneNames);
    ~TSkinMesh() override;

    // Registered as the container's item (the source under its own name); null, logged, when
    // the skin does not fit its mesh or names bones it does not list.
    static std::shared_ptr<TSkinMesh> CreateFromProto(const TString& container,
                                                      const TsProtoBuf::Skin& message);
    void WriteSkinProto(TsProtoBuf::Skin* message) const;

    const char* GetClassName() const override { return "TSkinMesh"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override { return GetLoadState() == kLoaded; }
    std::shared_ptr<TAsset> GetDelegate() const override { return nullptr; }

    void Draw() override;
    const uint16_t* GetIndices() const override;
    int GetIndexCount() const override;
    TLitVertex* GetLitVertices() const override;
    TColoredVertex* GetColoredVertices() const override;
    int GetVertexCount() const override;
    void WriteProto(TsProtoBuf::Mesh* /*message*/) const override {}

    void ApplySkeleton(const std::shared_ptr<TSkeleton>& skeleton);
    void EnsureSkinBuffers() const;
    void UpdateBoneMatrices(const TSkeleton& skeleton);
    void SkinLitVertex(int index);
    void SkinColoredVertex(int index);

    const std::shared_ptr<TMesh>& GetSource() const { return mSource; }
    const std::vector<TSkinVertex>& GetSkinVertices() const { return mSkinVertices; }
    const std::vector<TBoneMatrices>& GetBoneMatrices() const { return mBoneMatrices; }
    const std::vector<TString>& GetBoneNames() const { return mBoneNames; }

private:
    // Adds the weighted influences of one vertex; the bind shape's share keeps the source's
    // place, any other bone index the skin does not have is passed over. Positions always,
    // normals when asked.
    void SumInfluences(int index, const TVec3& position, const TVec3* normal, TVec3& outPosition,
                       TVec3* outNormal) const;

    std::shared_ptr<TMesh> mSource;
    std::vector<TSkinVertex> mSkinVertices;
    // Made on first use, also by the const vertex accessors.
    mutable std::unique_ptr<TLitVertex[]> mSkinnedLit;
    mutable std::unique_ptr<TColoredVertex[]> mSkinnedColored;
    std::vector<TBoneMatrices> mBoneMatrices;
    // Per skeleton name, the skeleton's position of each skin bone (-1: it has none).
    std::map<TString, std::vector<int32_t>> mBoneLookup;
    std::vector<TString> mBoneNames;
};

} // namespace TS50
