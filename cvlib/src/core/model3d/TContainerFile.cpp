/*
 * Finds model containers by name and the objects inside them. Get first looks in the asset
 * manager's cache. Otherwise it builds a K3D or COLLADA container from the name's text, or asks
 * the asset manager, and Adopt registers and queues or loads what was built.
 * RegisterContainerAssetKinds hooks both extensions into the asset manager: containers are made
 * through Get, and an item part of a name is answered through FindContainerItem, which strips the
 * angle brackets before searching. The Find methods search linearly and may load the container on
 * the caller's thread first.
 */
#include "core/model3d/TContainerFile.h"

#include "core/files/TAssetManager.h"
#include "core/model3d/T3dAnimation.h"
#include "core/model3d/TCamera.h"
#include "core/model3d/TK3dFile.h"
#include "core/model3d/TMesh.h"
#include "core/model3d/TModel.h"
#include "core/model3d/collada/TDaeFile.h"

namespace TS50
{

namespace
{

// The first object of the list whose name equals the name exactly.
template <class T>
std::shared_ptr<T> FindByName(TCvList<std::shared_ptr<T>>& list, const TString& name)
{
    // Linear search in list order, so the earliest of several objects with the same name wins.
    for (const std::shared_ptr<T>& object : list)
        if (object->GetName() == name)
            return object;
    return nullptr;
}

// A container made here: registered under its full name only, then queued or loaded now.
std::shared_ptr<TContainerFile> Adopt(const std::shared_ptr<TContainerFile>& container,
                                      const TString& name, bool loadNow)
{
    // A null container passes through as empty.
    if (!container)
        return nullptr;
    // Without an asset manager the container still loads; it is just not registered.
    if (TAssetManager* assets = TAssetManager::Instance())
        assets->RegisterAsset(name, container, false);
    // With loadNow false the container is only queued. With loadNow true it loads on this thread,
    // but only when it has not been loaded yet.
    if (!loadNow)
        container->RequestLoad(false);
    else if (container->GetLoadState() == TAsset::kNotLoaded)
        container->LoadNow();
    return container;
}

std::shared_ptr<TAsset> MakeContainerAsset(const TString& name)
{
    // loadNow is false, so the asset manager's own make call never blocks on a load.
    return TContainerFile::Get(name, false);
}

// The item part comes as the asset manager cut it from the name: "<camera1>".
std::shared_ptr<TAsset> FindContainerItem(const std::shared_ptr<TAsset>& asset, const TString& item)
{
    std::shared_ptr<TContainerFile> container = AsContainerFile(asset);
    if (!container)
        return nullptr;
    // Strips at most one leading '<' and one trailing '>', so "<camera1>" becomes "camera1". A
    // bare name passes unchanged, and an empty one stays empty.
    TString name = item;
    if (name.IsNotEmpty() && name.CharAt(0) == '<')
        name = name.Substring(1);
    if (name.IsNotEmpty() && name.CharAt(-1) == '>')
        name = name.Substring(0, name.Length() - 1);
    return container->FindItem(name);
}

} // namespace

void RegisterContainerAssetKinds()
{
    // Both extensions share the same two callbacks.
    for (const char* extension : {"k3d", "dae"})
        TAssetManager::RegisterAssetKind(extension, MakeContainerAsset, FindContainerItem);
}

TClassId TContainerFile::ClassId()
{
    return reinterpret_cast<TClassId>(&TContainerFile::ClassId);
}

std::shared_ptr<TContainerFile> AsContainerFile(const std::shared_ptr<TAsset>& asset)
{
    // IsKindOf lets every subclass count, so TK3dFile and TDaeFile are accepted as well.
    if (!asset || !asset->IsKindOf(TContainerFile::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TContainerFile>(asset);
}

std::shared_ptr<TContainerFile> TContainerFile::Get(const TString& name, bool loadNow)
{
    TAssetManager* assets = TAssetManager::Instance();
    // Another kind of asset under the name is no container: it counts as none found.
    if (std::shared_ptr<TContainerFile> cached =
            AsContainerFile(assets ? assets->FindAsset(name) : nullptr))
    {
        // A cached container that is loading or has failed is returned as it is; only one that has
        // never been loaded is loaded here.
        if (loadNow && cached->GetLoadState() == kNotLoaded)
            cached->LoadNow();
        return cached;
    }
    // The ending may sit anywhere in the name, and ".k3d" is checked first. "scene.k3d<camera1>"
    // makes a K3D container named by the whole text.
    if (name.Find(".k3d", 0) >= 0)
        return Adopt(std::make_shared<TK3dFile>(name), name, loadNow);
    if (name.Find(".dae", 0) >= 0)
        return Adopt(std::make_shared<TDaeFile>(name), name, loadNow);
    // With no asset manager and neither ending, nothing can make the container.
    if (!assets)
        return nullptr;
    // The asset manager made (and queued or loaded) it through its own kind's Get.
    std::shared_ptr<TContainerFile> found =
        AsContainerFile(assets->LoadAsset(name, loadNow, false));
    // Registered again under the requested name, so the next Get finds it in the cache.
    if (found)
        assets->RegisterAsset(name, found, false);
    return found;
}

std::shared_ptr<TCamera> TContainerFile::FindCamera(const TString& name)
{
    return FindByName(GetCameras(), name);
}

std::shared_ptr<TMesh> TContainerFile::FindMesh(const TString& name)
{
    return FindByName(GetMeshes(), name);
}

std::shared_ptr<TModel> TContainerFile::FindModel(const TString& name)
{
    return FindByName(GetModels(), name);
}

std::shared_ptr<TAnimation> TContainerFile::FindAnimation(const TString& name)
{
    return FindByName(GetAnimations(), name);
}

std::shared_ptr<TAsset> TContainerFile::FindItem(const TString& name)
{
    // Each Find call may load the container now. A mesh and a model with the same name return the
    // mesh, because the order is camera, mesh, model, animation.
    if (std::shared_ptr<TAsset> camera = FindCamera(name))
        return camera;
    if (std::shared_ptr<TAsset> mesh = FindMesh(name))
        return mesh;
    if (std::shared_ptr<TAsset> model = FindModel(name))
        return model;
    return FindAnimation(name);
}

} // namespace TS50
