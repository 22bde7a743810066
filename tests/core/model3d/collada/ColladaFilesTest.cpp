// COLLADA files written by common 3D tools (files/, with their licence): each loads without a
// fault, and its meshes hold the triangles and vertices another reader finds in it.

#include "core/files/TAssetManager.h"
#include "core/files/TMemoryFile.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/collada/TDaeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace TS50;

namespace
{

std::string ReadFile(const std::string& name)
{
    std::ifstream in(std::string(CV_COLLADA_FILES_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct TCounts
{
    size_t meshes = 0;
    size_t skinMeshes = 0;
    int triangles = 0;
    int vertices = 0;
    size_t models = 0;
    size_t animations = 0;
};

TCounts CountsOf(TDaeFile& file)
{
    TCounts counts;
    for (const std::shared_ptr<TMesh>& mesh : file.GetMeshes())
    {
        if (dynamic_cast<TSkinMesh*>(mesh.get()))
        {
            ++counts.skinMeshes;
            continue;
        }
        ++counts.meshes;
        counts.triangles += mesh->GetIndexCount() / 3;
        counts.vertices += mesh->GetVertexCount();
    }
    counts.models = file.GetModels().Size();
    counts.animations = file.GetAnimations().Size();
    return counts;
}

} // namespace

TEST(ColladaFiles, LoadWithTheCountsAnotherReaderFinds)
{
    TAssetManager assets;
    struct Case
    {
        const char* file;
        TCounts expected;
    };
    // Meshes and triangles are those "assimp info" reports. Its vertices are joined by value;
    // this reader welds by index, so the counts agree where the documents repeat indices (the
    // cubes) and are one per corner where every corner has an index of its own (24 and 236 by
    // value there). Polygon lists are not read: those documents give no mesh, and say so.
    const Case cases[] = {
        // Six strips of two triangles each.
        {"cube_tristrips.dae", {1, 0, 12, 24, 1, 0}},
        {"cube_triangulate.dae", {1, 0, 12, 24, 1, 0}},
        // Three materials, so three meshes; vertex colours beside normals.
        {"kwxport_test_vcolors.dae", {3, 0, 12, 24, 1, 0}},
        // Two sets of texture coordinates, each corner indexed apart.
        {"cube_with_2UVs.DAE", {1, 0, 12, 36, 1, 0}},
        {"regr01.dae", {6, 0, 172, 516, 1, 0}},
        // Its one channel sits in an animation nested inside another.
        {"box_nested_animation.dae", {0, 0, 0, 0, 0, 1}},
        {"ConcavePolygon.dae", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const std::string bytes = ReadFile(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        const std::string name = std::string("tools/") + c.file;
        RegisterMemoryFile(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
        TDaeFile file{TString(name.c_str())};
        EXPECT_TRUE(file.Load()) << c.file;
        RegisterMemoryFile(name.c_str(), nullptr, 0);
        const TCounts got = CountsOf(file);
        EXPECT_EQ(got.meshes, c.expected.meshes) << c.file;
        EXPECT_EQ(got.skinMeshes, c.expected.skinMeshes) << c.file;
        EXPECT_EQ(got.triangles, c.expected.triangles) << c.file;
        EXPECT_EQ(got.vertices, c.expected.vertices) << c.file;
        EXPECT_EQ(got.models, c.expected.models) << c.file;
        EXPECT_EQ(got.animations, c.expected.animations) << c.file;
    }
}
