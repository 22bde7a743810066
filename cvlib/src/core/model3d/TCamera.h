#pragma once

// A named matrix carried by a model file. The engine never interprets it: the model container
// hands cameras out by name and they are written back unchanged. TCamera is the abstract
// camera, TCameraImpl holds the matrix. Cameras are not registered with the asset manager.

#include "core/files/TAsset.h"
#include "core/platform/TMat4.h"
#include "core/platform/TString.h"

#include <memory>

namespace TsProtoBuf
{
class Camera;
}

namespace TS50
{

class TCamera : public TAsset
{
public:
    static TClassId ClassId();

    // A camera is always loaded.
    explicit TCamera(TString name);

    // A TCameraImpl with the identity matrix.
    static std::shared_ptr<TCamera> Create(TString name);
    // Not registered with the asset manager: cameras are reached through their container.
    static std::shared_ptr<TCamera> CreateFromProto(const TString& container,
                                                    const TsProtoBuf::Camera& message);

    const char* GetClassName() const override { return "TCamera"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override = 0;
    virtual TMat4& GetMatrix() = 0;
    virtual void SetMatrix(const TMat4& matrix) = 0;
    virtual void WriteProto(TsProtoBuf::Camera* message) = 0;

    const TString& GetName() const { return mName; }

private:
    TString mName;
};

class TCameraImpl : public TCamera
{
public:
    static TClassId ClassId();

    explicit TCameraImpl(TString name) : TCamera(std::move(name)) {}

    const char* GetClassName() const override { return "TCameraImpl"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    bool Load() override { return GetLoadState() == kLoaded; }
    TMat4& GetMatrix() override { return mMatrix; }
    void SetMatrix(const TMat4& matrix) override { mMatrix = matrix; }
    void WriteProto(TsProtoBuf::Camera* message) override;

private:
    TMat4 mMatrix;
};

} // namespace TS50
