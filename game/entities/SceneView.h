#pragma once

// The part of the current scene's background that the 1024 x 768 screen shows. A background
// narrower than the screen is shown whole at scale 1; a wider one is scaled to the view's
// width and can be panned (the level window's debug keys).

namespace TS50
{

struct EntityScene;

struct SceneView
{
    static constexpr float kPanPixelsPerSecond = 1536.0f;
    // The debug zoom keys only keep the view within its bounds; the view keeps its size.
    static constexpr float kZoomRate = 0.0f;

    // Frames the view on the scene's first entity (its background).
    void FrameBackground(const EntityScene* scene);
    // Moves the view by the pan step (keys J, L, I, K); clears the step. True when it moved.
    bool UpdatePan(int ms);
    // Consumes a zoom direction; false without one.
    bool UpdateZoom(int ms);
    // Keeps the view inside the background and gives the pixel offset of the picture; sets
    // the scale.
    void GetOffset(int& x, int& y);

    float zoomDirection = 0.0f;
    float viewLeft = 0.0f;
    float viewTop = 0.0f;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float backgroundLeft = 0.0f;
    float backgroundTop = 0.0f;
    float panStepX = 0.0f;
    float panStepY = 0.0f;
    float backgroundWidth = 0.0f;
    float backgroundHeight = 0.0f;
    float scale = 1.0f;
};

} // namespace TS50
