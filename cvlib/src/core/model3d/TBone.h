#pragma once

// One bone of a skeleton: its rest transform relative to its parent (the bind matrix), the pose
// an animation gave it, and the world matrix made from both. Bone matrices are kept in column
// form (translation in column 3, world = parent x local); the renderer's row form is their
// transpose.

#include "core/platform/TMat4.h"
#include "core/platform/TString.h"
#include "core/platform/TVec.h"

#include <cstdint>

namespace TsProtoBuf
{
class Skeleton_Bone;
}

namespace TS50
{

class TBone
{
public:
    TBone(TString jointName, TString nodeName, int32_t parentIndex, const TMat4& bindMatrix);
    TBone(const TBone&) = default;
    TBone& operator=(const TBone&) = default;
    virtual ~TBone() = default;

    // Marks the bone not posed: it then takes its bind matrix.
    void ResetPose();
    bool IsPosed() const { return mTranslation.x != kUnsetFloat; }
    void SetPose(const TVec4& rotation, const TVec3& translation, const TVec3& scale);

    // The parent's world matrix must be current; null for a root.
    void UpdateWorldMatrix(const TBone* parent);
    const TMat4& GetWorldMatrix() const { return mWorldMatrix; }

    const TVec4& GetRotation() const { return mRotation; }
    const TVec3& GetTranslation() const { return mTranslation; }
    const TVec3& GetScale() const { return mScale; }
    const TMat4& GetBindMatrix() const { return mBindMatrix; }
    const TString& GetJointName() const { return mJointName; }
    const TString& GetNodeName() const { return mNodeName; }
    int32_t GetParentIndex() const { return mParentIndex; }

    static TBone CreateFromProto(const TsProtoBuf::Skeleton_Bone& message);
    void WriteProto(TsProtoBuf::Skeleton_Bone* message) const;

private:
    TMat4 mWorldMatrix;
    TVec4 mRotation;
    TVec3 mTranslation;
    TVec3 mScale;
    TMat4 mBindMatrix;
    TString mJointName;
    TString mNodeName;
    int32_t mParentIndex = -1;
};

} // namespace TS50
