#include "game/framework/wrappers/kxCTextureCV.h"

#include "core/files/TAsset.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Log.h"
#include "core/render/TTexture.h"

namespace TS50
{

kxCTexturePtr kxCTextureCV::Create(int width, int height)
{
    return std::make_shared<kxCTextureCV>(width, height);
}

kxCTexturePtr kxCTextureCV::Create(const TString& name)
{
    return std::make_shared<kxCTextureCV>(name);
}

kxCTexturePtr kxCTextureCV::Create(const kxCTexturePtr& source, int x, int y, int width, int height)
{
    return std::make_shared<kxCTextureCV>(source, x, y, width, height);
}

kxCTextureCV::kxCTextureCV(int width, int height)
{
    mTexture = TTexture::Create(width, height, true, kTexturePlain);
    if (!mTexture)
    {
        DebugLog(TString::Format("kxCTextureCV: no %dx%d texture could be made", width, height));
        return;
    }
    mWidth = width;
    mHeight = height;
}

kxCTextureCV::kxCTextureCV(const TString& name)
{
    mTexture = TTexture::Get(name);
    // Loads it now, through the loader when there is one, and waits: also for a load the loader
    // thread has under way, whose size may be known before it has finished. Without an asset
    // manager, asking the size loads it in place.
    if (mTexture && mTexture->GetLoadState() == TAsset::kNotLoaded)
    {
        if (TAssetManager::Instance())
            mTexture->LoadNow();
        else
            mTexture->GetWidth();
    }
    if (!mTexture || mTexture->GetLoadState() != TAsset::kLoaded)
    {
        // A sprite over it then draws nothing rather than a stale or empty picture.
        DebugLog(TString::Format("kxCTextureCV: the image %s could not be loaded", name.CStr()));
        mTexture.reset();
        return;
    }
    mWidth = mTexture->GetWidth();
    mHeight = mTexture->GetHeight();
}

kxCTextureCV::kxCTextureCV(const kxCTexturePtr& source, int x, int y, int width, int height)
    : mX(x), mY(y), mWidth(width), mHeight(height), mSource(source)
{
}

std::shared_ptr<TTexture> kxCTextureCV::GetEngineTexture() const
{
    return mSource ? mSource->mTexture : mTexture;
}

bool kxCTextureCV::UploadPixels(const unsigned char* rgba, size_t byteCount)
{
    if (!mTexture || !rgba)
        return false;
    const int32_t width = mTexture->GetWidth();
    const int32_t height = mTexture->GetHeight();
    if (width <= 0 || height <= 0 || byteCount / 4 / size_t(width) < size_t(height))
    {
        DebugLog(TString::Format("kxCTextureCV: %zu bytes of pixels for a %dx%d texture refused",
                                 byteCount, width, height));
        return false;
    }
    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!mTexture->Lock(&pixels, &pitch, kLockWriteDiscard))
        return false;
    if (!pixels || pitch < width)
    {
        mTexture->Unlock();
        return false;
    }
    // Rows follow the locked pitch, which may be wider than the image.
    for (int32_t y = 0; y < height; ++y)
    {
        const unsigned char* in = rgba + size_t(y) * width * 4;
        uint32_t* out = pixels + size_t(y) * pitch;
        for (int32_t x = 0; x < width; ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    mTexture->Unlock();
    return true;
}

} // namespace TS50
