/*
 * Connects particle drawing to the renderer. A single static draw target passes effect setup and
 * triangle draws to whichever renderer exists at the moment of each call, and renderer textures
 * are wrapped as particle textures. Every method looks the renderer up again, so a target obtained
 * earlier simply does nothing once there is no renderer.
 */
#include "core/sprites/particles/ParticleRendererBridge.h"

#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"

namespace TS50
{

namespace
{

class TRendererDrawTarget : public TParticleDrawTarget
{
public:
    // Without a renderer or a default effect it returns without changing anything. A null particle
    // texture sets no texture on the effect.
    void SetEffect(const std::shared_ptr<TParticleTexture>& texture, int blendMode) override
    {
        TRenderer* renderer = TRenderer::Existing();
        if (!renderer)
            return;
        std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
        if (!effect)
            return;
        effect->SetTexture(texture ? texture->GetTexture() : nullptr);
        effect->SetBlendMode(blendMode);
    }

    void DrawIndexedTriangles(const TParticleVertex* vertices, int vertexCount,
                              const uint16_t* indices, int indexCount) override
    {
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->DrawIndexedVertices(kPrimTriangleList, Set(vertices, vertexCount), indices,
                                          indexCount);
    }

    void DrawTriangles(const TParticleVertex* vertices, int vertexCount) override
    {
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->DrawVertices(kPrimTriangleList, Set(vertices, vertexCount));
    }

private:
    // Vertex sets do not own their vertices, and drawing only reads them.
    static TVertexSet Set(const TParticleVertex* vertices, int count)
    {
        return TVertexSet(const_cast<TParticleVertex*>(vertices), count);
    }
};

} // namespace

TParticleDrawTarget* RendererParticleDrawTarget()
{
    // Every caller gets the same static target, but only while a renderer exists.
    static TRendererDrawTarget target;
    return TRenderer::Existing() ? &target : nullptr;
}

TRendererParticleTexture::TRendererParticleTexture(std::shared_ptr<TTexture> texture)
    : mTexture(std::move(texture))
{
}

int TRendererParticleTexture::GetWidth() const
{
    return mTexture->GetWidth();
}

int TRendererParticleTexture::GetHeight() const
{
    return mTexture->GetHeight();
}

std::shared_ptr<TParticleTexture>
ParticleTextureOfRendererAsset(const std::shared_ptr<TAsset>& asset)
{
    // When AsTexture yields no texture, null is returned rather than a wrapper around an empty
    // pointer.
    std::shared_ptr<TTexture> texture = AsTexture(asset);
    if (!texture)
        return nullptr;
    return std::make_shared<TRendererParticleTexture>(std::move(texture));
}

} // namespace TS50
