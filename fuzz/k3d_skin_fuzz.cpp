// Skins and skinned models read from the messages of a K3D file: every skin is built or refused
// with a log line; a built skin is posed by the skeleton of every built model (its bones moved
// by every built animation) and its vertices skinned, so a skin that names bones or vertices it
// does not have reads nothing outside its lists; it writes back into a message that builds
// again. Seeds: the K3D fixtures and the figure written at build time (tools/k3d_fixtures).

#include "core/model3d/K3dFileReader.h"
#include "core/model3d/T3dAnimationInstance.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkeletalAnimation.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TsProtoBuf::K3dFile file;
    if (!ParseK3dFile(data, size, file, "fuzz.k3d"))
        return 0;

    TModel::TAnimationList instances;
    for (const TsProtoBuf::SkeletalAnimation& message : file.animations())
        if (auto animation = TSkeletalAnimation::CreateFromProto("fuzz", message))
            instances.PushBack(std::make_shared<T3dAnimationInstance>(animation, nullptr, 1.0f));

    std::vector<std::shared_ptr<TSkeleton>> skeletons;
    for (const TsProtoBuf::Model& message : file.models())
    {
        std::shared_ptr<TModel> model = TModel::CreateFromProto("fuzz", message);
        if (!model)
            continue;
        auto skinned = std::dynamic_pointer_cast<TSkinnedModel>(model);
        if (!skinned || !skinned->GetSkeleton())
            std::abort(); // a model read from a message always owns a skeleton
        skinned->GetSkeleton()->ApplyAnimations(instances);
        skinned->GetSkeleton()->UpdateWorldMatrices();
        skeletons.push_back(skinned->GetSkeleton());
        TsProtoBuf::Model written;
        model->WriteProto(&written);
    }

    for (const TsProtoBuf::Skin& message : file.skins())
    {
        std::shared_ptr<TSkinMesh> skin = TSkinMesh::CreateFromProto("fuzz", message);
        if (!skin)
            continue;
        for (const std::shared_ptr<TSkeleton>& skeleton : skeletons)
            skin->ApplySkeleton(skeleton);
        // Every vertex the mesh draws can be read.
        const int count = skin->GetVertexCount();
        volatile float sum = 0;
        if (const TLitVertex* lit = skin->GetLitVertices())
            for (int i = 0; i < count; ++i)
                sum = sum + lit[i].x;
        else if (const TColoredVertex* colored = skin->GetColoredVertices())
            for (int i = 0; i < count; ++i)
                sum = sum + colored[i].x;
        const uint16_t* indices = skin->GetIndices();
        for (int i = 0; indices && i < skin->GetIndexCount(); ++i)
            sum = sum + float(indices[i]);
        TsProtoBuf::Skin written;
        skin->WriteSkinProto(&written);
        if (!TSkinMesh::CreateFromProto("fuzz", written))
            std::abort();
    }
    return 0;
}
