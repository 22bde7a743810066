#pragma once

// The model the file readers make: a model that owns its own copy of a skeleton, blends its
// animation instances into that skeleton before each draw and draws every mesh through it, so
// skinned meshes follow the bones and meshes named after a bone hang from it.

#include "core/model3d/TModelImpl.h"

#include <memory>

namespace TS50
{

class TSkeleton;

class TSkinnedModel : public TModelImpl
{
public:
    static TClassId ClassId();

    // The skeleton (which may be empty) is copied, so each model poses its own bones.
    TSkinnedModel(const TString& name, const std::shared_ptr<TSkeleton>& skeleton,
                  TMeshDataList& entries, const TMat4& transform);

    const char* GetClassName() const override { return "TSkinnedModel"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void Draw(TMeshDataList& entries, TAnimationList& animations, const TMat4& world) override;
    TMat4 GetBaseTransform() override;
    void WriteProto(TsProtoBuf::Model* message) override;

    const std::shared_ptr<TSkeleton>& GetSkeleton() const { return mSkeleton; }

private:
    std::shared_ptr<TSkeleton> mSkeleton;
};

} // namespace TS50
