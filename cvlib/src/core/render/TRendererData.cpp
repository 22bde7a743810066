#include "core/render/TRendererData.h"

#include "core/render/TAnimatedTexture.h"
#include "core/render/TDrawCache.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TEffect.h"
#include "core/render/TProxyTexture.h"
#include "core/render/TTexture.h"

namespace TS50
{

TRendererData::TRendererData(TRendererImpl* impl)
    : drawCache(std::make_unique<TDrawCache>(this, impl)),
      mutex(TDxTextureData::GetRendererMutex()), default2dEffect(T2dEffect::Create())
{
}

TRendererData::~TRendererData() = default;

std::shared_ptr<TTexture> TRendererData::SetTexture(std::shared_ptr<TTexture> texture)
{
    if (texture)
    {
        if (texture->GetLoadState() == TAsset::kNotLoaded)
            texture->LoadNow();
        // A slow texture is a pixel source in system memory: it is never drawn.
        if (texture->IsSlow())
            texture.reset();
    }
    if (texture == lastTexture)
        return texture;
    std::shared_ptr<TProxyTexture> proxy = AsProxyTexture(texture);
    // An animated texture draws its current frame, a proxy on the animation's sheet or atlas
    // page, so that the frames of one sheet share a batch like any other proxies.
    if (!proxy)
    {
        if (std::shared_ptr<TAnimatedTexture> animated = AsAnimatedTexture(texture))
        {
            proxy = AsProxyTexture(animated->GetCurrentFrameTexture());
            texture = proxy;
        }
    }
    if (proxy)
    {
        if (proxy->GetParent() != lastSource)
        {
            drawCache->Flush();
            lastSource = proxy->GetParent();
        }
    }
    else
    {
        drawCache->Flush();
        lastSource = texture;
    }
    lastTexture = texture;
    return texture;
}

} // namespace TS50
