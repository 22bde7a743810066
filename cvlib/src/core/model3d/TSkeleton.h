#pragma once

// A named array of bones, every parent before its children, with lookups by joint name (what
// skins call a bone) and by node name (what animation channels and mesh entries call it).
// Animations write the bones' poses; UpdateWorldMatrices turns poses and bind matrices into
// world matrices, which skinned meshes and meshes hung from a bone draw with.

#include "core/model3d/TBone.h"
#include "core/model3d/TModel.h"

#include <map>
#include <memory>
#include <vector>

namespace TsProtoBuf
{
class Skeleton;
}

namespace TS50
{

class TSkeleton : public std::enable_shared_from_this<TSkeleton>
{
public:
    TSkeleton(TString name, const std::vector<TBone>& bones);
    // A copy poses its own bones.
    TSkeleton(const TSkeleton& other) = default;
    TSkeleton& operator=(const TSkeleton&) = delete;
    virtual ~TSkeleton() = default;

    // Null when the message's bones do not form a valid hierarchy (logged).
    static std::shared_ptr<TSkeleton> CreateFromProto(const TString& container,
                                                      const TsProtoBuf::Skeleton& message);
    void WriteProto(TsProtoBuf::Skeleton* message) const;

    void UpdateWorldMatrices();
    // Blends the weighted samples of every instance into each bone's pose; a bone no instance
    // drives returns to its bind matrix.
    void ApplyAnimations(TModel::TAnimationList& instances);
    // Draws a mesh under the world matrix of the bone of that node name (as it is, when the name
    // is empty or unknown); a skinned mesh is first skinned by this skeleton.
    void DrawMesh(const std::shared_ptr<TMesh>& mesh, const TString& nodeName);

    const TString& GetName() const { return mName; }
    std::vector<TBone>& GetBones() { return mBones; }
    const std::vector<TBone>& GetBones() const { return mBones; }
    // -1 when no bone has the name; of two bones with one name, the later.
    int32_t FindJoint(const TString& jointName) const;
    int32_t FindNode(const TString& nodeName) const;

private:
    TString mName;
    std::vector<TBone> mBones;
    std::map<TString, int32_t> mJointIndex;
    std::map<TString, int32_t> mNodeIndex;
};

} // namespace TS50
