#pragma once

// One load of a COLLADA document: the passes over the parsed element tree that turn its
// libraries into the engine's meshes, skinned meshes, effects, skeletons, models and skeletal
// animations. The reader lives for one load; what it builds is taken over by the container
// that asked for it.
//
// Geometry is welded by index: a vertex is one distinct combination of the inputs' indices,
// read with a stride of the largest input offset plus one (inputs may share an offset); the
// strips or fans of one element become one triangle list, and lit vertices without a normal
// get one computed (TMeshImpl::GenerateNormals). A skin controller is built when a scene
// first instances it: each vertex keeps its four strongest influences, renormalised; the
// file's joint -1 is the bind shape (kBindShapeBone), whose share stays in place, and a vertex
// without influences stays wholly in place. A visual scene's node tree becomes a skeleton and each
// scene instance one skinned model: a node's translate, rotate, scale and matrix elements make its
// bone's bind matrix, and in a scene without a skin the whole tree (instanced nodes included) is
// the skeleton, each mesh hanging from its node's bone, so every part is drawn where its chain of
// nodes puts it. Materials become T3dEffects; keyed whole-matrix channels become one skeletal
// animation, whose rotations are read through the engine's own quaternion helpers, so that a
// COLLADA twin of a K3D figure skins exactly as the K3D one does.

#include "core/model3d/TAnimChannel.h"
#include "core/model3d/collada/TDaeSourceStore.h"
#include "core/platform/TMat4.h"
#include "core/platform/TString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TiXmlElement;

namespace TS50
{

class T3dEffect;
class TBone;
class TMesh;
class TModel;
class TSkeletalAnimation;
class TSkeleton;
class TTexture;

// One drawable piece of a geometry, controller or scene.
struct TDaeMeshEntry
{
    std::shared_ptr<TMesh> mesh;
    // The primitive's material symbol; the bound material's id once a scene binds it.
    TString material;
    // A node id; empty for static meshes.
    TString skeletonRoot;
    // The node that instantiates the mesh.
    TString nodeId;
    // The bone of the scene's node tree that the entry hangs from when its model has no skin:
    // the node's id, made unique where a node is met twice (an instanced node) or has none.
    TString boneName{};
};

// Filter, addressing and texture of a "sampler2D"; -1 is "not set", as for a sampler that a
// texture names but no "newparam" declared, and leaves the effect's own setting.
struct TDaeSampler
{
    std::shared_ptr<TTexture> texture;
    int filter = -1;
    int wrapS = -1;
    int wrapT = -1;
};

class TDaeReader
{
public:
    // Source position index to the vertex numbers of one mesh made from it.
    using TPositionRemap = std::map<int32_t, std::vector<int32_t>>;
    using TEntries = std::vector<TDaeMeshEntry>;

    // baseName: the container's file name without options, item part and extension; root: the
    // document's "COLLADA" element, which must outlive the reader; documentBytes: the size of
    // the document. Its scenes may make as many items as it has bytes, counted together: nodes
    // met through instances, mesh entries, skeleton bones, and models with the entries and bones
    // each model copies. The document's own nodes are not counted where they are walked (their
    // text pays for them), so what a load makes grows with the document, whatever its scenes
    // multiply.
    TDaeReader(const TString& baseName, const TiXmlElement* root, int64_t documentBytes);
    TDaeReader(const TDaeReader&) = delete;
    TDaeReader& operator=(const TDaeReader&) = delete;

    // Runs the passes in order (geometry, visual scenes, animations); the AND of their results.
    bool Run();

    // The geometry pass: one mesh per primitive element of each geometry's mesh.
    bool ReadGeometries();
    // The visual scene pass: skeleton roots, mesh entries and one model per scene instance.
    bool ReadVisualScenes();
    // The animation pass: one skeletal animation per animation library with a whole-matrix
    // channel.
    bool ReadAnimations();

    // Appends the controller's skin meshes, with the skeleton root set, to out; the controller
    // is built on its first request. False when no controller of that id builds a skin mesh.
    bool GetControllerEntries(const TString& controllerId, const TString& skeletonRoot,
                              TEntries* out);
    // The skeleton rooted at the node of that id, built once per load; empty when no node has
    // the id.
    std::shared_ptr<TSkeleton> BuildSkeleton(const TString& rootId);
    // The effect of a material id (or an effect id); empty when none. The first call of a load
    // reads the image, effect and material libraries.
    std::shared_ptr<T3dEffect> ResolveMaterial(const TString& material);

    bool IsOk() const { return mOk; }
    int64_t GetItemBudget() const { return mItemBudget; }
    float GetUnitScale() const { return mUnitScale; }
    const TString& GetTextureFolder() const { return mTextureFolder; }
    TDaeSourceStore& GetSources() { return mSources; }
    const std::vector<std::shared_ptr<TMesh>>& GetMeshes() const { return mMeshes; }
    const std::vector<std::shared_ptr<TModel>>& GetModels() const { return mModels; }
    const std::vector<std::shared_ptr<TSkeletalAnimation>>& GetAnimations() const
    {
        return mAnimations;
    }
    const std::map<TString, TEntries>& GetEntriesByGeometry() const { return mEntriesByGeometry; }
    const std::map<TString, TEntries>& GetEntriesByVisualScene() const
    {
        return mEntriesByVisualScene;
    }
    // The skeleton root found for each visual scene (empty for a scene without skins).
    const std::map<TString, TString>& GetSkeletonRoots() const { return mSkeletonRoots; }
    const std::map<TString, std::shared_ptr<TTexture>>& GetTexturesById() const
    {
        return mTexturesById;
    }
    // The vertices of a mesh made from each source position; empty for a mesh of another load.
    const TPositionRemap& GetPositionRemap(const TMesh* mesh) const;
    // The registration name each mesh was given (its own name, with "_" while taken).
    TString GetRegisteredName(const TMesh* mesh) const;

    // The folder images are looked for in: the base name's folder followed by "textures".
    static TString TextureFolderOf(const TString& baseName);

private:
    struct TInput
    {
        const TDaeAccessor* accessor = nullptr;
        int32_t offset = 0;
    };
    struct TPrimitive;
    struct TWelded;
    struct TNodeWalk;

    // Geometry pass.
    bool ReadMesh(const TString& geometryId, const TiXmlElement* mesh);
    // vertexInputs: those of the mesh's "vertices", which the primitive's VERTEX input brings.
    bool ReadPrimitive(const TString& geometryId, const TiXmlElement* element, int type,
                       const TPrimitive& vertexInputs);
    // The index list of the element, and the primitive type it is drawn as.
    std::vector<int32_t> ReadIndexList(const TiXmlElement* element, int64_t stride,
                                       int* type) const;
    // Null when welded, else what was wrong with the primitive.
    const char* Weld(const TPrimitive& primitive, const std::vector<int32_t>& indexList,
                     const TDaeAccessor* positions, TWelded* out) const;
    // The id, with "_" appended while the asset manager (or this load) has the name; the mesh
    // is registered under it.
    TString Register(const TString& id, const std::shared_ptr<TMesh>& mesh);

    // Skin pass (built on demand).
    bool BuildController(const TiXmlElement* controller, const TString& controllerId);
    bool BuildSkinMesh(const TiXmlElement* skin, const TString& controllerId,
                       const TDaeMeshEntry& wrapped);

    // False once the document would make more items than its budget; the items are then left
    // out, and so is everything asked for after them. The first refusal is logged.
    bool Spend(int64_t items);
    // Logs, once per load, that nodes lie deeper than the walks go.
    void LeaveOutDeepNode(const TiXmlElement* node);
    // The node's transform elements as its bone's bind matrix; a transform that is no finite
    // number is refused (logged, the load fails) and the node keeps its parent's place.
    TMat4 NodeTransform(const TiXmlElement* node);
    // The bone of every node from this one down, as long as the budget lasts; a node without
    // an id adds nothing, nor does anything below it.
    void AddBones(const TiXmlElement* node, int32_t parent, std::vector<TBone>* bones, int depth);

    // Visual scene pass.
    TString FindSkeletonRoot(const TiXmlElement* scene) const;
    // The entries of the node and of every node below it (instanced nodes included), and the
    // node's bone in the walk's node tree, as a child of the bone at parent (-1 for none).
    void CollectEntries(const TiXmlElement* node, int32_t parent, int depth, bool instanced,
                        TNodeWalk* walk);
    void AppendInstanceEntries(const TiXmlElement* instance, const TString& nodeId,
                               const TString& boneName, TNodeWalk* walk);
    void BuildModel(const TString& url);
    const TiXmlElement* FindNode(const TString& id) const;
    // The node an "instance_node" names, in the node libraries or a visual scene; null when
    // none has the id.
    const TiXmlElement* FindInstancedNode(const TString& id);

    bool ReadAnimation(const TiXmlElement* animation, std::vector<TAnimChannel>* channels,
                       float* duration);

    void ReadMaterialLibraries();
    void ReadImage(const TiXmlElement* image);
    bool ReadEffect(const TiXmlElement* effect);
    void ReadColors(const TiXmlElement* model, T3dEffect* effect);
    std::shared_ptr<TTexture>& TextureEntry(const TString& id);

    const TiXmlElement* mRoot;
    TString mBaseName;
    TString mTextureFolder;
    float mUnitScale = 1.0f;
    bool mOk = true;
    int64_t mItemBudget;
    int64_t mItemsSpent = 0;
    bool mBudgetSpent = false;
    bool mDeepNodeLogged = false;
    std::set<const TiXmlElement*> mRefusedTransforms;
    TDaeSourceStore mSources;

    std::vector<std::shared_ptr<TMesh>> mMeshes;
    std::vector<std::shared_ptr<TModel>> mModels;
    std::vector<std::shared_ptr<TSkeletalAnimation>> mAnimations;

    std::map<TString, TEntries> mEntriesByGeometry;
    std::map<TString, TEntries> mEntriesByController;
    std::map<TString, TEntries> mEntriesByVisualScene;
    std::map<TString, TString> mSkeletonRoots;
    std::map<const TMesh*, TPositionRemap> mPositionRemaps;
    std::map<TString, std::shared_ptr<TSkeleton>> mSkeletonsByRoot;
    // Per visual scene, its whole node tree as a skeleton: a model without a skin hangs each
    // mesh from the bone of the node that instances it.
    std::map<TString, std::shared_ptr<TSkeleton>> mNodeTrees;
    // Every node by id (the first of an id), gathered when an instance first names one.
    std::map<TString, const TiXmlElement*> mNodesById;
    bool mNodesIndexed = false;
    // Registration names given out in this load, and the name of each mesh.
    std::map<TString, bool> mNamesTaken;
    std::map<const TMesh*, TString> mRegisteredNames;

    std::map<TString, std::shared_ptr<TTexture>> mTexturesById;
    std::map<TString, std::shared_ptr<T3dEffect>> mEffectsById;
    std::map<TString, TDaeSampler> mSamplersBySid;
    bool mMaterialsLoaded = false;
};

} // namespace TS50
