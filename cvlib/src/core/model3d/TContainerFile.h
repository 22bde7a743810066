#pragma once

// A model container: the asset that stands for one 3D file and holds the cameras, meshes,
// models and animations read from it, found by name. TContainerFile is what the engine hands
// around; TContainerFileImpl keeps the lists and the file readers build on it. Containers are
// cached by the asset manager like any asset; their objects are assets of their own, registered
// as the container's items ("<base name><<object name>>").

#include "core/files/TAsset.h"
#include "core/platform/TCvLinkList.h"
#include "core/platform/TString.h"

#include <memory>

namespace TS50
{

class TAnimation;
class TCamera;
class TMesh;
class TModel;

class TContainerFile : public TAsset
{
public:
    using TCameraList = TCvLinkList<std::shared_ptr<TCamera>>;
    using TMeshList = TCvLinkList<std::shared_ptr<TMesh>>;
    using TModelList = TCvLinkList<std::shared_ptr<TModel>>;
    using TAnimationList = TCvLinkList<std::shared_ptr<TAnimation>>;

    static TClassId ClassId();

    // The cached container of that name (loaded now when asked and not loaded yet), else a
    // new one by the name's text: ".k3d" anywhere makes a K3D container, else ".dae" a COLLADA
    // one; a name with neither goes through the asset manager. A new container
    // is registered under the name and loaded on the loader thread, or now with loadNow.
    // Empty when nothing that is a container comes of the name.
    static std::shared_ptr<TContainerFile> Get(const TString& name, bool loadNow);

    const char* GetClassName() const override { return "TContainerFile"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // The name the container was asked for.
    virtual TString GetFileName() const = 0;
    // Each list, after loading the container now when it is not loaded yet (a failed
    // container is not loaded again). Callers read the lists once the load has ended.
    virtual TCameraList& GetCameras() = 0;
    virtual TMeshList& GetMeshes() = 0;
    virtual TModelList& GetModels() = 0;
    virtual TAnimationList& GetAnimations() = 0;
    // The first object of that exact name (case included) in its list; empty when none.
    virtual std::shared_ptr<TCamera> FindCamera(const TString& name);
    virtual std::shared_ptr<TMesh> FindMesh(const TString& name);
    virtual std::shared_ptr<TModel> FindModel(const TString& name);
    virtual std::shared_ptr<TAnimation> FindAnimation(const TString& name);
    // A camera, else a mesh, else a model, else an animation of that name.
    virtual std::shared_ptr<TAsset> FindItem(const TString& name);
};

// The container an asset is, or empty when it is none.
std::shared_ptr<TContainerFile> AsContainerFile(const std::shared_ptr<TAsset>& asset);

// The asset kinds "k3d" and "dae": the asset manager makes their files through
// TContainerFile::Get and answers a name with an item part ("scene.k3d<camera1>") with the
// container's item of that name.
void RegisterContainerAssetKinds();

} // namespace TS50
