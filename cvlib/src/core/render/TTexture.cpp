/*
 * Implements the behaviour every texture shares: a type id, drawing in 2D, building a draw's quad
 * with its flips, and finding or making textures through the asset manager and TSurfaceTexture.
 * Two process-wide atomics hold the flip mode and the largest texture size, so any thread can set
 * or read them without a lock. ResolveTextureName turns a bare or optioned name into the image
 * file that backs it by trying the known extensions.
 */
#include "core/render/TTexture.h"

#include "core/render/TSurfaceTexture.h"

#include "core/files/FileSystem.h"
#include "core/files/TAssetManager.h"
#include "core/platform/Settings.h"
#include "core/render/TRenderer.h"

#include <atomic>
#include <string>
#include <utility>

namespace TS50
{

namespace
{
// Set by SetNoFlipCenter and never cleared.
std::atomic<bool> gNoFlipCenter{false};
// Zero means unset, so GetMaxTextureSize reports 2048; storing zero or a negative size brings that
// default back.
std::atomic<int32_t> gMaxTextureSize{0};
} // namespace

TClassId TTexture::ClassId()
{
    // A function's address is unique, so it serves as a class id with no registry to keep.
    return reinterpret_cast<TClassId>(&TTexture::ClassId);
}

bool TTexture::IsKindOf(TClassId id) const
{
    // Accepting the base's ids as well lets a texture pass any check made for a plain asset.
    return id == ClassId() || TAsset::IsKindOf(id);
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float rotation, int32_t flags)
{
    TRenderer* renderer = TRenderer::Existing();
    // Outside 2D mode, or with no renderer, the call draws nothing and gives no sign of it.
    if (!renderer || !renderer->In2d())
        return;
    TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
    // The setting overrides whatever blend mode the spec got from its constructor.
    if (GetSettingBool("fixdrawsprite"))
        spec.blendMode = kBlendAlpha;
    // The rotation goes into spec.transform, which GetVertices applies last, after the flips.
    if (rotation != 0.0f)
        spec.transform.Rotate(rotation);
    Draw(spec);
}

void TTexture::GetVertices(const TDrawSpec& spec, TVec2 corners[4], TVec2 uv[2])
{
    // The source rectangle is the spec's when kDrawSourceRect is set, else the whole image.
    TRect src(0, 0, 0, 0);
    if (spec.flags & kDrawSourceRect)
        src = spec.sourceRect;
    else
        src = TRect(0, 0, GetWidth(), GetHeight());
    float w = float(src.right - src.left);
    float h = float(src.bottom - src.top);
    const bool turned = (spec.flags & kDrawRotate90) != 0;
    // A quarter-turned draw swaps the quad's sides: a 100x40 source gives a 40x100 quad.
    if (turned)
        std::swap(w, h);

    // Without kDrawUseOrigin the quad is centred on the position: a 40x100 quad gets its top-left
    // corner at (-20, -50).
    const TVec2 p = (spec.flags & kDrawUseOrigin) ? spec.origin : TVec2(-w / 2.0f, -h / 2.0f);
    // The turned order starts one corner later (top-right, bottom-right, bottom-left, top-left).
    // Each corner index keeps its texture corner, so the image is drawn a quarter turn round.
    if (turned)
    {
        corners[0] = p + TVec2(w, 0.0f);
        corners[1] = p + TVec2(w, h);
        corners[2] = p + TVec2(0.0f, h);
        corners[3] = p;
    }
    else
    {
        corners[0] = p;
        corners[1] = p + TVec2(w, 0.0f);
        corners[2] = p + TVec2(w, h);
        corners[3] = p + TVec2(0.0f, h);
    }

    if ((spec.flags & kDrawFlipByUV) || IsNoFlipCenter())
    {
        // A mirror inside the quad's own rectangle: opposite corners trade coordinates.
        if (spec.flags & kDrawFlipY)
        {
            std::swap(corners[0].y, corners[2].y);
            std::swap(corners[1].y, corners[3].y);
        }
        if (spec.flags & kDrawFlipX)
        {
            std::swap(corners[0].x, corners[2].x);
            std::swap(corners[1].x, corners[3].x);
        }
    }
    else
    {
        // A mirror about the position.
        for (int i = 0; i < 4; ++i)
        {
            // Negating mirrors the quad about (0, 0), the draw position before the transform. A
            // centred quad looks the same either way, but an origin at (0, 0) with width 10 moves
            // x from 0..10 to -10..0.
            if (spec.flags & kDrawFlipY)
                corners[i].y = -corners[i].y;
            if (spec.flags & kDrawFlipX)
                corners[i].x = -corners[i].x;
        }
    }

    // Flips work in the image's own space because the rotation and scale of the transform come
    // after them.
    for (int i = 0; i < 4; ++i)
        corners[i] = corners[i] * spec.transform;

    // The coordinates come from the unswapped source rectangle, so a turned quad still samples the
    // same pixels. For a 200x100 image, source (0,0)-(50,50) gives (0,0)-(0.25,0.5).
    if (uv)
    {
        const float iw = float(GetWidth());
        const float ih = float(GetHeight());
        uv[0] = TVec2(float(src.left) / iw, float(src.top) / ih);
        uv[1] = TVec2(float(src.right) / iw, float(src.bottom) / ih);
    }
}

std::shared_ptr<TTexture> TTexture::Get(const TString& name)
{
    // A texture already registered under the name wins, and no new one is made.
    if (TAssetManager* manager = TAssetManager::Instance())
        if (std::shared_ptr<TAsset> existing = manager->FindAsset(name))
            return AsTexture(existing);
    // With no manager or no match, a new surface texture is made without waiting for its load. It
    // can be empty when the name resolves to no file.
    return TSurfaceTexture::Load(name, false);
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString& name, const TString& mask)
{
    if (TAssetManager* manager = TAssetManager::Instance())
        if (std::shared_ptr<TAsset> existing = manager->FindAsset(name + "." + mask))
            return AsTexture(existing);
    return TSurfaceTexture::LoadWithMask(name, mask, false);
}

std::shared_ptr<TTexture> TTexture::Create(int32_t width, int32_t height, bool alpha, int32_t kind)
{
    // Registered, not unregistered, and cleared to transparent black.
    return TSurfaceTexture::Create(width, height, alpha, kind, false, true);
}

void TTexture::SetNoFlipCenter()
{
    gNoFlipCenter.store(true);
}

bool TTexture::IsNoFlipCenter()
{
    return gNoFlipCenter.load();
}

int32_t TTexture::GetMaxTextureSize()
{
    const int32_t size = gMaxTextureSize.load();
    return size > 0 ? size : 2048;
}

void TTexture::SetMaxTextureSize(int32_t size)
{
    gMaxTextureSize.store(size);
}

std::shared_ptr<TTexture> AsTexture(const std::shared_ptr<TAsset>& asset)
{
    // A null asset or one of another kind gives empty. The static cast is valid only because
    // IsKindOf was checked first.
    if (!asset || !asset->IsKindOf(TTexture::ClassId()))
        return {};
    return std::static_pointer_cast<TTexture>(asset);
}

TString ResolveTextureName(const TString& name)
{
    // The name splits at its first '?', and the options keep that mark: "hall?alpha" gives base
    // "hall" and options "?alpha".
    const std::string whole = name.CStr();
    const size_t question = whole.find('?');
    const std::string base = whole.substr(0, question);
    const std::string options = question == std::string::npos ? "" : whole.substr(question);
    static const char* const kExtensions[] = {".pvr", ".jpg", ".png", ".jp2"};

    // When the base names an existing file, only its last four characters count, compared case by
    // case. So "a.png" is accepted and returned whole, options included, while "a.PNG" is not.
    if (FileExists(TString(base.c_str())))
    {
        // An existing file of another type is no texture.
        const std::string tail = base.size() >= 4 ? base.substr(base.size() - 4) : base;
        for (const char* extension : kExtensions)
            if (tail == extension)
                return name;
        return TString();
    }
    // Extensions are tried in table order, and the first existing file wins, so "hall.pvr" is
    // chosen over "hall.jpg".
    for (const char* extension : kExtensions)
    {
        const std::string candidate = base + extension;
        if (FileExists(TString(candidate.c_str())))
            return TString((candidate + options).c_str());
    }
    return TString();
}

} // namespace TS50
