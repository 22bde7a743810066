/*
 * Tracks which rectangle of the scene's background the screen shows, in background coordinates.
 * FrameBackground takes the background bounds and a first view from the first entity's sprite.
 * UpdateZoom and UpdatePan each use up one frame's input and move the view. GetOffset then clamps
 * the view into the background and turns it into a scale and a pixel offset. All methods share the
 * view and background fields, so FrameBackground has to run first; with the starting zeros,
 * GetOffset gives scale 1 and offset 0.
 */
#include "game/entities/SceneView.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxISprite.h"

#include <algorithm>

namespace TS50
{

namespace
{

// Screen size in pixels: the scale maps the view's width onto it, and zooming keeps each view side
// at least this large.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

// The change of one view side: at most what the background leaves, at least what keeps the
// side as large as the screen's.
float ClampSideChange(float change, float background, float view, float screen)
{
    // Example: background 1400, view 900, screen 1024, change 0: the limit 500 is not below 0, so
    // the result is max(0, 124) = 124 and the view grows to 1024.
    if (background - view < change)
        return background - view;
    return std::max(change, screen - view);
}

} // namespace

void SceneView::FrameBackground(const EntityScene* scene)
{
    if (!scene || scene->entities.empty())
        return;
    kxCSpriteComponent* background = nullptr;
    // Without a first entity that has a sprite, the view keeps its previous bounds.
    if (!GetComponent(scene->entities.front(), background) || !background->sprite)
        return;
    backgroundWidth = static_cast<float>(background->sprite->GetWidth());
    backgroundHeight = static_cast<float>(background->sprite->GetHeight());
    // The sprite position is treated as the background's centre: a 2048 x 1536 background at (0,
    // 0) gives a view from (-1024, -768).
    viewLeft = static_cast<float>(background->position.x) - backgroundWidth * 0.5f;
    viewTop = static_cast<float>(background->position.y) - backgroundHeight * 0.5f;
    viewWidth = backgroundWidth;
    viewHeight = backgroundHeight;
    backgroundLeft = viewLeft;
    backgroundTop = viewTop;
}

bool SceneView::UpdatePan(int ms)
{
    // At 16 ms the step is 0.016 * 1536 = 24.576 pixels, times the pan step of each axis.
    const float step = static_cast<float>(ms) / 1000.0f * kPanPixelsPerSecond;
    const float oldLeft = viewLeft;
    const float oldTop = viewTop;
    viewLeft += panStepX * step;
    viewTop += panStepY * step;
    // The pan step is cleared here, so panning continues only while the input sets it again every
    // frame.
    panStepX = 0.0f;
    panStepY = 0.0f;
    return viewLeft != oldLeft || viewTop != oldTop;
}

bool SceneView::UpdateZoom(int ms)
{
    if (zoomDirection == 0.0f)
        return false;
    const float change = zoomDirection * static_cast<float>(ms) / 1000.0f * kZoomRate;
    const float widthChange = ClampSideChange(change, backgroundWidth, viewWidth, kScreenWidth);
    viewWidth += widthChange;
    // Half the change goes to each side, so the view keeps its centre.
    viewLeft -= widthChange * 0.5f;
    const float heightChange = ClampSideChange(change, backgroundHeight, viewHeight, kScreenHeight);
    viewHeight += heightChange;
    viewTop -= heightChange * 0.5f;
    zoomDirection = 0.0f;
    return true;
}

void SceneView::GetOffset(int& x, int& y)
{
    // Example: view width 2048 gives scale 0.5; with viewLeft -1024, x = -(0.5 * -1024) = 512.
    scale = viewWidth > 0.0f ? kScreenWidth / viewWidth : 1.0f;
    // The upper bound first: a view larger than the background ends at the background's edge.
    viewLeft =
        std::max(std::min(viewLeft, backgroundLeft + backgroundWidth - viewWidth), backgroundLeft);
    viewTop =
        std::max(std::min(viewTop, backgroundTop + backgroundHeight - viewHeight), backgroundTop);
    x = static_cast<int>(-(scale * viewLeft));
    y = static_cast<int>(-(scale * viewTop));
    // A background narrower than the screen is shown unscaled and unmoved, whatever the view says;
    // the view stays clamped.
    if (backgroundWidth < kScreenWidth)
    {
        scale = 1.0f;
        x = 0;
        y = 0;
    }
}

} // namespace TS50
