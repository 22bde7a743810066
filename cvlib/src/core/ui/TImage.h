#pragma once

// A window showing a texture, flipped, turned a quarter or scaled; it sizes itself to the
// texture. Description keys: "image", "mask", "scale", "alpha" (the texture keeps its alpha
// and the window is no longer opaque), "mipmap", "hflip", "vflip", "rotate" and "autoscale"
// (at scale 1, fill the display).

#include "core/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TTexture;

class TImage : public TWindow
{
public:
    // Draw flags of the image (flips mirror inside the quad).
    static constexpr int32_t kFlipHorizontal = 0x11;
    static constexpr int32_t kFlipVertical = 0x12;

    static TWindow* Create();
    static TClassId ClassId();

    // paints adds the "paints its own content" class flag; an image is always opaque.
    explicit TImage(bool paints);

    const char* GetClassName() const override { return "TImage"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;

    // Sizes the window to the texture times the scale (turned when rotated).
    void SetTexture(std::shared_ptr<TTexture> texture, float scale);
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    float GetScale() const { return mScale; }
    void SetDrawFlags(int32_t flags);
    int32_t GetDrawFlags() const { return mDrawFlags; }
    // A quarter turn; resizes the window when a texture is set.
    void SetRotate(bool rotate);
    bool GetRotate() const { return mRotate; }
    void SetAlpha(float alpha) { mAlpha = alpha; }
    float GetAlpha() const { return mAlpha; }

private:
    void SizeToTexture();

    std::shared_ptr<TTexture> mTexture;
    float mScale = 1.0f;
    float mAlpha = 1.0f;
    int32_t mDrawFlags = 0;
    bool mRotate = false;
};

} // namespace TS50
