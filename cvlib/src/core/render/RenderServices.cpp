/*
 * Fills the engine's render service table with lambdas that forward to the renderer singleton, so
 * the platform layer can create, destroy, lock and drive the renderer without seeing its types.
 * Apart from create and destroy, each entry looks up the existing renderer when it is called. When
 * there is none, the entry does nothing, or answers false. Text services are registered at the end
 * of the same call.
 */
#include "core/render/RenderServices.h"

#include "core/platform/EngineServices.h"
#include "core/render/DeviceStateCache.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"
#include "core/render/text/TextServices.h"

namespace TS50
{

namespace
{

// Each entry does nothing before the renderer exists (or after it went).
TRenderer* Renderer()
{
    return TRenderer::Existing();
}

} // namespace

void RegisterRenderServices()
{
    TRenderServices& render = EngineServices().render;
    // Instance() is called only to make the singleton; its result is dropped.
    render.createRenderer = [] { TRenderer::Instance(); };
    render.destroyRenderer = [] { TRenderer::DestroyInstance(); };
    render.pushCurrentViewport = []
    {
        if (TRenderer* r = Renderer())
            r->PushViewport(r->GetViewport());
    };
    render.resetViewport = [](int width, int height)
    {
        if (TRenderer* r = Renderer())
            r->GetImpl()->ResetViewport(width, height);
    };
    render.setValue = [](const char* key, TString value)
    {
        if (TRenderer* r = Renderer())
            r->SetValue(key, value);
    };
    render.resetClipRect = [](int width, int height)
    {
        if (TRenderer* r = Renderer())
        {
            // The current clip rectangle is popped before the full-size one is pushed, so repeated
            // resets replace the top entry instead of stacking. For example, 800 by 600 leaves (0,
            // 0, 800, 600) on top.
            r->PopClipRect();
            r->PushClipRect(TRect(0, 0, width, height));
        }
    };
    render.invalidateRenderState = []
    {
        if (TRenderer* r = Renderer())
            r->GetImpl()->InvalidateApplied();
    };
    render.onDeviceEvent = [](int phase)
    {
        if (TRenderer* r = Renderer())
            r->GetImpl()->OnDeviceEvent(phase);
    };
    render.isDeviceLost = []
    {
        TRenderer* r = Renderer();
        // Without a renderer the device is not reported lost; with one, lost means its device is
        // not ready.
        return r && !r->GetImpl()->IsDeviceReady();
    };
    render.getMousePosition = [](int* x, int* y)
    {
        TRenderer* r = Renderer();
        // False tells the caller that x and y were not written.
        if (!r)
            return false;
        r->GetImpl()->GetMousePosition(x, y);
        return true;
    };
    render.lock = []
    {
        if (TRenderer* r = Renderer())
            r->GetData()->mutex.Lock(TMutex::kInfinite);
    };
    render.unlock = []
    {
        if (TRenderer* r = Renderer())
            r->GetData()->mutex.Unlock();
    };
    render.isInDraw = []
    {
        TRenderer* r = Renderer();
        return r && r->IsDrawing();
    };
    render.beginDraw = []
    {
        if (TRenderer* r = Renderer())
            r->BeginDraw();
    };
    render.endDraw = []
    {
        // endDraw always passes true to EndDraw.
        if (TRenderer* r = Renderer())
            r->EndDraw(true);
    };
    render.setMouseCursor = [](const std::shared_ptr<TTexture>& image, int hotX, int hotY)
    {
        if (TRenderer* r = Renderer())
            r->GetImpl()->SetMouseCursor(image, hotX, hotY);
    };
    // Text services are registered on every call of this function, after the render entries.
    RegisterTextServices();
}

} // namespace TS50
