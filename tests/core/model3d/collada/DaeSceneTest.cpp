// Visual scenes read from generated documents: skeleton roots, bones, the entries that nodes
// instance with their bound materials, and the models of the scene instances.

#include "core/model3d/T3dEffect.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinMesh.h"
#include "core/model3d/TSkinnedModel.h"
#include "tests/core/model3d/Model3dTestSupport.h"
#include "tests/core/model3d/collada/ColladaTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/k3d_fixtures/DaeShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

const std::string kGeometry =
    "<library_geometries><geometry id=\"g\"><mesh>" +
    FloatSource("g-pos", "0 0 0 1 0 0 0 1 0", 3, "X Y Z") +
    "<vertices id=\"g-v\"><input semantic=\"POSITION\" source=\"#g-pos\"/></vertices>"
    "<triangles material=\"mat\" count=\"1\"><input semantic=\"VERTEX\" source=\"#g-v\" "
    "offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry></library_geometries>";

const std::string kController =
    "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
    "<source id=\"c-j\"><Name_array id=\"c-j-a\" count=\"1\">j_gc1 </Name_array>"
    "<technique_common><accessor source=\"#c-j-a\" count=\"1\"><param name=\"JOINT\" "
    "type=\"name\"/></accessor></technique_common></source>" +
    FloatSource("c-m", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", 1, "A B C D E F G H I J K L M N O P") +
    FloatSource("c-w", "1", 1, "WEIGHT") +
    "<joints><input semantic=\"JOINT\" source=\"#c-j\"/><input semantic=\"INV_BIND_MATRIX\" "
    "source=\"#c-m\"/></joints><vertex_weights count=\"3\"><input semantic=\"JOINT\" "
    "source=\"#c-j\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#c-w\" offset=\"1\"/>"
    "<vcount>1 1 1</vcount><v>0 0 0 0 0 0</v></vertex_weights></skin></controller>"
    "</library_controllers>";

const std::string kMaterials =
    "<library_effects><effect id=\"red-fx\"><profile_COMMON><technique sid=\"t\"><lambert>"
    "<diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>"
    "</library_effects><library_materials><material id=\"red\"><instance_effect "
    "url=\"#red-fx\"/></material></library_materials>";

// A root with a child holding two children, and an id-less node whose subtree has ids; a
// skinned instance whose skeletons lie in the two grandchildren's branches; one geometry
// instanced twice, once with a bound material.
const std::string kScene =
    "<library_visual_scenes><visual_scene id=\"vs\">"
    "<node id=\"root\" sid=\"j_root\"><matrix>1 0 0 0 0 1 0 200 0 0 1 0 0 0 0 1</matrix>"
    "<node id=\"child\" sid=\"j_child\"><node id=\"gc1\" sid=\"j_gc1\"/><node id=\"gc2\"/>"
    "</node><node sid=\"anonymous\"><node id=\"below\" sid=\"j_below\"/></node></node>"
    "<node id=\"holder\"><instance_controller url=\"#c\"><skeleton>#gc1</skeleton>"
    "<skeleton>#gc2</skeleton></instance_controller></node>"
    "<node id=\"n1\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
    "<instance_material symbol=\"other\" target=\"#nothing\"/>"
    "<instance_material symbol=\"mat\" target=\"#red\"/></technique_common></bind_material>"
    "</instance_geometry></node>"
    "<node id=\"n2\"><instance_geometry url=\"#g\"/><instance_geometry url=\"#unknown\"/>"
    "</node></visual_scene></library_visual_scenes>";

const std::string kSceneInstance = "<scene><instance_visual_scene url=\"#vs\"/></scene>";

// Each scene's entries, and each model with the entries and bones it copies: part of what a
// document's scenes make, all of which its budget bounds.
int64_t ItemsMade(const TDaeReader& reader)
{
    int64_t items = 0;
    for (const auto& [scene, entries] : reader.GetEntriesByVisualScene())
        items += static_cast<int64_t>(entries.size());
    for (const std::shared_ptr<TModel>& model : reader.GetModels())
    {
        items += 1 + static_cast<int64_t>(model->GetMeshDataList().Size());
        if (auto skinned = std::dynamic_pointer_cast<TSkinnedModel>(model);
            skinned && skinned->GetSkeleton())
            items += static_cast<int64_t>(skinned->GetSkeleton()->GetBones().size());
    }
    return items;
}

} // namespace

TEST(DaeScene, EntriesMaterialsAndTheModelOfTheSceneInstance)
{
    TParsedDae dae(
        DaeDocumentText(kGeometry + kController + kMaterials + kScene + kSceneInstance, "0.01"));
    EXPECT_TRUE(dae.reader->Run());
    // Two skeletons in different branches: their lowest common ancestor roots the skeleton.
    EXPECT_EQ(dae.reader->GetSkeletonRoots().at("vs"), "child");

    const TDaeReader::TEntries& entries = dae.reader->GetEntriesByVisualScene().at("vs");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSkinMesh>(entries[0].mesh));
    EXPECT_EQ(entries[0].nodeId, "holder");
    EXPECT_EQ(entries[0].skeletonRoot, "child");
    // A geometry instanced by two nodes: two entries sharing one mesh.
    EXPECT_EQ(entries[1].mesh, entries[2].mesh);
    EXPECT_EQ(entries[1].nodeId, "n1");
    EXPECT_EQ(entries[2].nodeId, "n2");
    EXPECT_EQ(entries[1].material, "red");
    // Without "bind_material" the symbol stays.
    EXPECT_EQ(entries[2].material, "mat");

    ASSERT_EQ(dae.reader->GetModels().size(), 1u);
    auto model = std::dynamic_pointer_cast<TSkinnedModel>(dae.reader->GetModels()[0]);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetName(), "vs");
    ASSERT_TRUE(model->GetSkeleton());
    EXPECT_EQ(model->GetSkeleton()->GetBones().size(), 3u);
    std::vector<std::string> bones;
    std::vector<bool> effects;
    for (const TModel::TModelMeshData& data : model->GetMeshDataList())
    {
        bones.push_back(data.boneName.CStr());
        effects.push_back(data.effect != nullptr);
    }
    EXPECT_EQ(bones, (std::vector<std::string>{"holder", "n1", "n2"}));
    EXPECT_EQ(effects, (std::vector<bool>{false, true, false}));
}

TEST(DaeScene, SkeletonsFollowTheNodeTree)
{
    TParsedDae dae(DaeDocumentText(kGeometry + kScene, "0.01"));
    const std::shared_ptr<TSkeleton> skeleton = dae.reader->BuildSkeleton("root");
    ASSERT_TRUE(skeleton);
    EXPECT_EQ(skeleton->GetName(), "j_root");
    struct Expected
    {
        const char* joint;
        const char* node;
        int parent;
    };
    // The id-less node and everything below it give no bones.
    const Expected expected[] = {{"j_root", "root", -1},
                                 {"j_child", "child", 0},
                                 {"j_gc1", "gc1", 1},
                                 {"NOT_A_BONE", "gc2", 1}};
    const auto& bones = skeleton->GetBones();
    ASSERT_EQ(bones.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(bones[i].GetJointName(), expected[i].joint) << i;
        EXPECT_EQ(bones[i].GetNodeName(), expected[i].node) << i;
        EXPECT_EQ(bones[i].GetParentIndex(), expected[i].parent) << i;
    }
    // The matrix's translation takes the unit; no matrix is the identity.
    EXPECT_FLOAT_EQ(bones[0].GetBindMatrix().m[1].w, 2.0f);
    EXPECT_EQ(bones[2].GetBindMatrix(), TMat4());
    // Built once per load; an unknown root gives none.
    EXPECT_EQ(dae.reader->BuildSkeleton("root"), skeleton);
    EXPECT_FALSE(dae.reader->BuildSkeleton("nowhere"));
}

TEST(DaeScene, SkeletonBonesTakeTheirNodesTransformElements)
{
    // In centimetres: a hip raised by 100 and turned a quarter about z, whose knee is moved 40
    // along its own x and doubled in size.
    TParsedDae dae(DaeDocumentText(
        "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"hip\" sid=\"j_hip\">"
        "<translate>0 100 0</translate><rotate>0 0 1 90</rotate>"
        "<node id=\"knee\" sid=\"j_knee\"><translate>40 0 0</translate><scale>2 2 2</scale>"
        "</node></node></visual_scene></library_visual_scenes>",
        "0.01"));
    const std::shared_ptr<TSkeleton> skeleton = dae.reader->BuildSkeleton("hip");
    ASSERT_TRUE(skeleton);
    const auto& bones = skeleton->GetBones();
    ASSERT_EQ(bones.size(), 2u);
    // Column form: the translation in the fourth column, x turned to y.
    test::ExpectNear(bones[0].GetBindMatrix(),
                     TMat4(0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1));
    test::ExpectNear(bones[1].GetBindMatrix(),
                     TMat4(2, 0, 0, 0.4f, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
    // The knee's origin sits 0.4 along the hip's turned x, which is the world's y.
    test::ExpectNear(bones[1].GetWorldMatrix() * TVec3(0, 0, 0), TVec3(0, 1.4f, 0));
}

TEST(DaeScene, RotationAxesOfAnyLengthTurnAlike)
{
    // An axis whose squared length overflows a float, or vanishes in one, is still a direction.
    const TMat4 quarterAboutX(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
    for (const char* axis : {"1 0 0", "1e20 0 0", "1e-30 0 0", "3e38 0 0"})
    {
        SCOPED_TRACE(axis);
        TParsedDae dae(DaeDocumentText(
            std::string("<library_visual_scenes><visual_scene id=\"vs\"><node id=\"hip\">"
                        "<rotate>") +
            axis + " 90</rotate></node></visual_scene></library_visual_scenes>"));
        const std::shared_ptr<TSkeleton> skeleton = dae.reader->BuildSkeleton("hip");
        ASSERT_TRUE(skeleton);
        test::ExpectNear(skeleton->GetBones()[0].GetBindMatrix(), quarterAboutX);
    }
}

TEST(DaeScene, TransformsThatAreNoFiniteNumbersAreRefused)
{
    // A bad transform on the hip: the load fails and says which node, and the hip stays where
    // its parent is, so the knee below it keeps its own place.
    const char* const transforms[] = {
        "<rotate>nan 0 0 90</rotate>",
        "<rotate>0 0 1 inf</rotate>",
        "<rotate>0 0 0 nan</rotate>",
        "<translate>1e39 0 0</translate>",
        "<translate>0 -inf 0</translate>",
        "<scale>1 nan 1</scale>",
        "<matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 inf</matrix>",
        "<scale>1e30 1 1</scale><scale>1e30 1 1</scale>",
    };
    for (const char* transform : transforms)
    {
        SCOPED_TRACE(transform);
        TLogCapture log;
        TParsedDae dae(DaeDocumentText(
            kGeometry + "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"hip\">" +
            transform +
            "<node id=\"knee\"><translate>0 1 0</translate><instance_geometry url=\"#g\"/>"
            "</node></node></visual_scene></library_visual_scenes>" +
            kSceneInstance));
        EXPECT_FALSE(dae.reader->Run());
        EXPECT_NE(log.Texts().find("ERROR: Collada node hip has a transform that is no finite "
                                   "number; it stays where its parent is."),
                  std::string::npos)
            << log.Texts();
        ASSERT_EQ(dae.reader->GetModels().size(), 1u);
        auto model = std::dynamic_pointer_cast<TSkinnedModel>(dae.reader->GetModels()[0]);
        ASSERT_TRUE(model && model->GetSkeleton());
        model->GetSkeleton()->UpdateWorldMatrices();
        const auto& bones = model->GetSkeleton()->GetBones();
        ASSERT_EQ(bones.size(), 2u);
        EXPECT_EQ(bones[0].GetBindMatrix(), TMat4());
        test::ExpectNear(bones[1].GetWorldMatrix() * TVec3(0, 0, 0), TVec3(0, 1, 0));
    }
}

TEST(DaeScene, NodesDeeperThanTheWalksAreLogged)
{
    // 300 nodes, each inside the one before: the walks stop below the 257th, and say so.
    TLogCapture log;
    TParsedDae dae(cvtools::DaeNestedNodes(300, 1));
    EXPECT_TRUE(dae.reader->Run());
    EXPECT_NE(log.Texts().find("ERROR: Collada File models/test: node n257 lies more than 256 "
                               "nodes deep; the nodes that deep are left out."),
              std::string::npos)
        << log.Texts();
    // The geometry hangs from the innermost node: nothing is left to draw.
    EXPECT_TRUE(dae.reader->GetEntriesByVisualScene().at("vs0").empty());
}

TEST(DaeScene, NoSceneInstanceGivesNoModel)
{
    TParsedDae dae(DaeDocumentText(kGeometry + kController + kMaterials + kScene));
    EXPECT_TRUE(dae.reader->Run());
    EXPECT_TRUE(dae.reader->GetModels().empty());
    EXPECT_EQ(dae.reader->GetEntriesByVisualScene().at("vs").size(), 3u);
    // A scene naming a visual scene that is not there gives no model either.
    TParsedDae lost(DaeDocumentText(kGeometry + kScene +
                                    "<scene><instance_visual_scene url=\"#gone\"/></scene>"));
    EXPECT_TRUE(lost.reader->Run());
    EXPECT_TRUE(lost.reader->GetModels().empty());
}

TEST(DaeScene, InstancedNodesStopAtCyclesAndAtALimit)
{
    // Each level instances the one below it twice: 2^24 triangles, far past what a scene may
    // instance.
    std::string doubling = "<node id=\"L0\"><instance_geometry url=\"#g\"/></node>";
    for (int level = 1; level <= 24; ++level)
    {
        const std::string below = "<instance_node url=\"#L" + std::to_string(level - 1) + "\"/>";
        doubling += "<node id=\"L" + std::to_string(level) + "\">" + below + below + "</node>";
    }
    // The visual scene "vs" of one node that instances a node of the library.
    const auto instancing = [](const std::string& library, const char* instanced)
    {
        return DaeDocumentText(kGeometry + "<library_nodes>" + library +
                               "</library_nodes><library_visual_scenes><visual_scene "
                               "id=\"vs\"><node id=\"holder\"><instance_node url=\"#" +
                               instanced + "\"/></node></visual_scene></library_visual_scenes>" +
                               kSceneInstance);
    };
    const char* const kSpent = "its scenes make more than";
    struct Case
    {
        const char* name;
        std::string document;
        size_t entries; // 0: the document's budget is spent; what is made stays within it
        const char* logged;
    };
    // The last rows multiply a geometry of several primitives, one mesh entry each wherever a
    // node places it, through instanced nodes, visual scenes, scene instances and plain nodes:
    // counted per visual scene, or without the plain placements or the models, they make
    // hundreds of thousands of items from some kilobytes.
    const Case cases[] = {
        {"instances itself",
         instancing("<node id=\"loop\"><instance_geometry url=\"#g\"/><instance_node "
                    "url=\"#loop\"/></node>",
                    "loop"),
         1, "node loop instances loop, which holds it"},
        {"two instance each other",
         instancing("<node id=\"a\"><instance_geometry url=\"#g\"/><instance_node url=\"#b\"/>"
                    "</node><node id=\"b\"><instance_geometry url=\"#g\"/><instance_node "
                    "url=\"#a\"/></node>",
                    "a"),
         2, "node b instances a, which holds it"},
        {"doubles at every level", instancing(doubling, "L24"), 0, kSpent},
        {"40 visual scenes instance a tree", cvtools::DaeScenesInstancingTree(40, 10, 4), 0,
         kSpent},
        {"150 scenes model a tree", cvtools::DaeModelsOfTree(150, 8, 4), 0, kSpent},
        {"plain nodes place a geometry in three models", cvtools::DaePlacedGeometry(200, 200, 3), 0,
         kSpent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TLogCapture log;
        TParsedDae dae(c.document);
        EXPECT_TRUE(dae.reader->Run());
        EXPECT_NE(log.Texts().find(c.logged), std::string::npos) << log.Texts();
        EXPECT_LE(ItemsMade(*dae.reader), dae.reader->GetItemBudget());
        if (!c.entries)
        {
            EXPECT_GT(ItemsMade(*dae.reader), 0);
            continue;
        }
        const size_t entries = dae.reader->GetEntriesByVisualScene().at("vs").size();
        EXPECT_EQ(entries, c.entries);
        ASSERT_EQ(dae.reader->GetModels().size(), 1u);
        auto model = std::dynamic_pointer_cast<TSkinnedModel>(dae.reader->GetModels()[0]);
        ASSERT_TRUE(model && model->GetSkeleton());
        EXPECT_EQ(model->GetMeshDataList().Size(), entries);
    }
}
