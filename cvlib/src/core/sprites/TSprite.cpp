/*
 * Keeps the 2D sprite tree and a process-wide count of live sprites, which is published as a
 * setting on each construction and destruction. Each node holds its children in a layer-sorted
 * list and clears a child's parent pointer whenever it lets that child go. Drawing and measuring
 * both compose the node's local placement with the parent's, then recurse into the children with
 * depth lowered by one, so a negative depth never reaches zero and covers the whole subtree. The
 * alpha hit test renders the subtree shifted so the tested point falls on one pixel of a small
 * shared render target, then reads that pixel's alpha back.
 */
#include "core/sprites/TSprite.h"

#include "core/platform/Settings.h"
#include "core/render/TRenderer.h"
#include "core/render/TTexture.h"
#include "core/render/TVertexSet.h"
#include "core/sprites/TSpriteTransform.h"

#include <algorithm>
#include <cmath>

namespace TS50
{
namespace
{

// Raised in each constructor and lowered in each destructor; when it falls back to 0 the hit-test
// target is released.
int gLiveSpriteCount = 0;
// One small render target serves every alpha hit test; it is kept while any sprite lives.
std::shared_ptr<TTexture> gHitTestTarget;

void PublishLiveSpriteCount()
{
    SetSetting("current_sprite_count", TString::Format("%d", gLiveSpriteCount));
}

// The pixel the tested point is moved onto inside the hit-test target.
constexpr int kHitPixel = 1;
// Edge of the square hit-test target in pixels; only the pixel at (kHitPixel, kHitPixel) is ever
// read back.
constexpr int kHitTargetSize = 4;

} // namespace

TClassId TSprite::ClassId()
{
    // The address of each class's own static ClassId function is distinct, so it serves as that
    // class's identity for IsKindOf.
    return reinterpret_cast<TClassId>(&TSprite::ClassId);
}

TSpritePtr TSprite::Create(int layer, const std::shared_ptr<TTexture>& drawable)
{
    TSpritePtr sprite = std::make_shared<TSprite>(layer);
    // A null drawable leaves the sprite without an image of its own; it still draws its children.
    if (drawable)
        sprite->SetDrawable(drawable);
    return sprite;
}

// The local placement starts at the origin with alpha 1, scale 1 and no flags.
TSprite::TSprite(int layer)
    : mLayer(layer), mLocal(ConstructSpriteTransform(TVec2(0, 0), 1.0f, 1.0f, 0)),
      mChildren(std::make_unique<TSpriteList>())
{
    ++gLiveSpriteCount;
    PublishLiveSpriteCount();
}

TSprite::~TSprite()
{
    // Children may outlive this node through other shared pointers, so their back pointers are
    // cleared before the list is emptied.
    for (auto it = mChildren->Begin(), end = mChildren->End(); it != end; ++it)
        (*it)->mParent = nullptr;
    mChildren->Clear();
    if (--gLiveSpriteCount == 0)
        gHitTestTarget.reset();
    PublishLiveSpriteCount();
}

int AdjustHitThreshold(int alphaThreshold, bool sixteenBit)
{
    // A 16-bit back buffer keeps four bits of alpha: a near-opaque threshold could never hit.
    if (sixteenBit && alphaThreshold > 240)
        return alphaThreshold & ~0xF;
    return alphaThreshold;
}

int GetLiveSpriteCount()
{
    return gLiveSpriteCount;
}

void TSprite::SetDrawable(const std::shared_ptr<TTexture>& drawable)
{
    mDrawable = drawable;
}

void TSprite::SortChildren()
{
    // std::list's sort is stable: equal layers keep the order they were added in.
    mChildren->Sort([](const TSpritePtr& a, const TSpritePtr& b) { return a->mLayer < b->mLayer; });
}

void TSprite::SetLayer(int layer, bool noResort)
{
    // An unchanged layer returns early, so the parent's list is not resorted for nothing.
    if (layer == mLayer)
        return;
    mLayer = layer;
    // Only the parent's list depends on this layer; with noResort it stays out of order until a
    // later SortChildren.
    if (mParent && !noResort)
        mParent->SortChildren();
}

void TSprite::AddChild(const TSpritePtr& child, bool noSort)
{
    // Null, the node itself and a child already here are ignored, which leaves an existing child's
    // place unchanged.
    if (!child || child.get() == this || child->mParent == this)
        return;
    // Detaching first keeps a sprite in one parent's list at a time.
    if (child->mParent)
        child->mParent->RemoveChild(child);
    mChildren->PushBack(child);
    if (!noSort)
        SortChildren();
    child->mParent = this;
}

bool TSprite::RemoveChild(const TSpritePtr& child)
{
    // Matches by pointer identity and removes only the first match; a sprite that is not a child
    // returns false and keeps its parent pointer.
    for (auto it = mChildren->Begin(), end = mChildren->End(); it != end; ++it)
    {
        if (it->get() != child.get())
            continue;
        child->mParent = nullptr;
        mChildren->Erase(it);
        return true;
    }
    return false;
}

void TSprite::DrawChildren(const TDrawSpec& world, int depth, bool before)
{
    // With depth 0 only the node itself is drawn; a negative depth goes from -1 to -2 and so on,
    // never stopping.
    if (depth == 0)
        return;
    auto it = mChildren->Begin();
    const auto end = mChildren->End();
    // Children are in layer order, so the negative-layer ones form a prefix: this pass skips that
    // prefix, while the first pass stops at its end.
    if (!before)
        while (it != end && (*it)->mLayer < 0)
            ++it;
    while (it != end && (!before || (*it)->mLayer < 0))
    {
        // Stepping past the child first lets its draw remove it from this list.
        const TSpritePtr child = *it;
        ++it;
        // The local shared pointer keeps the child alive even if its draw removes it from this
        // list.
        child->Draw(world, depth - 1);
    }
}

void TSprite::Draw(const TDrawSpec& parent, int depth)
{
    // A hidden node draws neither its image nor any of its children.
    if (!mVisible)
        return;
    TDrawSpec world;
    ComposeSpriteTransform(mLocal, world, parent);
    DrawChildren(world, depth, true);
    DrawSelf(world);
    DrawChildren(world, depth, false);
}

void TSprite::DrawSelf(const TDrawSpec& world)
{
    if (mDrawable)
        mDrawable->Draw(world);
}

void TSprite::UnionChildBounds(TRect& out, const TDrawSpec& world, int depth)
{
    if (depth == 0)
        return;
    for (auto it = mChildren->Begin(), end = mChildren->End(); it != end; ++it)
    {
        TRect child;
        (*it)->GetBounds(child, world, depth - 1);
        out.Union(out, child);
    }
}

TRect& TSprite::GetBounds(TRect& out, const TDrawSpec& parent, int depth)
{
    TDrawSpec world;
    ComposeSpriteTransform(mLocal, world, parent);
    // Starting from the empty bounds lets the first union take the child's box, and a node with
    // nothing to draw reports them unchanged.
    out = kEmptySpriteBounds;
    if (mDrawable)
    {
        TVec2 corners[4];
        // The image's four world-space corners are reduced to their axis-aligned box, so a rotated
        // image yields the box around it; coordinates are truncated to integers.
        mDrawable->GetVertices(world, corners, nullptr);
        float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
        for (const TVec2& c : corners)
        {
            left = std::min(left, c.x);
            top = std::min(top, c.y);
            right = std::max(right, c.x);
            bottom = std::max(bottom, c.y);
        }
        out = TRect(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
    }
    // Visibility is not checked here, so hidden children widen the bounds too.
    UnionChildBounds(out, world, depth);
    return out;
}

bool TSprite::HitTest(int x, int y, const TDrawSpec& parent, int alphaThreshold, int depth)
{
    if (!mVisible)
        return false;
    TRect bounds;
    GetBounds(bounds, parent, depth);
    // Right and bottom edges are exclusive.
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
        return false;
    if (alphaThreshold < 0)
        return true;

    // The target is created on first use; if creation fails, the test reports no hit.
    if (!gHitTestTarget)
        gHitTestTarget =
            TTexture::Create(kHitTargetSize, kHitTargetSize, true, kTextureRenderTarget);
    if (!gHitTestTarget)
        return false;
    TRenderer* renderer = TRenderer::Instance();
    const TRect whole(0, 0, kHitTargetSize, kHitTargetSize);
    renderer->PushViewport(whole);
    renderer->PushClipRect(whole);
    const bool began = renderer->BeginRenderTarget(gHitTestTarget);
    if (began)
    {
        // Only the tested pixel is cleared to transparent black before drawing, because no other
        // pixel is read.
        renderer->FillRect(TRect(kHitPixel, kHitPixel, kHitPixel + 1, kHitPixel + 1),
                           TColor(0, 0, 0, 0));
        const bool in2d = renderer->Begin2d();
        // Adding kHitPixel - x to the translation row moves world point x onto pixel 1; for
        // example, point (100, 50) is shifted by (-99, -49).
        TDrawSpec shifted = parent;
        shifted.transform.m[2].x += float(kHitPixel - x);
        shifted.transform.m[2].y += float(kHitPixel - y);
        // Composition passes this blend mode down to every node whose own mode is kKeepEffect;
        // nodes with their own mode keep it.
        shifted.blendMode = kBlendAlphaAccumulate;
        Draw(shifted, depth);
        if (in2d)
            renderer->End2d();
        renderer->EndRenderTarget();
    }
    // The viewport and clip pushes are undone whether or not the render target began.
    renderer->PopClipRect();
    renderer->PopViewport();
    if (!began)
        return false;

    uint32_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!gHitTestTarget->Lock(&pixels, &pitch, kLockReadOnly))
        return false;
    // pitch is used as the number of 32-bit pixels per row, and the alpha is taken from each
    // pixel's top byte.
    const int alpha = int(pixels[kHitPixel * pitch + kHitPixel] >> 24);
    gHitTestTarget->Unlock();
    return alpha >=
           AdjustHitThreshold(alphaThreshold, renderer->GetValue("16bitmode").ToInt() != 0);
}

} // namespace TS50
