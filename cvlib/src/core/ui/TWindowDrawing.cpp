/*
 * Implements the default viewport and clip stacks, each of which falls back to the whole target
 * while empty, and the process-wide drawing, which is the installed one if set and a static
 * default otherwise.
 */
#include "core/ui/TWindowDrawing.h"

namespace TS50
{

namespace
{

TWindowDrawing* gInstalled = nullptr;

} // namespace

TRect TWindowDrawing::GetViewport() const
{
    return mViewports.empty() ? mTarget : mViewports.back();
}

void TWindowDrawing::PushViewport(const TRect& rect)
{
    mViewports.push_back(rect);
}

void TWindowDrawing::PopViewport()
{
    if (!mViewports.empty())
        mViewports.pop_back();
}

TRect TWindowDrawing::GetClipRect() const
{
    return mClips.empty() ? mTarget : mClips.back();
}

void TWindowDrawing::PushClipRect(const TRect& rect)
{
    mClips.push_back(rect);
}

void TWindowDrawing::PopClipRect()
{
    if (!mClips.empty())
        mClips.pop_back();
}

void TWindowDrawing::SetTargetSize(int width, int height)
{
    mTarget = TRect(0, 0, width, height);
}

TWindowDrawing& WindowDrawing()
{
    static TWindowDrawing fallback;
    // Because of the static default, callers never need a null check, and installing null returns
    // to the default.
    return gInstalled ? *gInstalled : fallback;
}

void SetWindowDrawing(TWindowDrawing* drawing)
{
    gInstalled = drawing;
}

} // namespace TS50
