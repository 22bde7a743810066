/*
 * Draws 3D meshes as flat ink with silhouette bands. Apply forces the material, the ambient colour
 * and its use onto the ink colour, then runs T3dEffect::Apply and overrides the result with flat
 * shading and no culling. PrepareDraw builds outline bands from lit triangle lists and batches
 * them under a pixel projection, then restores the renderer's matrices. The proto form adds the
 * line width and ink colour after the T3dEffect fields.
 */
#include "core/model3d/TInkingEffect.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/TSilhouette.h"
#include "core/model3d/effect.pb.h"
#include "core/render/TDrawCache.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"

namespace TS50
{

TClassId TInkingEffect::ClassId()
{
    return reinterpret_cast<TClassId>(&TInkingEffect::ClassId);
}

std::shared_ptr<TInkingEffect> TInkingEffect::Create()
{
    return std::make_shared<TInkingEffect>();
}

std::shared_ptr<TEffect> TInkingEffect::Clone() const
{
    return std::make_shared<TInkingEffect>(*this);
}

void TInkingEffect::SetInk(const TColor& colour, float lineWidth)
{
    // Nothing is marked changed here; the next Apply marks the effect changed if the ink differs.
    mInkColor = colour;
    mLineWidth = lineWidth;
}

bool TInkingEffect::Apply(TRendererImpl* impl, TRendererData* data)
{
    // Material and ambient light in the ink colour; a change makes the renderer flush what it
    // batched under the old ones.
    const TMaterial ink{mInkColor, mInkColor, mInkColor, mInkColor, 0.0f};
    // Each check marks the effect changed only on a real difference, so repeated draws with the
    // same ink do not flush the batch.
    if (!(ink == mMaterial))
    {
        mMaterial = ink;
        MarkChanged();
    }
    if (!(mAmbientColor == mInkColor))
    {
        mAmbientColor = mInkColor;
        MarkChanged();
    }
    if (!mUseAmbientColor)
    {
        mUseAmbientColor = true;
        MarkChanged();
    }
    // The base call sets the stored shade mode, so flat shading must be set after it to take
    // effect.
    T3dEffect::Apply(impl, data);
    impl->SetShadeMode(kShadeFlat);
    impl->SetCullMode(kCullNone);
    return false;
}

void TInkingEffect::PrepareDraw(TRendererData* data, int primitiveType, const TVertexSet& set,
                                const uint16_t* indices, int indexCount)
{
    // Other vertex kinds and primitive types get no outline.
    if (set.GetKind() != kLitVertexKind || primitiveType != kPrimTriangleList)
        return;
    TSilhouette silhouette(mLineWidth, mInkColor);
    int count = 0;
    T2dVertex* outline = silhouette.Build(static_cast<const TLitVertex*>(set.GetVertices()),
                                          static_cast<uint32_t>(set.GetCount()), indices,
                                          static_cast<uint32_t>(indexCount), &count);
    // With no band vertices, the renderer's matrices are never touched.
    if (count == 0)
        return;

    TRenderer* renderer = TRenderer::Instance();
    // The current matrices are saved so they can be restored after the bands are added.
    const TMat4 world = renderer->WorldMatrix();
    const TMat4 view = renderer->ViewMatrix();
    const TMat4 projection = renderer->ProjectionMatrix();
    const TRect viewport = renderer->GetViewport();
    // Pixels of the viewport, y downwards; z passes through as the bands' own depth.
    TMat4 pixels;
    // For a 640x480 viewport, x runs from 0 to 640 left to right and y from 0 at the top to 480 at
    // the bottom.
    pixels.SetOrthoOffCenter(0.0f, static_cast<float>(viewport.right - viewport.left),
                             static_cast<float>(viewport.bottom - viewport.top), 0.0f, 0.0f, 1.0f);
    // Identity world and view matrices pass the band vertices, already in pixels, straight to the
    // pixel projection.
    renderer->SetWorldMatrix(kIdentityMat4);
    renderer->SetViewMatrix(kIdentityMat4);
    renderer->SetProjectionMatrix(pixels);
    data->drawCache->AddVertices(kPrimTriangleList, TVertexSet(outline, count));
    // Setting a matrix flushes the batch first: the bands are drawn under the pixel projection.
    renderer->SetWorldMatrix(world);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(projection);
}

void TInkingEffect::ReadProto(const TString& baseName, const TsProtoBuf::Effect& message)
{
    T3dEffect::ReadProto(baseName, message);
    const TsProtoBuf::InkingEffect& ink = message.inking_effect();
    // The line width is used by the next PrepareDraw.
    mLineWidth = ink.line_width();
    TS50::ReadProto(ink.ink_color(), mInkColor);
}

void TInkingEffect::WriteProto(TsProtoBuf::Effect* message) const
{
    // The T3dEffect fields are written first, then the inking_effect fields, mirroring ReadProto.
    T3dEffect::WriteProto(message);
    TsProtoBuf::InkingEffect* ink = message->mutable_inking_effect();
    ink->set_line_width(mLineWidth);
    TS50::WriteProto(mInkColor, ink->mutable_ink_color());
}

} // namespace TS50
