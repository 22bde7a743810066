#pragma once

// The model that holds its mesh entries and transform and draws the entries in list order,
// each with its effect. Its subclass sets the load state; every accessor first loads a model
// that is not loaded yet.

#include "core/model3d/TModel.h"

namespace TS50
{

class TModelImpl : public TModel
{
public:
    static TClassId ClassId();

    // The entries are appended to the model's own list, in order.
    TModelImpl(const TString& name, TMeshDataList& entries, const TMat4& transform);

    const char* GetClassName() const override { return "TModelImpl"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TModel::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override { return GetLoadState() == kLoaded; }

    const TMat4& GetTransform() override;
    void Draw(TMeshDataList& entries, TAnimationList& animations, const TMat4& world) override;
    TMeshDataList& GetMeshDataList() override;
    TModelMeshData* FindMeshData(const TString& meshName) override;
    void WriteProto(TsProtoBuf::Model* message) override;

protected:
    // Models made by the readers are loaded, so this never loads anything for them.
    void LoadCheck();

private:
    TMeshDataList mEntries;
    TMat4 mTransform;
};

} // namespace TS50
