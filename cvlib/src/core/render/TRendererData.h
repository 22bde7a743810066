#pragma once

// The renderer front end's state: the drawing state machine's flags, the clip and viewport
// stacks, the texture the last draw resolved, the capture request, the effects, the draw cache
// and the renderer mutex.

#include "core/platform/TMutex.h"
#include "core/platform/TRect.h"
#include "core/render/FrameStatistics.h"
#include "core/render/TRenderState.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class TDrawCache;
class TEffect;
class T2dEffect;
class TRendererImpl;
class TTexture;

class TRendererData
{
public:
    explicit TRendererData(TRendererImpl* impl);
    ~TRendererData();
    TRendererData(const TRendererData&) = delete;
    TRendererData& operator=(const TRendererData&) = delete;

    // Resolves the texture a draw asks for to the one it draws with, flushing the cache when
    // the surface underneath changes: proxies cut from one parent stay in one batch.
    std::shared_ptr<TTexture> SetTexture(std::shared_ptr<TTexture> texture);

    std::shared_ptr<TTexture> lastTexture;
    std::shared_ptr<TTexture> lastSource;
    std::shared_ptr<TTexture> captureTexture;
    std::vector<TRect> clipStack;
    std::vector<TRect> viewportStack;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool in2d = false;
    bool in3d = false;
    bool inDraw = false;
    bool inRenderTarget = false;
    bool viewIsIdentity = false;
    bool worldIsIdentity = false;
    bool projectionIs2d = false;
    bool deviceStatesFor2d = false;
    // Made unknown and never changed: its ambient colour is what GetAmbientColor answers.
    TRenderState globalState;
    std::unique_ptr<TDrawCache> drawCache;
    // The renderer mutex: the one texture operations take as well.
    TMutex& mutex;
    std::shared_ptr<TEffect> currentEffect;
    std::shared_ptr<T2dEffect> default2dEffect;
    TFrameStatistics statistics;
};

} // namespace TS50
