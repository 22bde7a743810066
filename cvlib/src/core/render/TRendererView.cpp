// The front end's clip and viewport stacks, rectangle fills, the capture request and the
// renderer values.

#include "core/render/TRenderer.h"

#include "core/platform/Log.h"
#include "core/render/RenderTextures.h"
#include "core/render/TDrawCache.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TTexture.h"

#include <algorithm>

namespace TS50
{

// ---- clip rectangles ------------------------------------------------------------------------

void TRenderer::PushClipRect(const TRect& rect)
{
    // Flushed first so queued draws go out under the clip that was in force when they were queued.
    Flush();
    mData->clipStack.push_back(rect);
    mImpl->SetClipRect(rect);
}

void TRenderer::PopClipRect()
{
    // The bottom entry is never popped: with fewer than two entries, nothing happens.
    if (mData->clipStack.size() < 2)
        return;
    Flush();
    mData->clipStack.pop_back();
    mImpl->SetClipRect(mData->clipStack.back());
}

void TRenderer::GetClipRect(TRect* out) const
{
    // An empty stack reports a zero rectangle, which IsCulled treats as no clip.
    if (out)
        *out = mData->clipStack.empty() ? TRect(0, 0, 0, 0) : mData->clipStack.back();
}

// ---- viewports ------------------------------------------------------------------------------

void TRenderer::SetViewport(const TRect& rect)
{
    // Replaces the top entry rather than pushing one; it flushes only when the rectangle really
    // changes.
    std::vector<TRect>& stack = mData->viewportStack;
    if (stack.empty())
    {
        stack.push_back(rect);
        mData->projectionIs2d = false;
        Flush();
    }
    else if (!(stack.back() == rect))
    {
        mData->projectionIs2d = false;
        Flush();
        stack.back() = rect;
    }
    // Always passed on, even unchanged; the implementation clamps it and keeps its old viewport if
    // the device refuses.
    mImpl->SetViewport(rect.left, rect.top, rect.right, rect.bottom);
}

void TRenderer::PushViewport(const TRect& rect)
{
    std::vector<TRect>& stack = mData->viewportStack;
    // The stack's top is the viewport in use. On an empty stack the one in use must go in
    // first, or the push would overwrite it and the pop would have nothing to return to (the
    // text rasteriser's calibration target would stay the viewport of every later frame).
    if (stack.empty())
        stack.push_back(GetViewport());
    // Example: stack [A], push B gives [A, A], then SetViewport writes B over the top, [A, B].
    stack.push_back(GetViewport());
    SetViewport(rect);
}

void TRenderer::PopViewport()
{
    std::vector<TRect>& stack = mData->viewportStack;
    if (stack.size() < 2)
        return;
    // Set before popping because SetViewport writes onto the top: [A, B] becomes [A, A], then [A].
    SetViewport(stack[stack.size() - 2]);
    stack.pop_back();
}

TRect TRenderer::GetViewport() const
{
    // Comes from the implementation, so it is the clamped viewport the device accepted, not the
    // stack's top.
    return mImpl->GetViewportRect();
}

// ---- fills ----------------------------------------------------------------------------------

void TRenderer::FillRect(const TRect& rect, const TColor& colour,
                         const std::shared_ptr<TTexture>& target)
{
    // Queued draws are flushed so they land before the fill.
    Flush();
    if (target && target->IsRenderTarget())
    {
        const TRect whole(0, 0, target->GetWidth(), target->GetHeight());
        PushViewport(whole);
        PushClipRect(whole);
        if (BeginRenderTarget(target))
        {
            FillRect(rect, colour, nullptr);
            EndRenderTarget();
        }
        else
        {
            DebugLog("Attempt to draw to a render target texture with FillRect, and "
                     "BeginRenderTarget() failed");
        }
        PopClipRect();
        PopViewport();
        return;
    }
    if (target)
    {
        const int width = target->GetWidth();
        const int height = target->GetHeight();
        // Rectangles wholly off the texture are skipped; edge-touching ones pass here and the
        // implementation drops them as empty.
        if (width >= rect.left && height >= rect.top && rect.right >= 0 && rect.bottom >= 0)
        {
            mImpl->FillRect(std::max(rect.left, 0), std::max(rect.top, 0),
                            std::min(rect.right, width), std::min(rect.bottom, height), colour,
                            target);
        }
        mData->projectionIs2d = false;
        return;
    }
    const TRect viewport = GetViewport();
    // Screen rectangles are relative to the viewport: viewport (100,50,500,350) and rect
    // (0,0,50,20) give (100,50,150,70), then it is cut to the viewport and the screen.
    TRect shifted(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
                  rect.bottom + viewport.top);
    TRect r;
    r.Intersect(shifted, viewport);
    if (r.left <= mData->screenWidth && r.top <= mData->screenHeight && r.right >= 0 &&
        r.bottom >= 0)
    {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, mData->screenWidth);
        r.bottom = std::min(r.bottom, mData->screenHeight);
        mImpl->FillRect(r.left, r.top, r.right, r.bottom, colour, nullptr);
    }
    mData->projectionIs2d = false;
}

// ---- capture --------------------------------------------------------------------------------

void TRenderer::SetCaptureTexture(const std::shared_ptr<TTexture>& texture)
{
    // A null texture clears the capture.
    if (!texture)
    {
        mData->captureTexture.reset();
        return;
    }
    // The capture covers the game's screen.
    if (texture->GetWidth() != mData->screenWidth || texture->GetHeight() != mData->screenHeight ||
        !IsSurfaceTexture(texture))
        return;
    mData->captureTexture = texture;
}

std::shared_ptr<TTexture> TRenderer::GetCaptureTexture() const
{
    return mData->captureTexture;
}

// ---- values ---------------------------------------------------------------------------------

void TRenderer::SetValue(const TString& key, const TString& value)
{
    // "initcache" is handled here only and never reaches the implementation.
    if (key == "initcache")
    {
        mData->drawCache->InitBuffers();
        return;
    }
    // The screen size is recorded here and the key is still passed on; the implementation acts
    // only on "failure".
    if (key == "width")
        mData->screenWidth = value.ToInt();
    else if (key == "height")
        mData->screenHeight = value.ToInt();
    mImpl->SetValue(key, value);
}

TString TRenderer::GetValue(const TString& key) const
{
    return mImpl->GetValue(key);
}

} // namespace TS50
