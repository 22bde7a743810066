#pragma once

// What the window system asks of the renderer: the frame block, the depth clear, 2D mode,
// the viewport and clip stacks a window draws inside, and rectangle fills. Windows and the
// manager draw only through this, so the renderer plugs in behind one small class.
//
// Until a renderer is installed the default keeps the two stacks and draws nothing, so the
// window tree's placement, clipping and drawing order work (and can be checked) without a
// device.

#include "core/platform/TColor.h"
#include "core/platform/TRect.h"

#include <vector>

namespace TS50
{

class TWindowDrawing
{
public:
    virtual ~TWindowDrawing() = default;

    // False when the device is lost: nothing may be drawn this frame.
    virtual bool BeginDraw() { return true; }
    virtual void EndDraw(bool present) { (void)present; }
    virtual void ClearZBuffer(float depth) { (void)depth; }
    // Whether 2D mode was entered (and must be left).
    virtual bool Begin2d() { return true; }
    virtual void End2d() {}
    virtual void FillRect(const TRect& rect, const TColor& color)
    {
        (void)rect;
        (void)color;
    }

    // Screen pixels.
    virtual TRect GetViewport() const;
    virtual void PushViewport(const TRect& rect);
    virtual void PopViewport();
    virtual TRect GetClipRect() const;
    virtual void PushClipRect(const TRect& rect);
    virtual void PopClipRect();

    // The whole target: the bottom of both stacks.
    void SetTargetSize(int width, int height);
    int ViewportDepth() const { return int(mViewports.size()); }
    int ClipDepth() const { return int(mClips.size()); }

private:
    TRect mTarget{0, 0, 1024, 768};
    std::vector<TRect> mViewports;
    std::vector<TRect> mClips;
};

// The drawing the window system uses; never null.
TWindowDrawing& WindowDrawing();
// Not owned; null goes back to the default.
void SetWindowDrawing(TWindowDrawing* drawing);

} // namespace TS50
