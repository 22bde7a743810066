/*
 * Fills the engine's render service table with callbacks that reach the glyph rasteriser
 * singleton, the font cache and the current renderer. Each renderer callback does nothing while no
 * renderer exists.
 */
#include "core/render/text/TextServices.h"

#include "core/platform/EngineServices.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"

namespace TS50
{

void RegisterTextServices()
{
    TRenderServices& render = EngineServices().render;
    // Instance is called only for its side effect of making the rasteriser.
    render.createGlyphRasteriser = [] { TCvMiniVecDraw::Instance(); };
    render.destroyGlyphRasteriser = [] { TCvMiniVecDraw::DestroyInstance(); };
    // After a device reset; a rasteriser not made yet calibrates when it is.
    render.calibrateTextOffset = []
    {
        if (TCvMiniVecDraw::HasInstance())
            TCvMiniVecDraw::Instance().CalibrateTextOffset();
    };
    render.clearFontCache = [] { TFontCache::Instance().Clear(); };
    render.toggleDebugInfo = []
    {
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->ToggleDebugInfo();
    };
    render.enableResourceQuery = [](bool on)
    {
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->GetImpl()->EnableResourceQuery(on);
    };
    render.reportResourceUsage = []
    {
        if (TRenderer* renderer = TRenderer::Existing())
            renderer->GetImpl()->ReportResourceUsage();
    };
}

} // namespace TS50
