#pragma once

// Packs many images (plain textures and the frames of animated textures) onto a few page
// textures, built on the loader thread. Each packed image is then reached through a proxy
// registered under its plain name, and each page keeps a copy of its pixels so that a device
// reset needs no reloading of the sources, which are released after gathering.

#include "core/files/TAsset.h"
#include "core/platform/TMutex.h"
#include "core/platform/TString.h"
#include "core/render/AtlasPacker.h"

#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace TS50
{

class TAnimatedTexture;
class TTexture;

struct TTextureImageInfo : TImageInfo
{
    // Clamps sourceRect into the texture, with a log line when it reached outside.
    void Validate();

    std::shared_ptr<TTexture> texture; // holds the pixels
    TRect sourceRect{0, 0, 0, 0};      // all zero: the whole texture
    TString name;                      // the proxy's name, before its options are removed
};

class TTextureAtlasData
{
public:
    ~TTextureAtlasData();

    // The build; false when the loader was asked to stop or no page could be made.
    bool Process();
    void BuildTextures();
    // False when no page could be created (the build then fails).
    bool BuildPage();
    static void CopyPixelsRotated(const TRect& destRect, const std::shared_ptr<TTexture>& dest,
                                  const TRect& sourceRect, const std::shared_ptr<TTexture>& source);

    std::deque<std::shared_ptr<TTexture>> textures;
    std::deque<std::shared_ptr<TAnimatedTexture>> animations;
    std::vector<std::shared_ptr<TAnimatedTexture>> finishedAnimations;
    std::vector<std::shared_ptr<TTexture>> proxies;
    std::vector<TTextureImageInfo*> pending;                                 // owned
    std::list<std::pair<TTextureImageInfo*, TTextureImageInfo*>> duplicates; // (duplicate, first)
    std::vector<std::shared_ptr<TTexture>> pages;
    std::vector<std::vector<uint32_t>> pageCopies;
    TMutex lock;
    // Read by the main thread while the loader thread writes them.
    std::atomic<int32_t> totalWork{0};
    std::atomic<int32_t> doneWork{0};
    bool started = false;

private:
    // The steps of BuildPage.
    void DropOversizedImages();
    // Copies the first placed pending images onto the page, each with its proxies; false
    // when the build was stopped.
    bool CopyPlacedImages(int placed, const std::shared_ptr<TTexture>& page);
    void MakeProxy(const TString& name, const TTextureImageInfo& placed);
    void CopyImage(const TTextureImageInfo& image, const std::shared_ptr<TTexture>& page);
    void KeepPageCopy(const std::shared_ptr<TTexture>& page, int32_t width, int32_t height);
};

class TTextureAtlas : public TAsset
{
public:
    static TClassId ClassId();
    // Tries at making one page before the build gives up: a lost device can keep page
    // creation failing while the loader lock is held, so the build must not wait for ever.
    static constexpr int kPageCreateAttempts = 200;

    TTextureAtlas();
    ~TTextureAtlas() override;

    const char* GetClassName() const override { return "TTextureAtlas"; }
    bool IsKindOf(TClassId id) const override;
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    bool Load() override { return mData->Process(); }
    float GetProgress() const;

    // Registered under the name, or under "atlas:<address>" when it is empty.
    static std::shared_ptr<TTextureAtlas> Create(const TString& name);
    void AddImage(const TString& fileName);
    // Starts the build once; with now the sources load first and the call waits for it.
    void Load(bool now);

    TTextureAtlasData& GetData() { return *mData; }

private:
    TTextureAtlasData* mData;
};

std::shared_ptr<TTextureAtlas> AsTextureAtlas(const std::shared_ptr<TAsset>& asset);

// The atlas maker of asset lists: an atlas of the images, started without waiting.
std::shared_ptr<void> MakeTextureAtlas(const TString& name, const std::vector<TString>& images);

} // namespace TS50
