#include "core/model3d/TSkeleton.h"

#include "core/model3d/QuatHelpers.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/skeleton.pb.h"
#include "core/platform/Log.h"
#include "core/render/TRenderer.h"

namespace TS50
{

TSkeleton::TSkeleton(TString name, const std::vector<TBone>& bones)
    : mName(std::move(name)), mBones(bones)
{
    for (int32_t i = 0; i < static_cast<int32_t>(mBones.size()); ++i)
    {
        mJointIndex[mBones[i].GetJointName()] = i;
        mNodeIndex[mBones[i].GetNodeName()] = i;
    }
    UpdateWorldMatrices();
}

std::shared_ptr<TSkeleton> TSkeleton::CreateFromProto(const TString& /*container*/,
                                                      const TsProtoBuf::Skeleton& message)
{
    const int count = message.bones_size();
    std::vector<TBone> bones;
    bones.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        // A parent outside the list would make every later world matrix read a bone that is
        // not there.
        const int32_t parent = message.bones(i).parent();
        if (parent < -1 || parent >= count)
        {
            DebugLog(TString::Format("TSkeleton : Bone %d of skeleton '%s' names parent %d "
                                     "outside its %d bones",
                                     i, message.name().c_str(), parent, count));
            return nullptr;
        }
        bones.push_back(TBone::CreateFromProto(message.bones(i)));
    }
    return std::make_shared<TSkeleton>(message.name().c_str(), bones);
}

void TSkeleton::WriteProto(TsProtoBuf::Skeleton* message) const
{
    message->set_name(mName.CStr());
    for (const TBone& bone : mBones)
        bone.WriteProto(message->add_bones());
}

int32_t TSkeleton::FindJoint(const TString& jointName) const
{
    const auto it = mJointIndex.find(jointName);
    return it == mJointIndex.end() ? -1 : it->second;
}

int32_t TSkeleton::FindNode(const TString& nodeName) const
{
    const auto it = mNodeIndex.find(nodeName);
    return it == mNodeIndex.end() ? -1 : it->second;
}

void TSkeleton::UpdateWorldMatrices()
{
    const int32_t count = static_cast<int32_t>(mBones.size());
    for (TBone& bone : mBones)
    {
        // Files are checked when read; a bone built in memory with an index outside the
        // array is taken as a root rather than read out of bounds.
        const int32_t parent = bone.GetParentIndex();
        bone.UpdateWorldMatrix(parent >= 0 && parent < count ? &mBones[parent] : nullptr);
    }
}

void TSkeleton::DrawMesh(const std::shared_ptr<TMesh>& mesh, const TString& nodeName)
{
    if (!mesh)
        return;
    TRenderer* renderer = TRenderer::Instance();
    const int32_t bone = nodeName.IsEmpty() ? -1 : FindNode(nodeName);
    TMat4 saved;
    if (bone >= 0)
    {
        renderer->GetWorldMatrix(&saved);
        // Bone matrices are column form; the renderer's are rows.
        renderer->SetWorldMatrix(mBones[bone].GetWorldMatrix().Transpose() * saved);
    }
    if (mesh->IsKindOf(TSkinMesh::ClassId()))
    {
        // A skeleton built on the stack has no owner; the mesh only borrows it for the call.
        std::shared_ptr<TSkeleton> self = weak_from_this().lock();
        if (!self)
            self = std::shared_ptr<TSkeleton>(std::shared_ptr<TSkeleton>(), this);
        static_cast<TSkinMesh&>(*mesh).ApplySkeleton(self);
    }
    mesh->Draw();
    if (bone >= 0)
        renderer->SetWorldMatrix(saved);
}

void TSkeleton::ApplyAnimations(TModel::TAnimationList& instances)
{
    // Each instance's animation and clock time, found once for all bones.
    struct TPlaying
    {
        std::shared_ptr<T3dAnimation> animation;
        float weight;
        float seconds;
    };
    std::vector<TPlaying> playing;
    playing.reserve(instances.Size());
    for (const std::shared_ptr<TAnimationInstance>& instance : instances)
    {
        if (!instance)
            continue;
        const float weight = BlendWeightOf(*instance);
        if (weight == 0.0f || !instance->GetAnimation())
            continue;
        instance->Resync();
        if (auto animation = FindT3dAnimation(instance->GetAnimation()))
            playing.push_back({std::move(animation), weight, instance->GetCurrentTime()});
    }

    for (TBone& bone : mBones)
    {
        TVec4 rotationSum;
        TVec3 translationSum;
        TVec3 scaleSum;
        float total = 0.0f;
        for (const TPlaying& p : playing)
        {
            TVec4 rotation;
            TVec3 translation;
            TVec3 scale;
            if (!p.animation->Sample(bone.GetNodeName(), p.seconds, rotation, translation, scale))
                continue;
            total += p.weight;
            QuatAdd(rotationSum, QuatScale(rotation, p.weight));
            translationSum += p.weight * translation;
            scaleSum += p.weight * scale;
        }
        if (total == 0.0f)
        {
            bone.ResetPose();
            continue;
        }
        // The summed quaternions are not sign-aligned first: opposite ones cancel to zero,
        // which stays zero (and then gives the identity rotation).
        translationSum /= total;
        scaleSum /= total;
        bone.SetPose(rotationSum.Normalize(), translationSum, scaleSum);
    }
}

} // namespace TS50
