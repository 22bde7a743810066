// The visual scene pass: the skeleton root of each visual scene, the meshes its nodes
// instance with their bound materials, the scene's node tree as a skeleton, and one skinned
// model per scene instance.

#include "core/model3d/T3dEffect.h"
#include "core/model3d/TBone.h"
#include "core/model3d/TSkeleton.h"
#include "core/model3d/TSkinnedModel.h"
#include "core/model3d/collada/DaeText.h"
#include "core/model3d/collada/TDaeReader.h"
#include "core/platform/Log.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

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

// Calls visit for every node of every visual scene of the document, as ForEachNode does.
template <class Visit> void ForEachSceneNode(const TiXmlElement* root, Visit&& visit)
{
    for (const TiXmlElement* library = root->FirstChildElement("library_visual_scenes"); library;
         library = library->NextSiblingElement("library_visual_scenes"))
        for (const TiXmlElement* scene = library->FirstChildElement("visual_scene"); scene;
             scene = scene->NextSiblingElement("visual_scene"))
            for (const TiXmlElement* top = scene->FirstChildElement("node"); top;
                 top = top->NextSiblingElement("node"))
                ForEachNode(top, visit);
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

// Up to count numbers of the element's text; missing ones read as 0.
std::vector<float> ReadNumbers(const TiXmlElement* element, int32_t count, float scale)
{
    std::vector<float> values = DaeReadFloats(DaeText(element), count, scale);
    values.resize(static_cast<size_t>(count), 0.0f);
    return values;
}

bool AllFinite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool IsFinite(const TMat4& m)
{
    return std::all_of(std::begin(m.m), std::end(m.m),
                       [](const TVec4& row)
                       {
                           return std::isfinite(row.x) && std::isfinite(row.y) &&
                                  std::isfinite(row.z) && std::isfinite(row.w);
                       });
}

// The turn by degrees about an axis, in column form; an axis of length 0 turns nothing. The axis
// is measured in double, where the square of any float neither overflows nor vanishes, so an
// axis of 1e20 or of 1e-30 is a direction like any other.
TMat4 AxisRotation(double x, double y, double z, double degrees)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        return TMat4();
    x /= length;
    y /= length;
    z /= length;
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    const auto f = [](double value) { return static_cast<float>(value); };
    return TMat4(f(t * x * x + c), f(t * x * y - s * z), f(t * x * z + s * y), 0.0f, //
                 f(t * x * y + s * z), f(t * y * y + c), f(t * y * z - s * x), 0.0f, //
                 f(t * x * z - s * y), f(t * y * z + s * x), f(t * z * z + c), 0.0f, //
                 0.0f, 0.0f, 0.0f, 1.0f);
}

bool IsTransform(const std::string& kind)
{
    return kind == "matrix" || kind == "translate" || kind == "rotate" || kind == "scale";
}

// A transform element of that kind as a matrix in column form; false when it holds a number
// that is not finite as a float (nan, inf, 1e39).
bool ReadTransformStep(const TiXmlElement* element, const std::string& kind, float unitScale,
                       TMat4* step)
{
    if (kind == "matrix")
    {
        *step = DaeReadMatrix(DaeText(element), unitScale);
        return IsFinite(*step);
    }
    std::vector<float> v;
    if (kind == "translate")
    {
        v = ReadNumbers(element, 3, unitScale);
        step->m[0].w = v[0];
        step->m[1].w = v[1];
        step->m[2].w = v[2];
    }
    else if (kind == "rotate")
    {
        v = ReadNumbers(element, 4, 1.0f);
        *step = AxisRotation(v[0], v[1], v[2], v[3]);
    }
    else
    {
        v = ReadNumbers(element, 3, 1.0f);
        step->m[0].x = v[0];
        step->m[1].y = v[1];
        step->m[2].z = v[2];
    }
    return AllFinite(v);
}

// The node's place in its parent: its translate, rotate, scale and matrix elements multiplied
// in document order, in the column form of bone matrices, so that the last element moves a
// point first. Translations take the unit scale. False when a number, or the product, is not
// finite.
bool ReadNodeTransform(const TiXmlElement* node, float unitScale, TMat4* local)
{
    *local = TMat4();
    for (const TiXmlElement* element = node->FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::string kind = element->Value();
        if (!IsTransform(kind))
            continue;
        TMat4 step;
        if (!ReadTransformStep(element, kind, unitScale, &step))
            return false;
        *local = *local * step;
    }
    return IsFinite(*local);
}

TString JointNameOf(const TiXmlElement* node)
{
    const char* sid = DaeAttribute(node, "sid");
    return TString(*sid ? sid : "NOT_A_BONE");
}

// How a log line names a node: by its id, else by its name.
TString NodeLabel(const TiXmlElement* node)
{
    const char* id = DaeAttribute(node, "id");
    const char* name = DaeAttribute(node, "name");
    return TString(*id ? id : *name ? name : "(no id)");
}

} // namespace

// One walk over the node tree of a visual scene: the entries its nodes instance and one bone
// per node met, every parent before its children.
struct TDaeReader::TNodeWalk
{
    TString sceneId;
    TString skeletonRoot;
    TEntries* entries = nullptr;
    std::vector<TBone> bones;
    // The bone names given, and per name met again the last number tried after it.
    std::set<TString> names;
    std::map<TString, int> lastNumber;
    // The nodes being walked, outermost first: instancing one of them again would never end.
    std::vector<const TiXmlElement*> chain;

    // The node's id, or one made unique by a number when the id is taken or empty: a node met
    // twice is two bones, and each mesh entry must find its own.
    TString BoneName(const TString& id)
    {
        if (id.IsNotEmpty() && names.insert(id).second)
            return id;
        const TString base = id.IsEmpty() ? TString("node") : id;
        int& number = lastNumber[base];
        for (;;)
        {
            const TString name = TString::Format("%s#%d", base.CStr(), ++number);
            if (names.insert(name).second)
                return name;
        }
    }
};

bool TDaeReader::ReadVisualScenes()
{
    for (const TiXmlElement* library = mRoot->FirstChildElement("library_visual_scenes"); library;
         library = library->NextSiblingElement("library_visual_scenes"))
        for (const TiXmlElement* scene = library->FirstChildElement("visual_scene"); scene;
             scene = scene->NextSiblingElement("visual_scene"))
        {
            TNodeWalk walk;
            walk.sceneId = IdOf(scene);
            walk.skeletonRoot = FindSkeletonRoot(scene);
            mSkeletonRoots[walk.sceneId] = walk.skeletonRoot;
            walk.entries = &mEntriesByVisualScene[walk.sceneId];
            for (const TiXmlElement* node = scene->FirstChildElement("node"); node;
                 node = node->NextSiblingElement("node"))
                CollectEntries(node, -1, 0, false, &walk);
            if (!walk.bones.empty())
                mNodeTrees[walk.sceneId] =
                    std::make_shared<TSkeleton>(walk.bones.front().GetJointName(), walk.bones);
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

void TDaeReader::CollectEntries(const TiXmlElement* node, int32_t parent, int depth, bool instanced,
                                TNodeWalk* walk)
{
    if (depth > kMaxNodeDepth)
    {
        LeaveOutDeepNode(node);
        return;
    }
    // A node met through an instance is what a document multiplies; its own nodes it pays for
    // with their text.
    if (instanced && !Spend(1))
        return;
    const TString nodeId = IdOf(node);
    const TString boneName = walk->BoneName(nodeId);
    walk->bones.emplace_back(JointNameOf(node), boneName, parent, NodeTransform(node));
    const int32_t bone = static_cast<int32_t>(walk->bones.size()) - 1;

    for (const TiXmlElement* instance = node->FirstChildElement(); instance;
         instance = instance->NextSiblingElement())
    {
        const std::string kind = instance->Value();
        if (kind == "instance_controller" || kind == "instance_geometry")
            AppendInstanceEntries(instance, nodeId, boneName, walk);
    }

    walk->chain.push_back(node);
    for (const TiXmlElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        const std::string kind = child->Value();
        if (kind == "node")
            CollectEntries(child, bone, depth + 1, instanced, walk);
        else if (kind == "instance_node")
        {
            // An unknown url adds nothing, as an unknown geometry does.
            const TString url = DaeReference(DaeAttribute(child, "url"));
            const TiXmlElement* target = FindInstancedNode(url);
            if (!target)
                continue;
            if (std::find(walk->chain.begin(), walk->chain.end(), target) != walk->chain.end())
            {
                DebugLog(TString::Format("ERROR: Collada File %s: node %s instances %s, which "
                                         "holds it; that instance is left out.",
                                         mBaseName.CStr(), nodeId.CStr(), url.CStr()));
                continue;
            }
            CollectEntries(target, bone, depth + 1, true, walk);
        }
    }
    walk->chain.pop_back();
}

void TDaeReader::AppendInstanceEntries(const TiXmlElement* instance, const TString& nodeId,
                                       const TString& boneName, TNodeWalk* walk)
{
    TEntries* out = walk->entries;
    const size_t first = out->size();
    const TString url = DaeReference(DaeAttribute(instance, "url"));
    if (std::string(instance->Value()) == "instance_controller" && walk->skeletonRoot.IsNotEmpty())
        GetControllerEntries(url, walk->skeletonRoot, out);
    else if (const auto geometry = mEntriesByGeometry.find(url);
             geometry != mEntriesByGeometry.end())
        out->insert(out->end(), geometry->second.begin(), geometry->second.end());
    if (!Spend(static_cast<int64_t>(out->size() - first)))
    {
        out->resize(first);
        return;
    }

    const TiXmlElement* bind = instance->FirstChildElement("bind_material");
    const TiXmlElement* technique = bind ? bind->FirstChildElement("technique_common") : nullptr;
    for (size_t i = first; i < out->size(); ++i)
    {
        TDaeMeshEntry& entry = (*out)[i];
        entry.nodeId = nodeId;
        entry.boneName = boneName;
        for (const TiXmlElement* material =
                 technique ? technique->FirstChildElement("instance_material") : nullptr;
             material; material = material->NextSiblingElement("instance_material"))
            if (TString(DaeAttribute(material, "symbol")) == entry.material)
            {
                entry.material = DaeReference(DaeAttribute(material, "target"));
                break;
            }
    }
}

void TDaeReader::BuildModel(const TString& url)
{
    const auto scene = mEntriesByVisualScene.find(url);
    if (mBudgetSpent || scene == mEntriesByVisualScene.end() || scene->second.empty())
        return;
    // One skeleton per model, the first skin's: entries skinned to another root are left out.
    TString skeletonRoot;
    for (const TDaeMeshEntry& entry : scene->second)
        if (entry.mesh && entry.skeletonRoot.IsNotEmpty())
        {
            skeletonRoot = entry.skeletonRoot;
            break;
        }
    const auto belongs = [&skeletonRoot](const TDaeMeshEntry& entry)
    { return entry.mesh && (entry.skeletonRoot.IsEmpty() || entry.skeletonRoot == skeletonRoot); };
    std::shared_ptr<TSkeleton> skeleton;
    if (skeletonRoot.IsNotEmpty())
        skeleton = BuildSkeleton(skeletonRoot);
    else if (const auto tree = mNodeTrees.find(url); tree != mNodeTrees.end())
        skeleton = tree->second;
    // Every scene instance is a model of its own, with its own copy of the entries and bones.
    const auto count = std::count_if(scene->second.begin(), scene->second.end(), belongs);
    const auto bones = skeleton ? static_cast<int64_t>(skeleton->GetBones().size()) : 0;
    if (!Spend(1 + count + bones))
        return;
    TModel::TMeshDataList entries;
    for (const TDaeMeshEntry& entry : scene->second)
    {
        if (!belongs(entry))
            continue;
        TModel::TModelMeshData data(entry.mesh);
        // Without a skin the whole node tree is the skeleton, whose bones carry unique names.
        data.boneName = skeletonRoot.IsEmpty() ? entry.boneName : entry.nodeId;
        data.effect = ResolveMaterial(entry.material);
        entries.PushBack(data);
    }
    mModels.push_back(std::make_shared<TSkinnedModel>(url, skeleton, entries, TMat4()));
}

const TiXmlElement* TDaeReader::FindNode(const TString& id) const
{
    const TiXmlElement* found = nullptr;
    ForEachSceneNode(mRoot,
                     [&](const TiXmlElement* node)
                     {
                         if (!found && IdOf(node) == id)
                             found = node;
                     });
    return found;
}

const TiXmlElement* TDaeReader::FindInstancedNode(const TString& id)
{
    if (!mNodesIndexed)
    {
        mNodesIndexed = true;
        const auto index = [this](const TiXmlElement* node)
        { mNodesById.emplace(IdOf(node), node); };
        for (const TiXmlElement* library = mRoot->FirstChildElement("library_nodes"); library;
             library = library->NextSiblingElement("library_nodes"))
            for (const TiXmlElement* top = library->FirstChildElement("node"); top;
                 top = top->NextSiblingElement("node"))
                ForEachNode(top, index);
        ForEachSceneNode(mRoot, index);
        mNodesById.erase(TString());
    }
    const auto found = mNodesById.find(id);
    return found == mNodesById.end() ? nullptr : found->second;
}

std::shared_ptr<TSkeleton> TDaeReader::BuildSkeleton(const TString& rootId)
{
    if (const auto built = mSkeletonsByRoot.find(rootId); built != mSkeletonsByRoot.end())
        return built->second;
    // A root that gives no skeleton is kept too: every scene instance naming it would walk the
    // whole document again.
    std::shared_ptr<TSkeleton>& skeleton = mSkeletonsByRoot[rootId];
    std::vector<TBone> bones;
    if (const TiXmlElement* root = FindNode(rootId))
        AddBones(root, -1, &bones, 0);
    if (!bones.empty())
        skeleton = std::make_shared<TSkeleton>(bones.front().GetJointName(), bones);
    return skeleton;
}

void TDaeReader::AddBones(const TiXmlElement* node, int32_t parent, std::vector<TBone>* bones,
                          int depth)
{
    const TString id = IdOf(node);
    if (id.IsEmpty())
        return;
    if (depth > kMaxNodeDepth)
    {
        LeaveOutDeepNode(node);
        return;
    }
    // Skeletons rooted at nested nodes share their bones' nodes: each one is counted.
    if (!Spend(1))
        return;
    bones->emplace_back(JointNameOf(node), id, parent, NodeTransform(node));
    const int32_t self = static_cast<int32_t>(bones->size()) - 1;
    for (const TiXmlElement* child = node->FirstChildElement("node"); child;
         child = child->NextSiblingElement("node"))
        AddBones(child, self, bones, depth + 1);
}

TMat4 TDaeReader::NodeTransform(const TiXmlElement* node)
{
    TMat4 local;
    if (ReadNodeTransform(node, mUnitScale, &local))
        return local;
    // A bone of numbers that are none would take its whole subtree with it: the node stays
    // where its parent is, and the load fails as it does for a damaged source.
    if (mRefusedTransforms.insert(node).second)
        DebugLog(TString::Format("ERROR: Collada node %s has a transform that is no finite "
                                 "number; it stays where its parent is.",
                                 NodeLabel(node).CStr()));
    mOk = false;
    return TMat4();
}

void TDaeReader::LeaveOutDeepNode(const TiXmlElement* node)
{
    if (mDeepNodeLogged)
        return;
    mDeepNodeLogged = true;
    DebugLog(TString::Format("ERROR: Collada File %s: node %s lies more than %d nodes deep; the "
                             "nodes that deep are left out.",
                             mBaseName.CStr(), NodeLabel(node).CStr(), kMaxNodeDepth));
}

} // namespace TS50
