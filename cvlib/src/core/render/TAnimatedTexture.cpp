/*
 * Implements the frame-based texture. Get finds the animation file and reuses an asset already
 * registered under the name. Create registers a new one and reads the name options. Load reads the
 * file through TAnimatedTextureData, loads the source image and makes one proxy texture per frame.
 * Most accessors call EnsureLoaded first, so loading happens on first use. Drawing and size go to
 * the current frame; locking, clearing and saving go to the source image when there is one.
 */
#include "core/render/TAnimatedTexture.h"

#include "core/files/AssetParameters.h"
#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

#include <cstring>

namespace TS50
{

namespace
{

// The options part of a name (from its first "?"), empty without one.
const char* OptionsOf(const TString& name)
{
    // The pointer is into the name's own buffer; it is valid only while that string lives
    // unchanged.
    return std::strchr(name.CStr(), '?');
}

bool HasOption(const TString& name, const char* option)
{
    const char* options = OptionsOf(name);
    // The option is matched as a plain substring anywhere after the first "?".
    return options && std::strstr(options, option);
}

// The text after `key` in the options up to the next "," or "?"; empty when key is absent.
TString OptionValue(const TString& name, const char* key)
{
    const char* options = OptionsOf(name);
    const char* at = options ? std::strstr(options, key) : nullptr;
    if (!at)
        return TString();
    at += std::strlen(key);
    // For example, "a.xml?mask=b.png,alpha" with key "mask=" gives "b.png".
    return TString(at, int(std::strcspn(at, ",?")));
}

bool EndsWith(const TString& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    const size_t length = size_t(text.ByteLength());
    // For example, "walk.anm" against ".anm": the length is 8 and n is 4, so the compare starts at
    // byte 4.
    return length >= n && std::strcmp(text.CStr() + length - n, suffix) == 0;
}

std::shared_ptr<TAsset> MakeAnimatedTextureAsset(const TString& name)
{
    // The asset manager's factory: it builds the texture without forcing a load.
    return TAnimatedTexture::Get(name, false);
}

} // namespace

TString TAnimatedTextureData::FrameTextureName(int32_t index) const
{
    // For example, "fx/boom.xml?norotate" at index 3 gives "fx/boom.xml[3]".
    return TString::Format("%s[%d]", StripAssetParameters(assetName).CStr(), index);
}

void TAnimatedTextureData::MakeFrameTextures()
{
    // Rebuilt from scratch, one proxy per frame in frame order, each over that frame's rectangle
    // of sourceTexture.
    frameTextures.clear();
    frameTextures.reserve(frames.size());
    for (int32_t i = 0; i < GetFrameCount(); ++i)
        frameTextures.push_back(
            TProxyTexture::Create(FrameTextureName(i), GetFrameRect(i), sourceTexture, false));
}

void TAnimatedTextureData::AdoptFrameTextures()
{
    frameTextures.clear();
    frameTextures.reserve(frames.size());
    for (int32_t i = 0; i < GetFrameCount(); ++i)
        frameTextures.push_back(TProxyTexture::Find(FrameTextureName(i)));
}

TClassId TAnimatedTexture::ClassId()
{
    // The address of this function serves as the id, so it differs from every other class's id.
    return reinterpret_cast<TClassId>(&TAnimatedTexture::ClassId);
}

bool TAnimatedTexture::IsKindOf(TClassId id) const
{
    // Falls back to the base, so an animated texture also answers as a plain texture.
    return id == ClassId() || TTexture::IsKindOf(id);
}

TAnimatedTexture::TAnimatedTexture(const TString& name) : mData(new TAnimatedTextureData(name)) {}

TAnimatedTexture::~TAnimatedTexture()
{
    // mData is owned through a raw pointer and freed here.
    delete mData;
}

std::shared_ptr<TAnimatedTexture> AsAnimatedTexture(const std::shared_ptr<TAsset>& asset)
{
    if (!asset || !asset->IsKindOf(TAnimatedTexture::ClassId()))
        return nullptr;
    return std::static_pointer_cast<TAnimatedTexture>(asset);
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const TString& name, bool loadNow)
{
    // Only the extension test ignores case: the file system itself may not.
    TString file = StripAssetParameters(name);
    TString lower = file;
    lower.ToLower();
    // For example, "Intro.ANM" is kept as it is, while "intro" is looked for as "intro.xml". The
    // name with its options is still what the manager and Create see.
    if (!EndsWith(lower, ".xml") && !EndsWith(lower, ".anm"))
        file += ".xml";
    // A missing file ends here, before any lookup or registration.
    if (!FileExists(file))
        return nullptr;

    if (TAssetManager* manager = TAssetManager::Instance())
        if (std::shared_ptr<TAnimatedTexture> known = AsAnimatedTexture(manager->FindAsset(name)))
            return known;

    // A "mask=" value that resolves to no texture name stops creation.
    if (OptionsOf(name) && std::strstr(OptionsOf(name), "mask="))
        if (ResolveTextureName(OptionValue(name, "mask=")).IsEmpty())
            return nullptr;

    std::shared_ptr<TAnimatedTexture> texture = Create(name, loadNow);
    // Create may only request the load; loadNow also forces it on this thread.
    if (loadNow)
        texture->EnsureLoaded();
    return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Create(const TString& name, bool wait)
{
    auto texture = std::make_shared<TAnimatedTexture>(name);
    // The texture is registered under its full name before its options are read and before its
    // load is requested.
    if (TAssetManager* manager = TAssetManager::Instance())
        manager->RegisterAsset(name, texture, true);
    TAnimatedTextureData& data = *texture->mData;
    data.keepSurface = HasOption(name, "keepsurface");
    data.noRotate = HasOption(name, "norotate");
    if (HasOption(name, "image="))
        data.imageName = OptionValue(name, "image=");
    // With "proxyload" no load is requested here, so the first EnsureLoaded loads it, and Load
    // then makes no frame proxies.
    if (!HasOption(name, "proxyload"))
        texture->RequestLoad(wait);
    return texture;
}

bool TAnimatedTexture::Load()
{
    // The name options' image and mask overrides survive the read.
    const TString image = mData->imageName;
    const TString mask = mData->maskName;
    // weak_from_this gives the timelines a non-owning link back, so they do not keep the texture
    // alive.
    if (!mData->LoadFile(image, mask, weak_from_this()))
        return false;
    if (!LoadSourceImage())
        return false;
    if (!HasOption(mData->assetName, "proxyload"))
        mData->MakeFrameTextures();
    return true;
}

bool TAnimatedTexture::LoadSourceImage()
{
    // Frames already on an atlas need no source image. They are registered under the name
    // without options, so that is the name looked for.
    if (TAssetManager* manager = TAssetManager::Instance())
        if (manager->FindAsset(mData->FrameTextureName(0)))
            return true;

    TString image = mData->imageName;
    TString extra;
    const int mark = image.FindChar('?', 0);
    // Options on the image name are split off. For example, "sheet.png?dxt" becomes "sheet.png"
    // with extra ",dxt". Later they give "sheet.png?noqueue,dxt".
    if (mark >= 0)
    {
        extra = TString(",") + image.Substring(mark + 1);
        image = image.Substring(0, mark);
    }

    std::shared_ptr<TSurfaceTexture> source;
    if (mData->maskName.IsNotEmpty())
    {
        // The image is tried first in the asset name's folder, then under its own name alone.
        source = TSurfaceTexture::LoadWithMask(mData->folder + image + "?alpha,noqueue" + extra,
                                               mData->folder + mData->maskName, false);
        if (!source)
            source = TSurfaceTexture::LoadWithMask(image + "?alpha,noqueue" + extra,
                                                   mData->maskName, false);
    }
    else
    {
        source = TSurfaceTexture::Load(mData->folder + image + "?noqueue" + extra, false);
        if (!source)
            source = TSurfaceTexture::Load(image + "?noqueue" + extra, false);
    }
    if (!source)
        return false;
    mData->sourceTexture = source;
    // Loaded here on this thread. Load state is set directly for success and for failure.
    if (source->GetLoadState() != kLoaded)
    {
        if (!source->Load())
        {
            source->SetLoadState(kFailed);
            return false;
        }
        source->SetLoadState(kLoaded);
    }
    // Cached, so HasAlpha can still answer after the source texture is released.
    mData->hasAlpha = source->HasAlpha();
    return true;
}

void TAnimatedTexture::EnsureLoaded()
{
    // Only kNotLoaded triggers a load; a failed texture is not retried here.
    if (GetLoadState() == kNotLoaded)
        LoadNow();
}

int32_t TAnimatedTexture::GetFrameCount()
{
    EnsureLoaded();
    return mData->GetFrameCount();
}

void TAnimatedTexture::SetCurrentFrame(int32_t index)
{
    EnsureLoaded();
    // An out-of-range index leaves the current frame unchanged; -1 selects no frame, and then
    // nothing is drawn.
    if (index >= -1 && index < mData->GetFrameCount())
        mData->currentFrame = index;
}

void TAnimatedTexture::GetFrameRegistration(int32_t index, int32_t* x, int32_t* y)
{
    EnsureLoaded();
    mData->GetFrameRegistration(index, x, y);
}

TRect TAnimatedTexture::GetFrameRect(int32_t index)
{
    EnsureLoaded();
    return mData->GetFrameRect(index);
}

std::shared_ptr<TKeyFramedAnimation> TAnimatedTexture::GetAnimation(const TString& name)
{
    EnsureLoaded();
    auto found = mData->timelines.find(name);
    return found == mData->timelines.end() ? nullptr : found->second;
}

std::shared_ptr<TTexture> TAnimatedTexture::GetCurrentFrameTexture()
{
    EnsureLoaded();
    const int32_t frame = mData->currentFrame;
    // Checked against frameTextures, which stays empty under "proxyload" even when frames are
    // filled.
    if (frame < 0 || size_t(frame) >= mData->frameTextures.size())
        return nullptr;
    return mData->frameTextures[size_t(frame)];
}

void TAnimatedTexture::Draw(const TDrawSpec& spec)
{
    EnsureLoaded();
    const int32_t frame = mData->currentFrame;
    // Both counts are checked, because frameTextures can be shorter than frames.
    if (frame < 0 || frame >= mData->GetFrameCount() ||
        size_t(frame) >= mData->frameTextures.size())
        return;
    const std::shared_ptr<TTexture>& texture = mData->frameTextures[size_t(frame)];
    if (!texture)
        return;
    const TAnimationFrame& info = mData->frames[size_t(frame)];

    TDrawSpec local = spec;
    if (!(local.flags & kDrawUseOrigin))
    {
        // The registration point is the frame's pixel that lands on the draw position (a
        // cursor's hot spot, an effect's centre): the quad's corner lies that far up and left.
        local.flags |= kDrawUseOrigin;
        // For example, regx 16 and regy 8 give origin (-16, -8), so the frame's pixel (16, 8)
        // lands on the draw position.
        local.origin = TVec2(-float(info.regx), -float(info.regy));
    }
    if (info.transform[0] != TAnimationFrame::kNoTransform)
    {
        const float* t = info.transform;
        // The six stored values a to f fill a 3x3 matrix with rows (a b 0), (c d 0), (e f 1). This
        // frame matrix is multiplied in front of the caller's transform.
        const TMat3 own(t[0], t[1], 0.0f, t[2], t[3], 0.0f, t[4], t[5], 1.0f);
        local.transform = own * local.transform;
    }
    // The alphas multiply; for example, 0.5 from the caller and 0.5 from the frame give 0.25.
    local.alpha *= info.alpha;
    texture->Draw(local);
}

void TAnimatedTexture::DrawAt(float x, float y, float alpha, float scale, float rotation,
                              int32_t flags)
{
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    // A rotation of exactly 0 leaves the transform untouched.
    if (rotation != 0.0f)
        spec.transform.Rotate(rotation);
    Draw(spec);
}

bool TAnimatedTexture::CopyPixels(int32_t x, int32_t y, const TRect* source,
                                  const std::shared_ptr<TTexture>& target)
{
    std::shared_ptr<TTexture> frame = GetCurrentFrameTexture();
    return frame && frame->CopyPixels(x, y, source, target);
}

bool TAnimatedTexture::Lock(uint32_t** pixels, int32_t* pitch, int32_t mode)
{
    // With a source image, the whole image is locked, not only the current frame's rectangle.
    if (mData->sourceTexture)
        return mData->sourceTexture->Lock(pixels, pitch, mode);
    std::shared_ptr<TTexture> frame = GetCurrentFrameTexture();
    return frame && frame->Lock(pixels, pitch, mode);
}

void TAnimatedTexture::Unlock()
{
    if (mData->sourceTexture)
        mData->sourceTexture->Unlock();
}

int32_t TAnimatedTexture::GetWidth()
{
    EnsureLoaded();
    const int32_t frame = mData->currentFrame;
    // The width is the current frame's rectangle, not the source image's; it is 0 when no frame is
    // current.
    return frame >= 0 && frame < mData->GetFrameCount() ? mData->frames[size_t(frame)].w : 0;
}

int32_t TAnimatedTexture::GetHeight()
{
    EnsureLoaded();
    const int32_t frame = mData->currentFrame;
    return frame >= 0 && frame < mData->GetFrameCount() ? mData->frames[size_t(frame)].h : 0;
}

bool TAnimatedTexture::IsSlow()
{
    // False when the frames sit on an atlas and there is no source image.
    return mData->sourceTexture && mData->sourceTexture->IsSlow();
}

bool TAnimatedTexture::IsRenderTarget() const
{
    return mData->sourceTexture && mData->sourceTexture->IsRenderTarget();
}

bool TAnimatedTexture::HasAlpha()
{
    // Without a source image, the value saved at load time answers.
    return mData->sourceTexture ? mData->sourceTexture->HasAlpha() : mData->hasAlpha;
}

void TAnimatedTexture::Clear()
{
    if (mData->sourceTexture)
        mData->sourceTexture->Clear();
    else if (std::shared_ptr<TTexture> frame = GetCurrentFrameTexture())
        frame->Clear();
}

bool TAnimatedTexture::Save(const TString& fileName, float quality)
{
    if (mData->sourceTexture)
        return mData->sourceTexture->Save(fileName, quality);
    std::shared_ptr<TTexture> frame = GetCurrentFrameTexture();
    return frame && frame->Save(fileName, quality);
}

bool TAnimatedTexture::IsRotated() const
{
    const int32_t frame = mData->currentFrame;
    // This method does not load the texture, so before a load there are no frame textures and it
    // answers false.
    if (frame < 0 || size_t(frame) >= mData->frameTextures.size())
        return false;
    const std::shared_ptr<TTexture>& texture = mData->frameTextures[size_t(frame)];
    return texture && texture->IsRotated();
}

void RegisterAnimatedTextureAssets()
{
    // Both extensions map to the same factory; Get appends ".xml" to a name with neither.
    TAssetManager::RegisterAssetKind("xml", MakeAnimatedTextureAsset);
    TAssetManager::RegisterAssetKind("anm", MakeAnimatedTextureAsset);
}

} // namespace TS50
