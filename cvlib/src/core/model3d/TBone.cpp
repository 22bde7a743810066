/*
 * Implements a bone's pose and its world matrix. A bone counts as unposed while its translation
 * holds the unset sentinel, and it then follows its bind matrix. UpdateWorldMatrix multiplies by
 * the parent's world matrix, so parents must be updated before their children. The proto form
 * stores the bind matrix as a quaternion plus a translation: CreateFromProto rebuilds the matrix
 * from them and WriteProto splits it back.
 */
#include "core/model3d/TBone.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/QuatHelpers.h"
#include "core/model3d/skeleton.pb.h"

namespace TS50
{

namespace
{

// The rotation with a translation in column 3 (the column form of bone matrices).
TMat4 RotationTranslation(const TVec4& rotation, const TVec3& translation)
{
    TMat4 m;
    QuatToMatrix(rotation, m);
    // The translation goes into the w of rows 0 to 2, which is column 3.
    m.m[0].w = translation.x;
    m.m[1].w = translation.y;
    m.m[2].w = translation.z;
    return m;
}

} // namespace

TBone::TBone(TString jointName, TString nodeName, int32_t parentIndex, const TMat4& bindMatrix)
    : mBindMatrix(bindMatrix), mJointName(std::move(jointName)), mNodeName(std::move(nodeName)),
      mParentIndex(parentIndex)
{
    ResetPose();
}

void TBone::ResetPose()
{
    // All three fields get the sentinel, but IsPosed tests only mTranslation.x.
    mRotation = kUnsetVec4;
    mTranslation = TVec3(kUnsetVec4);
    mScale = TVec3(kUnsetVec4);
}

void TBone::SetPose(const TVec4& rotation, const TVec3& translation, const TVec3& scale)
{
    mRotation = rotation;
    mTranslation = translation;
    mScale = scale;
}

void TBone::UpdateWorldMatrix(const TBone* parent)
{
    if (!IsPosed())
    {
        // An unposed child composes with its parent's world matrix; an unposed root takes the bind
        // matrix alone.
        mWorldMatrix = parent ? parent->mWorldMatrix * mBindMatrix : mBindMatrix;
        return;
    }
    TMat4 local = RotationTranslation(mRotation, mTranslation);
    if (!parent)
    {
        // A root takes its pose's rotation and translation only; its scale is not applied.
        mWorldMatrix = local;
        return;
    }
    // Multiplies columns 0 to 2 by the scale, which scales the bone's local axes. With scale (2,
    // 1, 1), column 0 doubles.
    for (int row = 0; row < 3; ++row)
    {
        local.m[row].x *= mScale.x;
        local.m[row].y *= mScale.y;
        local.m[row].z *= mScale.z;
    }
    mWorldMatrix = parent->mWorldMatrix * local;
}

TBone TBone::CreateFromProto(const TsProtoBuf::Skeleton_Bone& message)
{
    TVec4 rotation;
    TVec3 translation;
    ReadProto(message.rotation(), rotation);
    ReadProto(message.translation(), translation);
    return TBone(message.joint_name().c_str(), message.node_name().c_str(), message.parent(),
                 RotationTranslation(rotation, translation));
}

void TBone::WriteProto(TsProtoBuf::Skeleton_Bone* message) const
{
    message->set_joint_name(mJointName.CStr());
    message->set_node_name(mNodeName.CStr());
    // A parent index of 0 is not written to the message.
    if (mParentIndex != 0)
        message->set_parent(mParentIndex);
    // MatrixToQuat ignores column 3, so the translation does not disturb the rotation; the
    // translation is read back from that column on the next line.
    TS50::WriteProto(MatrixToQuat(mBindMatrix), message->mutable_rotation());
    TS50::WriteProto(TVec3(mBindMatrix.m[0].w, mBindMatrix.m[1].w, mBindMatrix.m[2].w),
                     message->mutable_translation());
}

} // namespace TS50
