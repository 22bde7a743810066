/*
 * Small helpers that answer the renderer's texture questions. Each one checks for an empty
 * pointer. Where the kind matters, each tests the class id with IsKindOf before a static_cast, so
 * another kind yields null, false or 0. NullTexture and the tracker hooks are function-local
 * statics, made on the first call.
 */
#include "core/render/RenderTextures.h"

#include "core/render/TDxTextureData.h"
#include "core/render/TNullTexture.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TSurfaceTexture.h"

namespace TS50
{

const std::shared_ptr<TTexture>& NullTexture()
{
    // Made once on the first call and kept for the process; every caller gets a reference to the
    // same pointer.
    static const std::shared_ptr<TTexture> null = TNullTexture::Instance();
    return null;
}

void LoadIfNeeded(const std::shared_ptr<TTexture>& texture)
{
    // Only a texture still in kNotLoaded is loaded here; any other load state is left as it is.
    if (texture && texture->GetLoadState() == TAsset::kNotLoaded)
        texture->LoadNow();
}

std::shared_ptr<TTexture> ProxyParent(const std::shared_ptr<TTexture>& texture)
{
    if (!texture || !texture->IsKindOf(TProxyTexture::ClassId()))
        return nullptr;
    return static_cast<TProxyTexture*>(texture.get())->GetParent();
}

namespace
{

TDxTextureData* DataOf(const std::shared_ptr<TTexture>& texture)
{
    if (!texture || !texture->IsKindOf(TSurfaceTexture::ClassId()))
        return nullptr;
    return static_cast<TSurfaceTexture*>(texture.get())->GetTextureData();
}

} // namespace

GfxTexture* DeviceTexture(const std::shared_ptr<TTexture>& texture)
{
    TDxTextureData* data = DataOf(texture);
    // Null when the texture is not a surface texture, or when its data holds no device texture
    // yet.
    return data ? data->texture.get() : nullptr;
}

bool IsSurfaceTexture(const std::shared_ptr<TTexture>& texture)
{
    return texture && texture->IsKindOf(TSurfaceTexture::ClassId());
}

bool IsRenderTargetTexture(const std::shared_ptr<TTexture>& texture)
{
    TDxTextureData* data = DataOf(texture);
    return data && data->HasFlag(TDxTextureData::kRenderTarget);
}

int32_t TextureWidth(const std::shared_ptr<TTexture>& texture)
{
    return texture ? texture->GetWidth() : 0;
}

int32_t TextureHeight(const std::shared_ptr<TTexture>& texture)
{
    return texture ? texture->GetHeight() : 0;
}

TTextureTrackerHooks& TextureTrackerHooks()
{
    static TTextureTrackerHooks hooks;
    return hooks;
}

} // namespace TS50
