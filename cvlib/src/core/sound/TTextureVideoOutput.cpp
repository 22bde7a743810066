/*
 * Provides the engine's own video output. CreateTexture wraps a dynamic TTexture in a private
 * adapter whose extent is always (1, 1). DrawQuad casts the adapter back to reach that texture,
 * binds it to the renderer's default 2D effect with clamped addressing and draws one quad. It
 * opens 2D drawing only when the caller has not already done so, and closes only what it opened.
 */
#include "core/sound/TTextureVideoOutput.h"

#include "core/render/QuadBuilders.h"
#include "core/render/TEffect.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"

namespace TS50
{

namespace
{

class TEngineVideoTexture : public TVideoTexture
{
public:
    explicit TEngineVideoTexture(std::shared_ptr<TTexture> texture_) : texture(std::move(texture_))
    {
    }
    bool Lock(uint32_t** pixels, int32_t* pitch) override
    {
        return texture->Lock(pixels, pitch, kLockWriteDiscard);
    }
    void Unlock() override { texture->Unlock(); }
    void GetExtent(float* u, float* v) const override
    {
        *u = 1.0f;
        *v = 1.0f;
    }

    std::shared_ptr<TTexture> texture;
};

} // namespace

std::shared_ptr<TVideoTexture> TTextureVideoOutput::CreateTexture(int32_t width, int32_t height)
{
    std::shared_ptr<TTexture> texture = TTexture::Create(width, height, false, kTextureDynamic);
    if (!texture)
        return nullptr;
    return std::make_shared<TEngineVideoTexture>(std::move(texture));
}

void TTextureVideoOutput::DrawQuad(TVideoTexture& texture, float x, float y, float width,
                                   float height, float u, float v)
{
    TRenderer* renderer = TRenderer::Instance();
    const bool entered = !renderer->In2d();
    // When Begin2d fails, nothing is drawn and End2d is not called.
    if (entered && !renderer->Begin2d())
        return;
    // The corners run top-left, top-right, bottom-right, bottom-left, so the four-vertex triangle
    // fan covers the rectangle with two triangles.
    TVec2 corners[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    const TVec2 uv[2] = {{0.0f, 0.0f}, {u, v}};
    T2dVertex quad[4];
    BuildTransformedQuad(TVec2(), quad, corners, uv, kIdentityMat3, 1.0f,
                         TColor(1.0f, 1.0f, 1.0f, 1.0f));
    std::shared_ptr<T2dEffect> effect = renderer->GetDefault2dEffect();
    // The cast assumes the texture came from this output's CreateTexture.
    effect->SetTexture(static_cast<TEngineVideoTexture&>(texture).texture);
    effect->SetAddressing(kAddressClamp, kAddressClamp);
    renderer->SetEffect(effect);
    renderer->DrawVertices(kPrimTriangleFan, TVertexSet(quad, 4));
    if (entered)
        renderer->End2d();
}

} // namespace TS50
