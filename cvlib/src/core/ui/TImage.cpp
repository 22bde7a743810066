/*
 * Shows a texture in a window. Init turns the description into a texture name with loader options,
 * loads the texture, may scale it to the display, and sizes the window before the base init places
 * it. SetTexture, SetRotate and SizeToTexture keep the window size equal to the scaled texture,
 * turned when rotated, and each setter marks the manager dirty so the change is redrawn. Draw
 * renders the texture at the window's origin with the stored alpha, scale, flips and turn.
 */
#include "core/ui/TImage.h"

#include "core/platform/TPlatform.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TWindowManager.h"

#include <numbers>

namespace TS50
{

namespace
{

void MarkManagerDirty()
{
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->MarkDirty();
}

int RoundedExtent(int32_t extent, float scale)
{
    // Rounds half up: 101 at scale 0.5 gives 50.5 + 0.5, which truncates to 51.
    return int(float(extent) * scale + 0.5f);
}

} // namespace

TWindow* TImage::Create()
{
    return new TImage(true);
}

TClassId TImage::ClassId()
{
    return reinterpret_cast<TClassId>(&TImage::Create);
}

TImage::TImage(bool paints)
{
    if (paints)
        AddClassFlags(kWindowPaints);
    // The window is opaque until Init finds alpha.
    SetFlags(GetFlags() | kWindowOpaque);
}

void TImage::Init(TWindowStyle& style)
{
    TString image = style.GetString("image", TString());
    const TString mask = style.GetString("mask", TString());
    float scale = float(style.GetNumber("scale", 1.0));
    const bool alpha = style.GetBool("alpha", false);
    const bool mipmap = style.GetBool("mipmap", false);
    int32_t drawFlags = 0;
    if (style.GetBool("hflip", false))
        drawFlags = kFlipHorizontal;
    if (style.GetBool("vflip", false))
        drawFlags |= kFlipVertical;
    mDrawFlags = drawFlags;
    mRotate = style.GetBool("rotate", false);

    // Texture loader options travel in the name.
    if (alpha)
    {
        // Options follow a single "?" and each ends with a comma. With both set, "a.png" becomes
        // "a.png?alpha,mipmap,"; with mipmap alone it becomes "a.png?mipmap,".
        image += "?alpha,";
        SetFlags(GetFlags() & ~uint32_t(kWindowOpaque));
    }
    if (mipmap)
    {
        if (!alpha)
            image += "?";
        image += "mipmap,";
    }

    std::shared_ptr<TTexture> texture;
    // With a mask the window stays opaque unless alpha was asked for. Without a mask, a texture
    // that has alpha makes the window non-opaque.
    if (mask.IsNotEmpty() && image.IsNotEmpty())
        texture = TTexture::GetWithMask(image, mask);
    else if (image.IsNotEmpty())
    {
        texture = TTexture::Get(image);
        if (texture && texture->HasAlpha())
            SetFlags(GetFlags() & ~uint32_t(kWindowOpaque));
    }

    TPlatform* platform = TPlatform::Instance();
    if (texture && platform && scale == 1.0f && style.GetBool("autoscale", false))
    {
        int width = 0, height = 0;
        platform->GetDisplayMode(&width, &height, nullptr, nullptr, nullptr);
        const int32_t textureWidth = texture->GetWidth();
        const int32_t textureHeight = texture->GetHeight();
        const float sx = textureWidth ? float(width) / float(textureWidth) : 1.0f;
        const float sy = textureHeight ? float(height) / float(textureHeight) : 1.0f;
        // The height scale wins when it enlarges. A 960x540 texture on a 1920x1080 display gets 2,
        // while a 2048x1536 texture gets the width scale 1920/2048 = 0.9375. A zero extent gives
        // 1.
        scale = sy > 1.0f ? sy : sx;
    }
    SetTexture(texture, scale);
    // After the size is known, so the description's position and alignment use it.
    TWindow::Init(style);
}

void TImage::SetTexture(std::shared_ptr<TTexture> texture, float scale)
{
    mTexture = std::move(texture);
    mScale = scale;
    // A null texture leaves the window's size unchanged.
    if (mTexture)
        SizeToTexture();
    MarkManagerDirty();
}

void TImage::SizeToTexture()
{
    const int width = RoundedExtent(mTexture->GetWidth(), mScale);
    const int height = RoundedExtent(mTexture->GetHeight(), mScale);
    if (mRotate)
        SetSize(height, width);
    else
        SetSize(width, height);
}

void TImage::SetDrawFlags(int32_t flags)
{
    mDrawFlags = flags;
    MarkManagerDirty();
}

void TImage::SetRotate(bool rotate)
{
    // The window is resized only when the turn changes and a texture is set.
    if (rotate != mRotate)
    {
        mRotate = rotate;
        if (mTexture)
            SizeToTexture();
    }
    MarkManagerDirty();
}

void TImage::Draw()
{
    TRenderer* renderer = TRenderer::Existing();
    if (!mTexture || !renderer)
        return;
    // The guard ends the 2D pass on every return from here.
    TEnd2dGuard end(renderer->Begin2d());
    TDrawSpec spec(TVec2(0.0f, 0.0f), mAlpha, mScale, kDrawUseOrigin | mDrawFlags);
    if (mRotate)
    {
        // A quarter turn clockwise about the top-left corner swings the picture to the left
        // of the window; moving it right by its turned width puts it back over the window.
        spec.transform.Rotate(float(std::numbers::pi / 2));
        // The window width is the scaled texture height. A 100x40 texture at scale 1, turned,
        // gives a 40x100 window and a shift of 40.
        spec.transform.m[2] = TVec3(float(GetWidth()), 0.0f, 1.0f);
    }
    mTexture->Draw(spec);
}

} // namespace TS50
