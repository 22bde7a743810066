#pragma once

// The model container of a COLLADA document. Its Load parses the XML through the engine's file
// layer and runs a reader over it; the reader's meshes, skinned meshes, models and animations
// replace the container's lists (a COLLADA file gives no cameras) and are registered as the
// container's items, also when a pass met something it could not read: the load then ends
// failed with whatever was built.

#include "core/model3d/TContainerFileImpl.h"

namespace TS50
{

class TDaeFile : public TContainerFileImpl
{
public:
    static TClassId ClassId();

    // Unloaded until its Load runs.
    explicit TDaeFile(const TString& fileName) : mFileName(fileName) {}

    const char* GetClassName() const override { return "TDaeFile"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TContainerFileImpl::IsKindOf(id);
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // True once loaded; a loaded or failed container answers without reading the file.
    bool Load() override;
    TString GetFileName() const override { return mFileName; }

private:
    TString mFileName;
};

} // namespace TS50
