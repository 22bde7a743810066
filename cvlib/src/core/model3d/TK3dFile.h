#pragma once

// The model container of a K3D file: its Load reads the whole file through the engine's file
// layer, parses it as one K3D message and builds the objects list by list in file order
// (animations, cameras, meshes, skinned meshes, then models, so that every mesh exists before a
// model looks it up by name). The object builders register what they build as the container's
// items.

#include "core/model3d/TContainerFileImpl.h"

#include <atomic>

namespace TsProtoBuf
{
class K3dFile;
} // namespace TsProtoBuf

namespace TS50
{

class TK3dFile : public TContainerFileImpl
{
public:
    static TClassId ClassId();

    // Unloaded until its Load runs.
    explicit TK3dFile(const TString& fileName) : mFileName(fileName) {}

    const char* GetClassName() const override { return "TK3dFile"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || TContainerFileImpl::IsKindOf(id);
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    // True once loaded. A loaded or failed container is not read again; a file that cannot
    // be read whole or does not parse fails with empty lists and one log line.
    bool Load() override;
    TString GetFileName() const override { return mFileName; }

private:
    // The whole file; false (logged) when it cannot be opened, is larger than a K3D file may
    // be (refused before anything is read) or reads short.
    bool ReadFile(std::string& bytes) const;
    // Objects that refer to names the file does not give (a model without a skeleton, a mesh
    // of a model entry, a texture of its effects) are built without them, and each missing
    // name gets one log line per load.
    void BuildObjects(const TsProtoBuf::K3dFile& file);

    TString mFileName;
    // Set once the lists are filled: a load asked for again after a finished one (the load
    // state is put back to "not loaded" by every load request) must not add the objects twice.
    std::atomic<bool> mFilled{false};
};

} // namespace TS50
