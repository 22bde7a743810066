#pragma once

// One welded primitive element of a COLLADA geometry: the vertices, 16-bit indices and
// primitive type a mesh is made from, with the map from source positions to the vertices
// made from each (the skin pass gives every vertex the weights of its position).

#include "core/platform/TString.h"
#include "core/render/TVertexSet.h"

#include <cstdint>
#include <map>
#include <vector>

namespace TS50
{

struct TDaePrimitiveMesh
{
    // Triangle list 4, fan 6, strip 5, line list 2, line strip 3.
    static constexpr int kTriangleList = 4;
    static constexpr int kTriangleFan = 6;
    static constexpr int kTriangleStrip = 5;
    static constexpr int kLineList = 2;
    static constexpr int kLineStrip = 3;

    // The geometry's id: the mesh's own name.
    TString name;
    // The name it is registered under: the id, with "_" appended while the name is taken.
    TString registeredName;
    int primitiveType = kTriangleList;
    // Exactly one holds the vertices: coloured vertices for a colour input without normals.
    bool colored = false;
    std::vector<TLitVertex> litVertices;
    std::vector<TColoredVertex> coloredVertices;
    std::vector<uint16_t> indices;
    // Source position index to the vertex numbers made from it, in order of creation.
    std::map<int32_t, std::vector<int32_t>> positionRemap;

    int VertexCount() const
    {
        return static_cast<int>(colored ? coloredVertices.size() : litVertices.size());
    }
};

} // namespace TS50
