#pragma once

// The outline pass: instead of drawing the mesh it draws the silhouette of the mesh's lit
// triangle list as screen-space bands of the ink colour and line width (see TSilhouette). Its
// Apply turns material and ambient light into the ink colour, flat shading and no culling,
// and answers false so the renderer hands the vertices to PrepareDraw.

#include "core/model3d/T3dEffect.h"

namespace TS50
{

class TInkingEffect : public T3dEffect
{
public:
    static TClassId ClassId();
    static std::shared_ptr<TInkingEffect> Create();

    TInkingEffect() = default;
    TInkingEffect(const TInkingEffect& other) = default;

    const char* GetClassName() const override { return "TInkingEffect"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || T3dEffect::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }
    std::shared_ptr<TEffect> Clone() const override;
    bool Apply(TRendererImpl* impl, TRendererData* data) override;
    // Draws nothing for vertices that are not a lit triangle list: the outline needs their
    // positions and normals in the lit layout.
    void PrepareDraw(TRendererData* data, int primitiveType, const TVertexSet& set,
                     const uint16_t* indices, int indexCount) override;
    void ReadProto(const TString& baseName, const TsProtoBuf::Effect& message) override;
    void WriteProto(TsProtoBuf::Effect* message) const override;

    const TColor& GetInkColor() const { return mInkColor; }
    float GetLineWidth() const { return mLineWidth; }
    void SetInk(const TColor& colour, float lineWidth);

private:
    TColor mInkColor{0, 0, 0, 1};
    float mLineWidth = 3.0f;
};

} // namespace TS50
