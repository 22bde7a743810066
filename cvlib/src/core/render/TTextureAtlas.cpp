/*
 * Packs many textures and animation frames onto a few shared page textures and gives each image a
 * proxy texture that points at its rectangle on a page. AddImage queues textures and animations
 * and adds to totalWork; Load starts the build once. Process runs the whole build under the data's
 * lock. It first turns each queued texture and each frame into a heap-allocated image info in
 * pending, with repeated frames kept in duplicates. It then builds pages until pending is empty:
 * it grows a page size until the images fit, makes and clears the page, copies the placed images,
 * makes their proxies and keeps a CPU copy of the page for OnDeviceReset. A stop request from the
 * loader ends the build between steps, and the infos left in pending or duplicates are deleted by
 * the data's destructor.
 */
#include "core/render/TTextureAtlas.h"

#include "core/files/AssetParameters.h"
#include "core/files/TAssetManager.h"
#include "core/files/TLoader.h"
#include "core/platform/Log.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace TS50
{

namespace
{

// With no loader instance the build is never stopped.
bool BuildAborted()
{
    TLoader* loader = TLoader::Instance();
    return loader && loader->IsStopRequested();
}

bool IsZero(const TRect& r)
{
    // An all-zero source rectangle stands for "use the whole texture" in CopyImage.
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

bool SameRect(const TRect& a, const TRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void AddProgress(std::atomic<int32_t>& done, int32_t total, int32_t margin)
{
    // Progress stops margin units short of the total, so only the final step reaches it: with
    // total 10 and margin 2 it stops at 8, and Process then sets it to 10.
    if (done.load() < total - margin)
        ++done;
}

} // namespace

// Clamps the source rectangle into the texture and logs it when it was out of bounds. With no
// texture the bounds are 0x0, so any positive right or bottom is cut to 0.
void TTextureImageInfo::Validate()
{
    const int32_t width = texture ? texture->GetWidth() : 0;
    const int32_t height = texture ? texture->GetHeight() : 0;
    if (sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= width &&
        sourceRect.bottom <= height)
        return;
    DebugLog(TString::Format("Bad TTextureInfo [%s] sourceRect[%d,%d][%d,%d] sourceTexture %d,%d",
                             name.CStr(), sourceRect.left, sourceRect.top, sourceRect.right,
                             sourceRect.bottom, width, height));
    sourceRect.left = std::max(sourceRect.left, 0);
    sourceRect.top = std::max(sourceRect.top, 0);
    sourceRect.right = std::min(sourceRect.right, width);
    sourceRect.bottom = std::min(sourceRect.bottom, height);
}

TTextureAtlasData::~TTextureAtlasData()
{
    // Taking the lock makes destruction wait for a Process that is still running.
    lock.Lock(TMutex::kInfinite);
    for (TTextureImageInfo* info : pending)
        delete info;
    // In each pair the first info is owned here. The second is an entry of pending, so deleting it
    // here would delete it twice.
    for (auto& pair : duplicates)
        delete pair.first;
    pending.clear();
    duplicates.clear();
    pageCopies.clear();
    lock.Unlock();
}

bool TTextureAtlasData::Process()
{
    // The lock is held for the whole build and released on both exits.
    lock.Lock(TMutex::kInfinite);
    BuildTextures();
    while (!BuildAborted())
    {
        if (pending.empty())
        {
            // With every page built, each animation adopts its frame textures and moves to
            // finishedAnimations.
            while (!animations.empty())
            {
                animations.front()->GetData().AdoptFrameTextures();
                finishedAnimations.push_back(animations.front());
                animations.pop_front();
            }
            // Ends progress at exactly 1.0 whatever the rounding of the step counts left.
            doneWork = totalWork.load();
            lock.Unlock();
            return true;
        }
        // A false result means a stop, a failed page or nothing fitting, and the build ends as an
        // error. A true result with pending now empty ends on the next pass.
        if (!BuildPage())
            break;
        // Two units per page, held three short of the total.
        if (doneWork.load() < totalWork.load() - 3)
            doneWork += 2;
    }
    DebugLog("TTextureAtlasData::Process: Error! Aborting the build!");
    lock.Unlock();
    return false;
}

void TTextureAtlasData::BuildTextures()
{
    while (!textures.empty())
    {
        std::shared_ptr<TTexture> texture = textures.front();
        textures.pop_front();
        // An unloaded texture is loaded here on the building thread. If the load fails the state
        // is left as it was, but the texture is queued anyway at whatever size it reports.
        if (texture->GetLoadState() != TAsset::kLoaded && texture->Load())
            texture->SetLoadState(TAsset::kLoaded);
        auto* info = new TTextureImageInfo;
        // Right and bottom hold the texture's size while it is unplaced.
        info->right = texture->GetWidth();
        info->bottom = texture->GetHeight();
        info->texture = texture;
        info->name = texture->GetName();
        info->noRotate = texture->IsNoRotate();
        pending.push_back(info);
        if (BuildAborted())
        {
            DebugLog("TTextureAtlasData::BuildTextures: Aborting the build!");
            return;
        }
    }

    for (const std::shared_ptr<TAnimatedTexture>& animation : animations)
    {
        if (animation->GetLoadState() != TAsset::kLoaded && animation->Load())
            animation->SetLoadState(TAsset::kLoaded);
        if (animation->GetLoadState() == TAsset::kLoaded)
        {
            TAnimatedTextureData& data = animation->GetData();
            const int32_t frameCount = data.GetFrameCount();
            // AddImage counted each animation once, so a 5-frame animation adds 4 more units here.
            totalWork += frameCount - 1;
            const TString bare = StripAssetParameters(animation->GetName());
            std::vector<TTextureImageInfo*> frames;
            for (int32_t f = 0; f < frameCount; ++f)
            {
                animation->SetCurrentFrame(f);
                auto* info = new TTextureImageInfo;
                info->right = data.frames[size_t(f)].w;
                info->bottom = data.frames[size_t(f)].h;
                info->sourceRect = data.GetFrameRect(f);
                info->texture = data.sourceTexture;
                info->noRotate = data.noRotate;
                info->name = bare + TString::Format("[%d]", f);
                info->Validate();
                // A frame whose source rectangle equals an earlier frame of the same animation is
                // not packed again. It is paired with that first frame in duplicates and later
                // gets a proxy to the same rectangle: frames A, B, A pack two images and make
                // three proxies.
                auto first = std::find_if(
                    frames.begin(), frames.end(),
                    [&](auto* earlier) { return SameRect(earlier->sourceRect, info->sourceRect); });
                if (first == frames.end())
                {
                    frames.push_back(info);
                    pending.push_back(info);
                }
                else
                    duplicates.emplace_back(info, *first);
            }
            // Without keepsurface the animation's sheet is released through the manager after its
            // frames are queued. The frame infos keep their own texture reference for the copy.
            if (!data.keepSurface && data.sourceTexture)
            {
                if (TAssetManager* manager = TAssetManager::Instance())
                    manager->DeferRelease(data.sourceTexture);
                data.sourceTexture.reset();
            }
        }
        // Each animation adds one unit, held two short of the total.
        AddProgress(doneWork, totalWork.load(), 2);
        if (BuildAborted())
        {
            DebugLog("TTextureAtlasData::BuildTextures: Aborting the build (second loop)!");
            return;
        }
    }
}

namespace
{

// The page limit is fixed here and does not follow GetMaxTextureSize.
constexpr int32_t kMaxPageSize = 2048;

struct TPageSize
{
    uint32_t width;
    uint32_t height;
};

// The first size tried: about square, as large as the images' area, at least as wide as the
// widest side, a power of two wide, at most a whole page and at least 32 on each side.
TPageSize FirstPageSize(const std::vector<TTextureImageInfo*>& images)
{
    uint64_t area = 0;
    int32_t maxSide = 0;
    for (const TTextureImageInfo* info : images)
    {
        area += uint64_t(info->Width()) * uint64_t(info->Height());
        maxSide = std::max({maxSide, info->Width(), info->Height()});
    }
    // Example: images 100x100 and 300x50 give area 25000 and side 158. The widest side, 300, beats
    // that, so w is 300 and h is 83. Rounding w up to a power of two gives 512, and h becomes
    // 25000/512 = 48.
    const uint32_t side = uint32_t(std::sqrt(double(area)) + 0.5);
    uint32_t w = uint32_t(maxSide) >= side ? uint32_t(maxSide) : side;
    // Guards the division when every image is empty.
    uint32_t h = w ? uint32_t(area / w) : 0;
    if (w & (w - 1))
    {
        uint32_t power = 2;
        while (power < w)
            power *= 2;
        w = power;
        h = uint32_t(area / w);
    }
    if (w > uint32_t(kMaxPageSize))
        w = h = uint32_t(kMaxPageSize);
    return {std::max(w, 32u), std::max(h, 32u)};
}

// A packing that did not place everything is undone before a larger page is tried.
void UndoRotations(const std::vector<TImageInfo*>& images)
{
    for (TImageInfo* image : images)
    {
        if (!image->rotated)
            continue;
        std::swap(image->left, image->top);
        std::swap(image->right, image->bottom);
        image->rotated = false;
    }
}

// A surface for a page, tried a few times (the device may be busy being reset); null when
// none could be made or the build was stopped.
std::shared_ptr<TTexture> CreatePage(TPageSize size)
{
    // Makes up to kPageCreateAttempts tries, 1 ms apart, and checks for a stop after each failure.
    for (int attempt = 0;; ++attempt)
    {
        std::shared_ptr<TTexture> page = TSurfaceTexture::Create(
            int32_t(size.width), int32_t(size.height), true, kTexturePlain, false, true);
        if (page)
            return page;
        if (attempt + 1 >= TTextureAtlas::kPageCreateAttempts)
        {
            DebugLog(TString::Format("TTextureAtlasData::BuildPage: no %ux%u page after %d tries",
                                     size.width, size.height, attempt + 1));
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (BuildAborted())
            return nullptr;
    }
}

} // namespace

bool TTextureAtlasData::BuildPage()
{
    // Must run before the empty check, since dropping images can empty pending.
    DropOversizedImages();
    if (pending.empty())
        return true;

    TPageSize size = FirstPageSize(pending);
    std::vector<TImageInfo*> images(pending.begin(), pending.end());
    int placed = 0;
    for (;;)
    {
        // PackImages returns how many images it placed. The code after it relies on the placed
        // ones being the first entries of images.
        placed = PackImages(TRect(0, 0, int32_t(size.width), int32_t(size.height)), images);
        // Only reaching 2048 in height ends the growth, so a partial fit is accepted only at the
        // largest height.
        if (placed == int(images.size()) || size.height >= uint32_t(kMaxPageSize))
            break;
        // Two to the power 1/12. The shorter side grows by about 6% per try: 512x48 becomes
        // 512x51.
        const double semitone = 1.0594630943592953;
        if (size.width > size.height)
            size.height = std::min(uint32_t(size.height * semitone + 0.5), uint32_t(kMaxPageSize));
        else
            size.width = std::min(uint32_t(size.width * semitone + 0.5), uint32_t(kMaxPageSize));
        // Rotations are undone only before another try; after the last try they are kept, because
        // CopyImage and MakeProxy need them.
        UndoRotations(images);
        if (BuildAborted())
            return false;
    }
    // Writes the packed order back, so the first placed entries of pending are the ones on this
    // page.
    for (size_t i = 0; i < images.size(); ++i)
        pending[i] = static_cast<TTextureImageInfo*>(images[i]);
    // When not even one image fits on a full page, no page is made and the build fails.
    if (placed == 0)
    {
        DebugLog("TTextureAtlasData::BuildPage: nothing fits on a page");
        return false;
    }
    AddProgress(doneWork, totalWork.load(), 2);

    std::shared_ptr<TTexture> page = CreatePage(size);
    if (!page)
        return false;
    pages.push_back(page);
    // Clearing first leaves every unused area and every skipped image transparent black.
    page->Clear();
    if (!CopyPlacedImages(placed, page))
        return false;
    // Kept at the same index as the page, which is how OnDeviceReset pairs them.
    KeepPageCopy(page, int32_t(size.width), int32_t(size.height));
    // The placed entries were deleted and nulled by CopyPlacedImages, so only their slots are left
    // to erase.
    pending.erase(pending.begin(), pending.begin() + placed);
    return true;
}

void TTextureAtlasData::DropOversizedImages()
{
    // An image larger than a page would never fit, and a page would be made for it forever.
    for (auto it = pending.begin(); it != pending.end();)
    {
        TTextureImageInfo* info = *it;
        if (info->Width() <= kMaxPageSize && info->Height() <= kMaxPageSize)
        {
            ++it;
            continue;
        }
        DebugLog(TString::Format("TTextureAtlasData::BuildPage: [%s] (%dx%d) is larger than a "
                                 "page; left out",
                                 info->name.CStr(), info->Width(), info->Height()));
        // The dropped image's duplicates are deleted with it; otherwise their second pointers
        // would dangle.
        duplicates.remove_if(
            [info](auto& pair)
            {
                if (pair.second != info)
                    return false;
                delete pair.first;
                return true;
            });
        delete info;
        it = pending.erase(it);
    }
}

bool TTextureAtlasData::CopyPlacedImages(int placed, const std::shared_ptr<TTexture>& page)
{
    for (int i = 0; i < placed; ++i)
    {
        TTextureImageInfo* image = pending[size_t(i)];
        // The slot is nulled before the delete below, so the cleanup after a stop never deletes
        // this info again.
        pending[size_t(i)] = nullptr;
        image->Validate();
        CopyImage(*image, page);
        // The proxy takes the image's name without the slow and proxyload parameters AddImage
        // added.
        MakeProxy(RemoveAssetParameters(image->name, "slow,proxyload"), *image);
        // Each duplicate of this image gets its own proxy to the same rectangle and is then
        // deleted.
        for (auto it = duplicates.begin(); it != duplicates.end();)
        {
            if (it->second != image)
            {
                ++it;
                continue;
            }
            MakeProxy(RemoveAssetParameters(it->first->name, "slow,proxyload"), *image);
            delete it->first;
            it = duplicates.erase(it);
        }
        delete image;
        // One unit per image, held one short of the total.
        AddProgress(doneWork, totalWork.load(), 1);
        if (BuildAborted())
        {
            // What is left of the placed images is deleted with the rest of pending.
            pending.erase(std::remove(pending.begin(), pending.end(), nullptr), pending.end());
            return false;
        }
    }
    return true;
}

void TTextureAtlasData::CopyImage(const TTextureImageInfo& image,
                                  const std::shared_ptr<TTexture>& page)
{
    const TRect placedRect(image.left, image.top, image.right, image.bottom);
    if (image.rotated)
    {
        TMutex& rendererMutex = TDxTextureData::GetRendererMutex();
        // If the renderer mutex can't be taken, the image is skipped and its area on the page
        // stays cleared.
        if (!rendererMutex.Lock(TMutex::kInfinite))
            return;
        // The rectangle on the page is turned: the unrotated size is its height by its width.
        const TRect source = IsZero(image.sourceRect) ? TRect(0, 0, image.Height(), image.Width())
                                                      : image.sourceRect;
        CopyPixelsRotated(placedRect, page, source, image.texture);
        rendererMutex.Unlock();
        return;
    }
    // A zero source rectangle means the image's whole unrotated size from (0, 0).
    const TRect whole(0, 0, image.Width(), image.Height());
    const TRect source = IsZero(image.sourceRect) ? whole : image.sourceRect;
    // With no texture nothing is copied, and the area stays cleared.
    if (image.texture)
        image.texture->CopyPixels(image.left, image.top, &source, page);
}

void TTextureAtlasData::MakeProxy(const TString& name, const TTextureImageInfo& placed)
{
    const TRect rect(placed.left, placed.top, placed.right, placed.bottom);
    // Points at the newest page, so a proxy must be made after its page is pushed and before the
    // next one.
    proxies.push_back(TProxyTexture::Create(name, rect, pages.back(), placed.rotated));
}

void TTextureAtlasData::KeepPageCopy(const std::shared_ptr<TTexture>& page, int32_t width,
                                     int32_t height)
{
    // Rows are packed at the page width, and the page's pitch is in pixels of 4 bytes. If the lock
    // fails, the copy stays all zero but is still pushed, so indices stay in step with pages.
    std::vector<uint32_t> copy(size_t(width) * size_t(height), 0u);
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (page->Lock(&pixels, &pitch, kLockReadOnly))
    {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&copy[size_t(y) * size_t(width)], pixels + size_t(y) * size_t(pitch),
                        size_t(width) * 4);
        page->Unlock();
    }
    pageCopies.push_back(std::move(copy));
}

void TTextureAtlasData::CopyPixelsRotated(const TRect& destRect,
                                          const std::shared_ptr<TTexture>& dest,
                                          const TRect& sourceRect,
                                          const std::shared_ptr<TTexture>& source)
{
    if (!source || !dest)
        return;
    uint32_t* src = nullptr;
    int32_t srcPitch = 0;
    if (!source->Lock(&src, &srcPitch, kLockReadOnly))
        return;
    // c is the source's width in columns and e its height in rows.
    int32_t c = sourceRect.right - sourceRect.left;
    int32_t e = sourceRect.bottom - sourceRect.top;
    const int32_t sourceWidth = source->GetWidth();
    const int32_t sourceHeight = source->GetHeight();
    if (sourceRect.left + c > sourceWidth || sourceRect.top + e > sourceHeight)
    {
        DebugLog(TString::Format("TTextureAtlasData::CopyPixelsRotated given bad source rect. [%s]",
                                 source->GetName().CStr()));
        c = std::min(c, sourceWidth - sourceRect.left);
        e = std::min(e, sourceHeight - sourceRect.top);
    }
    const int32_t destWidth = dest->GetWidth();
    const int32_t destHeight = dest->GetHeight();
    // On the page the image is turned: the c source columns span c rows and the e source rows span
    // e columns, hence these checks against height and width.
    if (destRect.top + c > destHeight || destRect.left + e > destWidth)
    {
        DebugLog(TString::Format("TTextureAtlasData::CopyPixelsRotated given bad dest rect. [%s]",
                                 source->GetName().CStr()));
        c = std::min(c, destHeight - destRect.top);
        e = std::min(e, destWidth - destRect.left);
    }
    uint32_t* dst = nullptr;
    int32_t dstPitch = 0;
    // A negative offset in either rectangle skips the copy entirely.
    if (sourceRect.left >= 0 && sourceRect.top >= 0 && destRect.left >= 0 && destRect.top >= 0 &&
        dest->Lock(&dst, &dstPitch, kLockReadWrite))
    {
        // Source pixel (row i, column j) goes to page row top+c-1-j, column left+i. With c=3 the
        // source's top-left lands at page row top+2 and its top-right at row top, so the top row
        // becomes the leftmost column read upward.
        for (int32_t i = 0; i < e; ++i)
            for (int32_t j = 0; j < c; ++j)
                dst[size_t(destRect.top + c - 1 - j) * size_t(dstPitch) +
                    size_t(destRect.left + i)] = src[size_t(sourceRect.top + i) * size_t(srcPitch) +
                                                     size_t(sourceRect.left + j)];
        dest->Unlock();
    }
    source->Unlock();
}

TClassId TTextureAtlas::ClassId()
{
    // The same address-as-id scheme as TTexture::ClassId.
    return reinterpret_cast<TClassId>(&TTextureAtlas::ClassId);
}

bool TTextureAtlas::IsKindOf(TClassId id) const
{
    return id == ClassId() || TAsset::IsKindOf(id);
}

// The data is owned by the atlas and deleted in its destructor.
TTextureAtlas::TTextureAtlas() : mData(new TTextureAtlasData) {}

TTextureAtlas::~TTextureAtlas()
{
    // Removes the asset registered under the address-based name that Create uses when given no
    // name.
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RemoveAsset(TString::Format("atlas:%lx", (unsigned long)(uintptr_t)this));
    delete mData;
}

std::shared_ptr<TTextureAtlas> AsTextureAtlas(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(TTextureAtlas::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TTextureAtlas>(asset);
}

std::shared_ptr<TTextureAtlas> TTextureAtlas::Create(const TString& name)
{
    auto atlas = std::make_shared<TTextureAtlas>();
    // An empty name registers the atlas as "atlas:" followed by its address in hex.
    const TString registered =
        name.IsNotEmpty() ? name
                          : TString::Format("atlas:%lx", (unsigned long)(uintptr_t)atlas.get());
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(registered, atlas, false);
    return atlas;
}

void TTextureAtlas::AddImage(const TString& fileName)
{
    // The file is tried as an animation first, and a texture only when that gives nothing. An
    // unloaded asset counts two units of work, since it must still be loaded; a loaded one counts
    // one.
    if (std::shared_ptr<TAnimatedTexture> animation = TAnimatedTexture::Get(
            AddAssetParameters(fileName, "slow,alpha,proxyload,keepsurface"), false))
    {
        mData->totalWork += animation->GetLoadState() == kLoaded ? 1 : 2;
        mData->animations.push_back(animation);
        return;
    }
    if (std::shared_ptr<TTexture> texture =
            TTexture::Get(AddAssetParameters(fileName, "slow,proxyload")))
    {
        mData->totalWork += texture->GetLoadState() == kLoaded ? 1 : 2;
        mData->textures.push_back(texture);
    }
}

void TTextureAtlas::Load(bool now)
{
    // Only the first call has any effect; later calls return at once.
    if (mData->started)
        return;
    mData->started = true;
    // With now set, every queued texture and animation is loaded right here before the load
    // request is made.
    if (now)
    {
        for (const std::shared_ptr<TTexture>& texture : mData->textures)
            if (texture->GetLoadState() != kLoaded)
                texture->LoadNow();
        for (const std::shared_ptr<TAnimatedTexture>& animation : mData->animations)
            animation->EnsureLoaded();
    }
    RequestLoad(now);
}

float TTextureAtlas::GetProgress() const
{
    const int32_t total = mData->totalWork.load();
    // Reports 0 before the build starts or when no work was queued.
    if (!mData->started || total == 0)
        return 0.0f;
    return float(mData->doneWork.load()) / float(total);
}

void TTextureAtlas::OnDeviceLost()
{
    for (const std::shared_ptr<TTexture>& page : mData->pages)
        page->OnDeviceLost();
}

void TTextureAtlas::OnDeviceReset()
{
    for (size_t i = 0; i < mData->pages.size(); ++i)
    {
        const std::shared_ptr<TTexture>& page = mData->pages[i];
        page->OnDeviceReset();
        // A page with no kept copy, or one whose size no longer matches it, is reset but not
        // refilled.
        if (i >= mData->pageCopies.size())
            continue;
        const int32_t width = page->GetWidth();
        const int32_t height = page->GetHeight();
        const std::vector<uint32_t>& copy = mData->pageCopies[i];
        if (copy.size() != size_t(width) * size_t(height))
            continue;
        uint32_t* pixels = nullptr;
        int32_t pitch = 0;
        // The discard lock is enough because every row is then rewritten from the copy.
        if (!page->Lock(&pixels, &pitch, kLockWriteDiscard))
            continue;
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels + size_t(y) * size_t(pitch), &copy[size_t(y) * size_t(width)],
                        size_t(width) * 4);
        page->Unlock();
    }
}

// Makes a registered atlas, queues each image and starts the build without loading the images
// first; the caller gets it back as an untyped pointer.
std::shared_ptr<void> MakeTextureAtlas(const TString& name, const std::vector<TString>& images)
{
    std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(name);
    for (const TString& image : images)
        atlas->AddImage(image);
    atlas->Load(false);
    return atlas;
}

} // namespace TS50
