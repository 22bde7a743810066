#include "core/files/TAssetManager.h"

#include "core/files/FileSystem.h"
#include "core/files/TLoader.h"
#include "core/platform/Log.h"
#include "core/platform/TMutex.h"

#include <set>
#include <vector>

namespace TS50
{

namespace
{

TAssetManager* gAssetManager = nullptr;

struct TAssetKind
{
    TAssetFactory factory = nullptr;
    TAssetItemLookup itemLookup = nullptr;
};

// The dispatch table; written at start-up by the subsystems that own the asset classes.
std::map<TString, TAssetKind, bool (*)(const TString&, const TString&)>& AssetKinds()
{
    static std::map<TString, TAssetKind, bool (*)(const TString&, const TString&)> kinds(
        [](const TString& a, const TString& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
    return kinds;
}

} // namespace

TAssetManager::TAssetManager()
{
    GetAssetMapLock();
    gAssetManager = this;
}

TAssetManager::~TAssetManager()
{
    // The loader stops first: a load it is still running may be filling the very device
    // objects that the device-lost pass below releases.
    delete mLoader;
    mLoader = nullptr;
    OnDeviceLost();
    {
        TMutexLock lock(GetAssetMapLock());
        mAssets.clear();
    }
    if (gAssetManager == this)
        gAssetManager = nullptr;
}

TAssetManager* TAssetManager::Instance()
{
    return gAssetManager;
}

TMutex* TAssetManager::GetAssetMapLock()
{
    // Made once and kept for the life of the process: assets may outlive the manager.
    static TMutex* lock = new TMutex();
    return lock;
}

void TAssetManager::RegisterAssetKind(const TString& extension, TAssetFactory factory,
                                      TAssetItemLookup itemLookup)
{
    AssetKinds()[extension] = {factory, itemLookup};
}

void TAssetManager::UnregisterAssetKind(const TString& extension)
{
    AssetKinds().erase(extension);
}

std::shared_ptr<TAsset> TAssetManager::FindAsset(TString name)
{
    TMutexLock lock(GetAssetMapLock());
    auto it = mAssets.find(name);
    return it == mAssets.end() ? nullptr : it->second.lock();
}

void TAssetManager::RegisterAsset(TString name, std::shared_ptr<TAsset> asset, bool withShortNames)
{
    TMutexLock lock(GetAssetMapLock());
    mAssets[name] = asset;
    if (!withShortNames)
        return;
    int mark = name.FindChar('?', 0);
    if (mark < 0)
        return;
    TString shortName = name.Substring(0, mark);
    mAssets[shortName] = asset;
    if (shortName.IsNotEmpty() && shortName.CharAt(-1) == ']')
        return;
    int dot = shortName.FindChar('.', kSearchBackward);
    if (dot >= 0)
        mAssets[shortName.Substring(0, dot)] = asset;
}

void TAssetManager::RemoveAsset(TString name)
{
    TMutexLock lock(GetAssetMapLock());
    mAssets.erase(name);
}

TString TAssetManager::FindAssetFile(TString name)
{
    if (FileExists(name))
        return name;
    for (const char* extension : kProbeExtensions)
    {
        TString candidate = name + TString(extension);
        if (FileExists(candidate))
            return candidate;
    }
    return TString();
}

std::shared_ptr<TAsset> TAssetManager::LoadAsset(TString name, bool loadNow, bool quiet)
{
    if (std::shared_ptr<TAsset> cached = FindAsset(name))
    {
        if (loadNow && cached->GetLoadState() == TAsset::kNotLoaded)
            cached->LoadNow();
        return cached;
    }

    TString fileName = name;
    TString parameters;
    TString item;
    int mark = fileName.FindChar('?', 0);
    if (mark >= 0)
    {
        parameters = fileName.Substring(mark);
        fileName = fileName.Substring(0, mark);
    }
    mark = fileName.FindChar('<', 0);
    if (mark >= 0)
    {
        item = fileName.Substring(mark);
        fileName = fileName.Substring(0, mark);
    }

    TString found = FindAssetFile(fileName);
    if (found.IsEmpty())
    {
        if (!quiet)
            DebugLog(TString::Format(
                "TAssetManager::LoadAsset: Failed to find assetName %s with any standard "
                "extension (jpg/jp2/png/anm/xml/ogg/mod/k3d/dae)",
                name.CStr()));
        return nullptr;
    }

    int dot = found.FindChar('.', kSearchBackward);
    TString extension = dot >= 0 ? found.Substring(dot + 1) : TString();
    TAssetKind kind;
    {
        auto it = AssetKinds().find(extension);
        if (it != AssetKinds().end())
            kind = it->second;
    }
    std::shared_ptr<TAsset> asset = kind.factory ? kind.factory(found + parameters) : nullptr;
    if (!asset)
        return nullptr;
    if (loadNow && asset->GetLoadState() == TAsset::kNotLoaded)
        asset->LoadNow();
    if (item.IsNotEmpty())
    {
        // The requested name stands for the item, never for its container: cached as the
        // container, the next request of the item would be answered with the container.
        std::shared_ptr<TAsset> itemAsset =
            kind.itemLookup ? kind.itemLookup(asset, item) : nullptr;
        if (itemAsset)
            RegisterAsset(name, itemAsset, true);
        return itemAsset;
    }
    RegisterAsset(name, asset, true);
    return asset;
}

void TAssetManager::QueueLoad(std::shared_ptr<TAsset> asset, bool wait)
{
    if (!mLoader)
        FlushLoader();
    mLoader->Request(std::move(asset), wait);
}

void TAssetManager::DeferRelease(std::shared_ptr<TAsset> asset)
{
    if (!asset)
        return;
    if (!mLoader)
        FlushLoader();
    mLoader->AddCompleted(std::move(asset));
}

void TAssetManager::FlushLoader()
{
    if (!mLoader)
        mLoader = new TLoader();
    mLoader->ReleaseCompleted();
}

std::vector<std::shared_ptr<TAsset>> TAssetManager::LiveAssets()
{
    // An asset registered under its short names too is still one asset.
    std::vector<std::shared_ptr<TAsset>> live;
    std::set<TAsset*> seen;
    TMutexLock lock(GetAssetMapLock());
    for (auto& [name, weak] : mAssets)
        if (std::shared_ptr<TAsset> asset = weak.lock())
            if (seen.insert(asset.get()).second)
                live.push_back(std::move(asset));
    return live;
}

void TAssetManager::OnDeviceLost()
{
    // The references are dropped after the lock: a last release runs the asset's destructor,
    // which may remove its names from the map.
    std::vector<std::shared_ptr<TAsset>> live;
    {
        TMutexLock lock(GetAssetMapLock());
        live = LiveAssets();
        for (auto& asset : live)
            asset->OnDeviceLost();
    }
}

void TAssetManager::OnDeviceReset()
{
    for (auto& asset : LiveAssets())
        asset->OnDeviceReset();
}

} // namespace TS50
