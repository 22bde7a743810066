/*
 * Deforms a source mesh's vertices with bone matrices weighted per vertex. CreateFromProto checks
 * the skin data against the bone list and builds the source mesh from the same message.
 * ApplySkeleton first copies the source vertices once into a private buffer (EnsureSkinBuffers).
 * It then maps the skin's bone names to the skeleton's joints, caching the mapping per skeleton
 * name, and computes a skin matrix and a normal matrix for each bone. Finally it rewrites every
 * copied vertex from the source's bind shape. Draw draws that copy with the source's indices, and
 * index and vertex counts always come from the source.
 */
#include "core/model3d/TSkinMesh.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/K3dConversions.h"
#include "core/model3d/TMeshImpl.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/skin.pb.h"
#include "core/platform/Log.h"

#include <algorithm>

namespace TS50
{

namespace
{

// Each skin vertex has four bone and weight slots.
constexpr int kInfluences = 4;

} // namespace

TClassId TSkinMesh::ClassId()
{
    // The same id scheme as the other classes: the address of this class's own ClassId function.
    return reinterpret_cast<TClassId>(&TSkinMesh::ClassId);
}

TSkinMesh::TSkinMesh(TString name, std::shared_ptr<TMesh> source,
                     const std::vector<TSkinVertex>& skin,
                     const std::vector<TMat4>& inverseBindMatrices,
                     const std::vector<TString>& boneNames)
    : TMesh(name), mSource(std::move(source)), mSkinVertices(skin), mBoneNames(boneNames)
{
    // Each bone keeps its inverse bind matrix. Its skin and normal matrices start as default
    // matrices until UpdateBoneMatrices fills them.
    mBoneMatrices.reserve(inverseBindMatrices.size());
    for (const TMat4& inverseBind : inverseBindMatrices)
        mBoneMatrices.push_back({inverseBind, TMat4(), TMat4()});
    SetLoadState(kLoaded);
}

TSkinMesh::~TSkinMesh() = default;

std::shared_ptr<TSkinMesh> TSkinMesh::CreateFromProto(const TString& container,
                                                      const TsProtoBuf::Skin& message)
{
    const TString name(message.name().c_str());
    // The bone names set the bone count that every index and matrix list is checked against.
    const int boneCount = message.bone_names_size();
    // Bone indices select a name and an inverse bind matrix alike, so both lists must match,
    // and every index must fall inside them.
    if (message.inverse_bind_matrices_size() != boneCount)
    {
        DebugLog(TString::Format("TSkinMesh : Skin '%s' has %d bone names but %d inverse bind "
                                 "matrices",
                                 name.CStr(), boneCount, message.inverse_bind_matrices_size()));
        return nullptr;
    }
    // Slots a vertex does not fill keep TSkinVertex's defaults.
    std::vector<TSkinVertex> skin(message.vertex_skin_data_size());
    for (int v = 0; v < message.vertex_skin_data_size(); ++v)
    {
        const auto& in = message.vertex_skin_data(v);
        // A vertex has four slots; influences past them, or without a weight, are not read.
        const int influences = std::min({in.bone_indices_size(), in.weights_size(), kInfluences});
        for (int j = 0; j < influences; ++j)
        {
            // Only the low 16 bits are kept, the width of the stored index, before the range
            // check.
            const uint32_t bone = in.bone_indices(j) & 0xFFFFu;
            if (bone >= static_cast<uint32_t>(boneCount))
            {
                DebugLog(TString::Format("TSkinMesh : Vertex %d of skin '%s' names bone %u "
                                         "outside its %d bones",
                                         v, name.CStr(), bone, boneCount));
                // A single bad index rejects the whole skin, and nothing is registered.
                return nullptr;
            }
            skin[v].boneIndices[j] = static_cast<uint16_t>(bone);
            skin[v].weights[j] = in.weights(j);
        }
    }
    std::vector<TMat4> inverseBinds(boneCount);
    std::vector<TString> boneNames;
    boneNames.reserve(boneCount);
    for (int b = 0; b < boneCount; ++b)
    {
        ReadProto(message.inverse_bind_matrices(b), inverseBinds[b]);
        boneNames.emplace_back(message.bone_names(b).c_str());
    }

    // The embedded mesh is read under the same container and becomes the source whose vertices and
    // indices are skinned.
    auto mesh = std::make_shared<TSkinMesh>(name, TMesh::CreateFromProto(container, message.mesh()),
                                            skin, inverseBinds, boneNames);
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(container + "<" + name + ">", mesh, false);
    return mesh;
}

void TSkinMesh::WriteSkinProto(TsProtoBuf::Skin* message) const
{
    message->set_name(GetName().CStr());
    for (const TSkinVertex& vertex : mSkinVertices)
    {
        auto* out = message->add_vertex_skin_data();
        // Writing stops at the first zero weight, as SumInfluences does, so the message holds
        // exactly the influences skinning uses.
        for (int k = 0; k < kInfluences && vertex.weights[k] != 0.0f; ++k)
        {
            out->add_bone_indices(vertex.boneIndices[k]);
            out->add_weights(vertex.weights[k]);
        }
    }
    // Without a source the message carries no mesh.
    if (mSource)
        mSource->WriteProto(message->mutable_mesh());
    for (const TString& boneName : mBoneNames)
        message->add_bone_names(boneName.CStr());
    // The inverse binds are written in bone order, so they stay paired with the bone names written
    // above.
    for (const TBoneMatrices& matrices : mBoneMatrices)
        TS50::WriteProto(matrices.inverseBind, message->add_inverse_bind_matrices());
}

bool TSkinMesh::IsKindOf(TClassId id) const
{
    return id == ClassId() || TMesh::IsKindOf(id);
}

const uint16_t* TSkinMesh::GetIndices() const
{
    // The skinned copy has the source's vertex count and order, so the source's indices serve it
    // unchanged.
    return mSource ? mSource->GetIndices() : nullptr;
}

int TSkinMesh::GetIndexCount() const
{
    return mSource ? mSource->GetIndexCount() : 0;
}

int TSkinMesh::GetVertexCount() const
{
    return mSource ? mSource->GetVertexCount() : 0;
}

TLitVertex* TSkinMesh::GetLitVertices() const
{
    // Vertices are copied lazily. They hold the bind shape until ApplySkeleton rewrites them.
    EnsureSkinBuffers();
    return mSkinnedLit.get();
}

TColoredVertex* TSkinMesh::GetColoredVertices() const
{
    EnsureSkinBuffers();
    return mSkinnedColored.get();
}

void TSkinMesh::EnsureSkinBuffers() const
{
    // The copy is made only once. A lit source is preferred, and a source with neither vertex
    // array leaves both buffers null.
    if (mSkinnedLit || mSkinnedColored || !mSource)
        return;
    const int count = mSource->GetVertexCount();
    if (const TLitVertex* lit = mSource->GetLitVertices())
    {
        mSkinnedLit = std::make_unique<TLitVertex[]>(count);
        std::copy(lit, lit + count, mSkinnedLit.get());
    }
    else if (const TColoredVertex* colored = mSource->GetColoredVertices())
    {
        mSkinnedColored = std::make_unique<TColoredVertex[]>(count);
        std::copy(colored, colored + count, mSkinnedColored.get());
    }
}

void TSkinMesh::UpdateBoneMatrices(const TSkeleton& skeleton)
{
    // The mapping is cached by skeleton name, so a missing joint is logged only once per skeleton
    // name. A different skeleton with the same name reuses the mapping, which the bounds check
    // below allows for.
    auto cached = mBoneLookup.find(skeleton.GetName());
    if (cached == mBoneLookup.end())
    {
        std::vector<int32_t> positions;
        positions.reserve(mBoneNames.size());
        for (const TString& boneName : mBoneNames)
        {
            const int32_t position = skeleton.FindJoint(boneName);
            if (position < 0)
                DebugLog(
                    TString::Format("TSkinMesh : Skeleton '%s' has no joint '%s' for mesh '%s'",
                                    skeleton.GetName().CStr(), boneName.CStr(), GetName().CStr()));
            positions.push_back(position);
        }
        cached = mBoneLookup.emplace(skeleton.GetName(), std::move(positions)).first;
    }

    const std::vector<int32_t>& positions = cached->second;
    const auto& bones = skeleton.GetBones();
    for (size_t i = 0; i < mBoneMatrices.size(); ++i)
    {
        TBoneMatrices& matrices = mBoneMatrices[i];
        // A bone matrix beyond the name list has no mapping and is treated as unmapped.
        const int32_t position = i < positions.size() ? positions[i] : -1;
        // A skin bone the skeleton lacks (or a namesake skeleton with fewer bones) leaves its
        // vertices in their bind pose rather than reading a bone that is not there.
        if (position < 0 || position >= static_cast<int32_t>(bones.size()))
        {
            matrices.skin = TMat4();
            matrices.normal = TMat4();
            continue;
        }
        // Moves a vertex from bind space to the bone's current world placement.
        matrices.skin = bones[position].GetWorldMatrix() * matrices.inverseBind;
        // The inverse transpose keeps normals perpendicular to surfaces even under non-uniform
        // bone scale.
        matrices.normal = matrices.skin.Inverse().Transpose();
    }
}

void TSkinMesh::SumInfluences(int index, const TVec3& position, const TVec3* normal,
                              TVec3& outPosition, TVec3* outNormal) const
{
    // Starts from zero, because the influences are summed into the outputs.
    outPosition = TVec3();
    if (outNormal)
        *outNormal = TVec3();
    // Skin data shorter than the source leaves the remaining vertices unmoved.
    if (index >= static_cast<int>(mSkinVertices.size()))
    {
        // A vertex without skin data stays where the source has it.
        outPosition = position;
        if (outNormal)
            *outNormal = *normal;
        return;
    }
    const TSkinVertex& skin = mSkinVertices[index];
    // The walk stops at the first zero weight, so later slots are never read.
    for (int k = 0; k < kInfluences && skin.weights[k] != 0.0f; ++k)
    {
        const size_t bone = skin.boneIndices[k];
        const float weight = skin.weights[k];
        // The bind shape's share of a vertex stays where the source has it.
        if (bone == kBindShapeBone)
        {
            outPosition += weight * position;
            if (outNormal)
                *outNormal += weight * *normal;
            continue;
        }
        if (bone >= mBoneMatrices.size())
            continue;
        // Worked example: weights 0.75 and 0.25, with bones that place the vertex at (4,0,0) and
        // (0,0,0), give (3,0,0).
        outPosition += weight * (mBoneMatrices[bone].skin * position);
        if (outNormal)
        {
            // Each bone's normal is unit-length before weighting, and the weighted sum is
            // normalised again at the end.
            TVec3 n = mBoneMatrices[bone].normal * *normal;
            *outNormal += weight * n.Normalize();
        }
    }
    if (outNormal)
        outNormal->Normalize();
}

void TSkinMesh::SkinLitVertex(int index)
{
    // Reads the source, not the copy, so each pass starts from the bind shape and moves never
    // accumulate.
    const TLitVertex& in = mSource->GetLitVertices()[index];
    TLitVertex& out = mSkinnedLit[index];
    const TVec3 normal(in.nx, in.ny, in.nz);
    TVec3 position;
    TVec3 skinnedNormal;
    SumInfluences(index, TVec3(in.x, in.y, in.z), &normal, position, &skinnedNormal);
    // Only position and normal are rewritten. Other fields keep what EnsureSkinBuffers copied.
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.nx = skinnedNormal.x;
    out.ny = skinnedNormal.y;
    out.nz = skinnedNormal.z;
}

void TSkinMesh::SkinColoredVertex(int index)
{
    const TColoredVertex& in = mSource->GetColoredVertices()[index];
    TColoredVertex& out = mSkinnedColored[index];
    TVec3 position;
    // Coloured vertices have no normal, so only the position is skinned.
    SumInfluences(index, TVec3(in.x, in.y, in.z), nullptr, position, nullptr);
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
}

void TSkinMesh::ApplySkeleton(const std::shared_ptr<TSkeleton>& skeleton)
{
    // With no skeleton or no source, the vertices stay as they were.
    if (!skeleton || !mSource)
        return;
    // Buffers must exist before the matrices and vertices are written. The matrices must be
    // current before any vertex is skinned.
    EnsureSkinBuffers();
    UpdateBoneMatrices(*skeleton);
    // The count comes from the source, the same count the buffers were allocated with.
    const int count = mSource->GetVertexCount();
    for (int i = 0; i < count; ++i)
    {
        if (mSkinnedLit)
            SkinLitVertex(i);
        else if (mSkinnedColored)
            SkinColoredVertex(i);
    }
}

void TSkinMesh::Draw()
{
    if (!mSource)
        return;
    // Before the first ApplySkeleton, or for a source with no vertex array, the source is drawn
    // unskinned.
    if (!mSkinnedLit && !mSkinnedColored)
    {
        mSource->Draw();
        return;
    }
    // Only a TMeshImpl provides the index list and primitive type that the skinned copy is drawn
    // with.
    const auto* source = dynamic_cast<const TMeshImpl*>(mSource.get());
    if (!source)
    {
        // Only an owning mesh says how its indices form primitives.
        mSource->Draw();
        return;
    }
    const int count = source->GetVertexCount();
    // Wraps whichever skinned buffer exists, lit first, with the source's vertex count.
    const TVertexSet set = mSkinnedLit ? TVertexSet(mSkinnedLit.get(), count)
                                       : TVertexSet(mSkinnedColored.get(), count);
    DrawMeshIndexed(set, source->GetIndexList(), source->GetPrimitiveType());
}

} // namespace TS50
