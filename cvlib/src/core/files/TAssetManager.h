#pragma once

// The process-wide asset cache and load front end. Names map to weak references, so an asset
// lives as long as somebody holds it; LoadAsset turns a name into an asset of the class its
// file's extension asks for. The classes themselves (textures, animations, sounds, scripts,
// model containers) live in higher layers and register their factories here.

#include "core/files/TAsset.h"
#include "core/platform/TString.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace TS50
{

class TLoader;
class TMutex;

class TAssetManagerBase
{
public:
    virtual void OnDeviceReset() = 0;
    virtual void OnDeviceLost() = 0;
    virtual void QueueLoad(std::shared_ptr<TAsset> asset, bool wait) = 0;
    virtual void DeferRelease(std::shared_ptr<TAsset> asset) = 0;
    virtual ~TAssetManagerBase() = default;
};

// Makes the asset of a found file name (with its parameters appended); empty when it cannot.
using TAssetFactory = std::shared_ptr<TAsset> (*)(const TString& name);
// The item of a container asset named by an item part ("<" included); empty when none.
using TAssetItemLookup = std::shared_ptr<TAsset> (*)(const std::shared_ptr<TAsset>& container,
                                                     const TString& item);

class TAssetManager : public TAssetManagerBase
{
public:
    // The file extensions a name without one is tried with, in this order.
    static constexpr const char* kProbeExtensions[] = {".xml", ".anm", ".jpg", ".jp2",
                                                       ".png", ".spx", ".ogg", ".mesh",
                                                       ".lua", ".k3d", ".dae", ".pvr"};

    // The manager registers itself as the instance; there is one per process.
    TAssetManager();
    ~TAssetManager() override;
    TAssetManager(const TAssetManager&) = delete;
    TAssetManager& operator=(const TAssetManager&) = delete;

    // Null before the platform object has made the manager.
    static TAssetManager* Instance();

    // The asset class of an extension (text after the last ".", compared exactly). A class
    // whose files hold items (model containers) passes its item lookup; for any other class a
    // name with an item part gives an empty result.
    static void RegisterAssetKind(const TString& extension, TAssetFactory factory,
                                  TAssetItemLookup itemLookup = nullptr);
    static void UnregisterAssetKind(const TString& extension);

    std::shared_ptr<TAsset> FindAsset(TString name);
    // With short names the asset is also found under the name without its parameters and,
    // unless that ends with "]", without its extension ('gui/button.png?alpha' is found as
    // 'gui/button.png' and 'gui/button').
    void RegisterAsset(TString name, std::shared_ptr<TAsset> asset, bool withShortNames);
    void RemoveAsset(TString name);
    std::shared_ptr<TAsset> LoadAsset(TString name, bool loadNow = true, bool quiet = false);
    // The name when it exists, else the first name + probe extension that does; else empty.
    TString FindAssetFile(TString name);

    void QueueLoad(std::shared_ptr<TAsset> asset, bool wait) override;
    // The last reference goes when the main thread next flushes the loader.
    void DeferRelease(std::shared_ptr<TAsset> asset) override;
    // Makes the loader on first use, then releases its completed assets.
    void FlushLoader();
    void OnDeviceLost() override;
    void OnDeviceReset() override;

    // The asset-map lock (one per process, recursive).
    static TMutex* GetAssetMapLock();

private:
    // Every asset of the map that is still alive, once each.
    std::vector<std::shared_ptr<TAsset>> LiveAssets();

    // Names compare exactly, byte for byte: the cache is case-sensitive.
    struct TExactLess
    {
        bool operator()(const TString& a, const TString& b) const
        {
            return std::strcmp(a.CStr(), b.CStr()) < 0;
        }
    };

    std::map<TString, std::weak_ptr<TAsset>, TExactLess> mAssets;
    TLoader* mLoader = nullptr;
};

} // namespace TS50
