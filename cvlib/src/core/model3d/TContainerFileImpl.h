#pragma once

// The container that keeps the four lists of objects read from its file. A file reader derives
// from it and fills the lists in its Load, which runs once: on the loader thread, or on the
// caller's when the caller waits for the load.

#include "core/model3d/TContainerFile.h"

namespace TS50
{

class TContainerFileImpl : public TContainerFile
{
public:
    static TClassId ClassId();

    const char* GetClassName() const override { return "TContainerFileImpl"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TContainerFile::IsKindOf(id);
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // A container holds no device resources of its own.
    void OnDeviceLost() override {}
    void OnDeviceReset() override {}
    bool Load() override = 0;

    TCameraList& GetCameras() override;
    TMeshList& GetMeshes() override;
    TModelList& GetModels() override;
    TAnimationList& GetAnimations() override;

    // The name the container's objects are registered under: the file name without its "?"
    // parameters, "<item>" part and ".dae" or ".k3d" ending ("models/ship.k3d" gives
    // "models/ship").
    TString GetBaseName() const;
    // Registers every camera, mesh, model and animation, in list order, with the asset manager
    // as "<base name><<name>>" (full name only); a later object of the same name replaces an
    // earlier one.
    void RegisterItems();

protected:
    // Direct access for the readers while they fill the lists.
    TCameraList mCameras;
    TMeshList mMeshes;
    TModelList mModels;
    TAnimationList mAnimations;

private:
    // Loads the container now while it is not loaded yet.
    void LoadCheck();
};

// GetBaseName of a file name.
TString ContainerBaseName(const TString& fileName);

} // namespace TS50
