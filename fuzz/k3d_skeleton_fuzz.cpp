// The skeletal objects of a K3D file: every skeleton (of the file's models), skeletal animation
// and camera that the bytes hold is built or refused with a log line, never read out of its
// lists. Built skeletons are posed by every built animation and their world matrices computed;
// everything built writes back into a message that builds again. Seeds: the K3D fixtures
// written at build time (tools/k3d_fixtures).

#include "core/model3d/K3dFileReader.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkeleton.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TsProtoBuf::K3dFile file;
    if (!ParseK3dFile(data, size, file, "fuzz.k3d"))
        return 0;

    TModel::TAnimationList instances;
    for (const TsProtoBuf::SkeletalAnimation& message : file.animations())
    {
        auto animation = TSkeletalAnimation::CreateFromProto("fuzz", message);
        if (!animation)
            continue;
        TsProtoBuf::SkeletalAnimation written;
        animation->WriteProto(&written);
        if (!TSkeletalAnimation::CreateFromProto("fuzz", written))
            std::abort();
        instances.PushBack(std::make_shared<T3dAnimationInstance>(animation, nullptr, 1.0f));
    }
    for (const TsProtoBuf::Camera& message : file.cameras())
    {
        TsProtoBuf::Camera written;
        TCamera::CreateFromProto("fuzz", message)->WriteProto(&written);
    }
    for (const TsProtoBuf::Model& model : file.models())
    {
        auto skeleton = TSkeleton::CreateFromProto("fuzz", model.skeleton());
        if (!skeleton)
            continue;
        skeleton->ApplyAnimations(instances);
        skeleton->UpdateWorldMatrices();
        TsProtoBuf::Skeleton written;
        skeleton->WriteProto(&written);
        if (!TSkeleton::CreateFromProto("fuzz", written))
            std::abort();
    }
    return 0;
}
