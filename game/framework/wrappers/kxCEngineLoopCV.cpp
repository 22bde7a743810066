/*
 * Forwards the game loop's calls to the platform singleton, its window manager and the renderer
 * singleton. Drawing and updating windows do nothing without a window manager.
 */
#include "game/framework/wrappers/kxCEngineLoopCV.h"

#include "core/platform/TPlatform.h"
#include "core/render/TRenderer.h"
#include "core/ui/TWindowManager.h"

namespace TS50
{

unsigned kxCEngineLoopCV::GetTimer()
{
    return TPlatform::Instance()->GetTimer();
}

void kxCEngineLoopCV::Quit(int exitCode)
{
    TPlatform::Instance()->Quit(exitCode);
}

void kxCEngineLoopCV::DrawWindows()
{
    if (TWindowManager* windows = TPlatform::Instance()->GetWindowManager())
        windows->Draw();
}

void kxCEngineLoopCV::UpdateWindows(float seconds)
{
    if (TWindowManager* windows = TPlatform::Instance()->GetWindowManager())
        windows->Update(seconds);
}

bool kxCEngineLoopCV::BeginDraw()
{
    TRenderer* renderer = TRenderer::Instance();
    // Only BeginDraw checks for a missing renderer; false means no renderer or a refused frame,
    // and the other drawing calls assume one exists.
    return renderer && renderer->BeginDraw();
}

bool kxCEngineLoopCV::Begin2d()
{
    return TRenderer::Instance()->Begin2d();
}

void kxCEngineLoopCV::End2d()
{
    TRenderer::Instance()->End2d();
}

void kxCEngineLoopCV::EndDraw()
{
    TRenderer::Instance()->EndDraw(true);
}

} // namespace TS50
