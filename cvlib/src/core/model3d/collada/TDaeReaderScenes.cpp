// The visual scene pass: the skeleton root of each visual scene, the meshes its nodes
// instance with their bound materials, and one skinned model per scene instance.

#include "core/model3d/T3dEffect.h"
#include "core/model3d/TBone.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"

#include <tinyxml.h>

namespace TS50
{

namespace
{

// Node trees deeper than this are not walked further: a hostile document must not run the
// walks out of stack.
constexpr int kMaxNodeDepth = 256;

TString IdOf(const TiXmlElement* node)
{
    return TString(DaeAttribute(node, "id"));
}

// Calls visit for the node and every node below it, each node before its children.
template <class Visit> void ForEachNode(const TiXmlElement* node, Visit&& visit, int depth = 0)
{
    if (depth > kMaxNodeDepth)
        return;
    visit(node);
    for (const TiXmlElement* child = node->FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        ForEachNode(child, visit, depth + 1);
}

// What a post-order walk has seen below a node.
struct TAncestorWalk
{
    bool seenA = false;
    bool seenB = false;
    const TiXmlElement* common = nullptr;
};

void FindCommonAncestor(const TiXmlElement* node, const TString& a, const TString& b,
                        TAncestorWalk* walk, int depth = 0)
{
    if (depth > kMaxNodeDepth)
        return;
    const TString id = IdOf(node);
    walk->seenA = id == a;
    walk->seenB = id == b;
    for (const TiXmlElement* child = node->FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
    {
        TAncestorWalk below;
        FindCommonAncestor(child, a, b, &below, depth + 1);
        if (below.common)
        {
            walk->common = below.common;
            return;
        }
        walk->seenA = walk->seenA || below.seenA;
        walk->seenB = walk->seenB || below.seenB;
        if (walk->seenA && walk->seenB)
            break;
    }
    if (walk->seenA && walk->seenB)
        walk->common = node;
}

// The id of the deepest node whose subtree holds both ids; empty when no node does.
TString LowestCommonAncestor(const TiXmlElement* scene, const TString& a, const TString& b)
{
    if (a == b)
        return a;
    for (const TiXmlElement* node = scene->FirstChildElement("node"); node;
         node = node->NextSiblingElement("node"))
    {
        TAncestorWalk walk;
        FindCommonAncestor(node, a, b, &walk);
        if (walk.common)
            return IdOf(walk.common);
    }
    return TString();
}

// The bone of every node from this one down; a node without an id adds nothing, nor does
// anything below it.
void AddBones(const TiXmlElement* node, int32_t parent, float unitScale, std::vector<TBone>* bones,
              int depth = 0)
{
    const TString id = IdOf(node);
    if (id.IsEmpty() || depth > kMaxNodeDepth)
        return;
    const char* sid = DaeAttribute(node, "sid");
    const TiXmlElement* matrix = node->FirstChildElement("matrix");
    bones->emplace_back(TString(*sid ? sid : "NOT_A_BONE"), id, parent,
                        matrix ? DaeReadMatrix(DaeText(matrix), unitScale) : TMat4());
    const int32_t self = static_cast<int32_t>(bones->size()) - 1;
    for (const TiXmlElement* child = node->FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        AddBones(child, self, unitScale, bones, depth + 1);
}

} // namespace

bool TDaeReader::ReadVisualScenes()
{
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library;
         library = library->NextSiblingElement("library_visual_scenes"))
        for (const TiXmlElement* scene = library->FirstChildElement("visual_scene"); scene;
             scene = scene->NextSiblingElement("visual_scene"))
        {
            const TString id = IdOf(scene);
            const TString root = FindSkeletonRoot(scene);
            mSkeletonRoots[id] = root;
            TEntries& entries = mEntriesByVisualScene[id];
            for (const TiXmlElement* node = scene->FirstChildElement("node"); node;
                 node = node->NextSiblingElement("node"))
                CollectEntries(node, root, &entries);
        }

    for (const TiXmlElement* scene = mRoot->FirstChildElement("scene"); scene;
         scene = scene->NextSiblingElement("scene"))
        if (const TiXmlElement* instance = scene->FirstChildElement("instance_visual_scene"))
            BuildModel(DaeReference(DaeAttribute(instance, "url")));
    // The controllers and materials read on the way report into the load's flag themselves.
    return true;
}

TString TDaeReader::FindSkeletonRoot(const TiXmlElement* scene) const
{
    TString root;
    for (const TiXmlElement* top = scene->FirstChildElement("node"); top;
         top = top->NextSiblingElement("node"))
        ForEachNode(
            top,
            [&](const TiXmlElement* node)
            {
                for (const TiXmlElement* instance = node->FirstChildElement("instance_controller");
                     instance; instance = instance->NextSiblingElement("instance_controller"))
                    for (const TiXmlElement* skeleton = instance->FirstChildElement("skeleton");
                         skeleton; skeleton = skeleton->NextSiblingElement("skeleton"))
                    {
                        const TString id = DaeReference(DaeText(skeleton));
                        if (root.IsEmpty())
                            root = id;
                        else if (TString common = LowestCommonAncestor(scene, root, id);
                                 common.IsNotEmpty())
                            root = common;
                    }
            });
    return root;
}

void TDaeReader::CollectEntries(const TiXmlElement* top, const TString& skeletonRoot, TEntries* out)
{
    ForEachNode(
        top,
        [&](const TiXmlElement* node)
        {
            const TString nodeId = IdOf(node);
            for (const TiXmlElement* instance = node->FirstChildElement(); instance;
                 instance = instance->NextSiblingElement())
            {
                const std::string kind = instance->Value();
                const bool controller = kind == "instance_controller";
                if (!controller && kind != "instance_geometry")
                    continue;
                const size_t first = out->size();
                const TString url = DaeReference(DaeAttribute(instance, "url"));
                if (controller && skeletonRoot.IsNotEmpty())
                    GetControllerEntries(url, skeletonRoot, out);
                else if (const auto geometry = mEntriesByGeometry.find(url);
                         geometry != mEntriesByGeometry.end())
                    out->insert(out->end(), geometry->second.begin(), geometry->second.end());

                const TiXmlElement* bind = instance->FirstChildElement("bind_material");
                const TiXmlElement* technique =
                    bind ? bind->FirstChildElement("technique_common") : nullptr;
                for (size_t i = first; i < out->size(); ++i)
                {
                    TDaeMeshEntry& entry = (*out)[i];
                    entry.nodeId = nodeId;
                    for (const TiXmlElement* material =
                             technique ? technique->FirstChildElement("instance_material")
                                       : nullptr;
                         material; material = material->NextSiblingElement("instance_material"))
                        if (TString(DaeAttribute(material, "symbol")) == entry.material)
                        {
                            entry.material = DaeReference(DaeAttribute(material, "target"));
                            break;
                        }
                }
            }
        });
}

void TDaeReader::BuildModel(const TString& url)
{
    const auto scene = mEntriesByVisualScene.find(url);
    if (scene == mEntriesByVisualScene.end() || scene->second.empty())
        return;
    // One skeleton per model: entries skinned to another root are left out.
    TModel::TMeshDataList entries;
    TString skeletonRoot;
    for (const TDaeMeshEntry& entry : scene->second)
    {
        if (!entry.mesh)
            continue;
        if (skeletonRoot.IsNotEmpty() && entry.skeletonRoot.IsNotEmpty() &&
            !(entry.skeletonRoot == skeletonRoot))
            continue;
        if (entry.skeletonRoot.IsNotEmpty())
            skeletonRoot = entry.skeletonRoot;
        TModel::TModelMeshData data(entry.mesh);
        data.boneName = entry.nodeId;
        data.effect = ResolveMaterial(entry.material);
        entries.PushBack(data);
    }
    const std::shared_ptr<TSkeleton> skeleton =
        skeletonRoot.IsEmpty() ? nullptr : BuildSkeleton(skeletonRoot);
    mModels.push_back(std::make_shared<TSkinnedModel>(url, skeleton, entries, TMat4()));
}

const TiXmlElement* TDaeReader::FindNode(const TString& id) const
{
    const TiXmlElement* found = nullptr;
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes");
         library && !found; library = library->NextSiblingElement("library_visual_scenes"))
        for (const TiXmlElement* scene = library->FirstChildElement("visual_scene");
             scene && !found; scene = scene->NextSiblingElement("visual_scene"))
            for (const TiXmlElement* top = scene->FirstChildElement("node"); top && !found;
                 top = top->NextSiblingElement("node"))
                ForEachNode(top,
                            [&](const TiXmlElement* node)
                            {
                                if (!found && IdOf(node) == id)
                                    found = node;
                            });
    return found;
}

std::shared_ptr<TSkeleton> TDaeReader::BuildSkeleton(const TString& rootId)
{
    if (const auto built = mSkeletonsByRoot.find(rootId); built != mSkeletonsByRoot.end())
        return built->second;
    const TiXmlElement* root = FindNode(rootId);
    if (!root)
        return nullptr;
    std::vector<TBone> bones;
    AddBones(root, -1, mUnitScale, &bones);
    if (bones.empty())
        return nullptr;
    auto skeleton = std::make_shared<TSkeleton>(bones.front().GetJointName(), bones);
    mSkeletonsByRoot[rootId] = skeleton;
    return skeleton;
}

} // namespace TS50
