#pragma once

// A framework texture: a whole image loaded by name, a blank image made in memory, or a
// rectangle of another framework texture (a piece of a texture page, which keeps the page
// alive). An image that cannot be loaded gives a texture of size 0 without an engine texture;
// sprites showing it draw nothing.

#include "core/platform/TString.h"
#include "game/framework/kxITexture.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace TS50
{

class TTexture;
class kxCTextureCV;

using kxCTexturePtr = std::shared_ptr<kxCTextureCV>;

class kxCTextureCV : public kxITexture
{
public:
    // A blank texture with alpha, made in memory.
    static kxCTexturePtr Create(int width, int height);
    // The whole image of that name.
    static kxCTexturePtr Create(const TString& name);
    // A rectangle of source; only one level of sources is followed, as pages make only one.
    static kxCTexturePtr Create(const kxCTexturePtr& source, int x, int y, int width, int height);

    kxCTextureCV(int width, int height);
    explicit kxCTextureCV(const TString& name);
    kxCTextureCV(const kxCTexturePtr& source, int x, int y, int width, int height);

    int GetX() override { return mX; }
    int GetY() override { return mY; }
    int GetHeight() override { return mHeight; }
    int GetWidth() override { return mWidth; }

    // The source's engine texture for a rectangle of another texture, else its own.
    std::shared_ptr<TTexture> GetEngineTexture() const;

    // Four bytes per pixel (red, green, blue, alpha), row after row, for the whole engine
    // texture; each is stored as alpha << 24 | red << 16 | green << 8 | blue. Only textures
    // that own their engine texture take pixels; false (and nothing written) when there is
    // none, the lock fails or byteCount is short of width * height * 4.
    bool UploadPixels(const unsigned char* rgba, size_t byteCount);

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    kxCTexturePtr mSource;
    std::shared_ptr<TTexture> mTexture;
};

} // namespace TS50
