#pragma once

// One load of a COLLADA document: the passes over the parsed element tree that turn its
// libraries into meshes and effects. The reader lives for one load; what it builds is taken
// over by the container that asked for it.

#include "core/model3d/TAnimChannel.h"
#include "core/model3d/collada/TDaeEffect.h"
#include "core/model3d/collada/TDaePrimitiveMesh.h"
#include "core/model3d/collada/TDaeSourceStore.h"
#include "core/platform/TString.h"

#include <map>
#include <memory>
#include <vector>

class TiXmlElement;

namespace TS50
{

class TSkeletalAnimation;
class TTexture;

// One drawable piece of a geometry, controller or scene.
struct TDaeMeshEntry
{
    std::shared_ptr<TDaePrimitiveMesh> mesh;
    // The primitive's material symbol; the bound material's id once a scene binds it.
    TString material;
    // A node id; empty for static meshes.
    TString skeletonRoot;
    // The node that instantiates the mesh.
    TString nodeId;
};

class TDaeReader
{
public:
    // baseName: the container's file name without options, item part and extension; root: the
    // document's "COLLADA" element, which must outlive the reader.
    TDaeReader(const TString& baseName, const TiXmlElement* root);
    TDaeReader(const TDaeReader&) = delete;
    TDaeReader& operator=(const TDaeReader&) = delete;

    // Runs the passes in order; the AND of their results.
    bool Run();

    // The geometry pass: one mesh per primitive element of each geometry's mesh.
    bool ReadGeometries();
    // The effect of a material id (or an effect id); empty when none. The first call of a load
    // reads the image, effect and material libraries.
    std::shared_ptr<TDaeEffect> ResolveMaterial(const TString& material);
    // The animation pass: one skeletal animation per animation library with a whole-matrix
    // channel.
    bool ReadAnimations();

    bool IsOk() const { return mOk; }
    float GetUnitScale() const { return mUnitScale; }
    const TString& GetTextureFolder() const { return mTextureFolder; }
    const std::vector<std::shared_ptr<TSkeletalAnimation>>& GetAnimations() const
    {
        return mAnimations;
    }
    TDaeSourceStore& GetSources() { return mSources; }
    const std::vector<std::shared_ptr<TDaePrimitiveMesh>>& GetMeshes() const { return mMeshes; }
    // Entries of every geometry by its id.
    const std::map<TString, std::vector<TDaeMeshEntry>>& GetEntriesByGeometry() const
    {
        return mEntriesByGeometry;
    }
    const std::map<TString, std::shared_ptr<TTexture>>& GetTexturesById() const
    {
        return mTexturesById;
    }

    // The folder images are looked for in: the base name's folder followed by "textures".
    static TString TextureFolderOf(const TString& baseName);

private:
    struct TInput
    {
        const TDaeAccessor* accessor = nullptr;
        int32_t offset = 0;
    };
    struct TPrimitive;

    void ReadMesh(const TString& geometryId, const TiXmlElement* mesh);
    bool ReadPrimitive(const TString& geometryId, const TiXmlElement* element, int type,
                       const TDaeAccessor* positions);
    // Null when welded, else what was wrong with the primitive.
    const char* Weld(const TPrimitive& primitive, const std::vector<int32_t>& indexList,
                     const TDaeAccessor* positions, TDaePrimitiveMesh* mesh) const;
    TString RegistrationName(const TString& id);

    bool ReadAnimation(const TiXmlElement* animation, std::vector<TAnimChannel>* channels,
                       float* duration);

    void ReadMaterialLibraries();
    void ReadImage(const TiXmlElement* image);
    bool ReadEffect(const TiXmlElement* effect);
    void ReadColors(const TiXmlElement* model, TDaeEffect* effect);
    std::shared_ptr<TTexture>& TextureEntry(const TString& id);

    const TiXmlElement* mRoot;
    TString mBaseName;
    TString mTextureFolder;
    float mUnitScale = 1.0f;
    bool mOk = true;
    TDaeSourceStore mSources;

    std::vector<std::shared_ptr<TDaePrimitiveMesh>> mMeshes;
    std::map<TString, std::vector<TDaeMeshEntry>> mEntriesByGeometry;
    // Registration names given out in this load.
    std::map<TString, bool> mNamesTaken;

    std::vector<std::shared_ptr<TSkeletalAnimation>> mAnimations;

    std::map<TString, std::shared_ptr<TTexture>> mTexturesById;
    std::map<TString, std::shared_ptr<TDaeEffect>> mEffectsById;
    std::map<TString, TDaeSampler> mSamplersBySid;
    bool mMaterialsLoaded = false;
};

} // namespace TS50
