#pragma once

// A named piece of 3D geometry that draws itself: one vertex array in one of the renderer's two
// 3D vertex layouts (lit or coloured), a list of 16-bit indices and a primitive type. TMesh is
// what models, skeletons and skinned meshes work with; TMeshImpl owns its data. A mesh draws
// with whatever effect and world matrix the caller set on the renderer.

#include "core/files/TAsset.h"
#include "core/platform/TString.h"
#include "core/render/TVertexSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TsProtoBuf
{
class Mesh;
}

namespace TS50
{

class TMesh : public TAsset
{
public:
    static TClassId ClassId();

    // Builds the mesh a K3D message describes and registers it as the item `name` of the
    // container; empty when the message has no vertices or an unknown vertex type, and empty
    // (logged) when an index, cut to 16 bits, lands beyond the vertices: the device would
    // read past them.
    static std::shared_ptr<TMesh> CreateFromProto(const TString& container,
                                                  const TsProtoBuf::Mesh& message);

    explicit TMesh(const TString& name) : mName(name) {}

    const char* GetClassName() const override { return "TMesh"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return id == ClassId() || id == TAsset::ClassId(); }
    bool Load() override { return false; }
    // Meshes answer for no other object; the hook stays for classes that wrap one.
    virtual std::shared_ptr<TAsset> GetDelegate() const { return nullptr; }

    virtual void Draw() = 0;
    virtual const uint16_t* GetIndices() const = 0;
    virtual int GetIndexCount() const = 0;
    virtual TLitVertex* GetLitVertices() const = 0;
    virtual TColoredVertex* GetColoredVertices() const = 0;
    virtual int GetVertexCount() const = 0;
    virtual void WriteProto(TsProtoBuf::Mesh* message) const;

    const TString& GetName() const { return mName; }

private:
    TString mName;
};

// The one drawing call of meshes and skinned meshes: an indexed draw of the whole list with the
// renderer's current effect and matrices. An empty list draws nothing.
void DrawMeshIndexed(const TVertexSet& set, const std::vector<uint16_t>& indices,
                     int primitiveType);

} // namespace TS50
