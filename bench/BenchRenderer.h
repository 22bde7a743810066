// The renderer on a windowed OpenGL device of the given back-buffer size, as the benchmarks
// that draw through the engine start it.
#pragma once

#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererImpl.h"
#include "tests/support/WindowedDeviceSettings.h"

#include <cstdint>

namespace bench
{

// False when there is no device; TRenderer::DestroyInstance ends it either way.
inline bool StartRenderer(uint32_t width, uint32_t height)
{
    using namespace TS50;
    DxDestroyState();
    TRenderer* renderer = TRenderer::Instance();
    TDxDeviceSettings s = WindowedDeviceSettings(width, height);
    if (GfxFailed(DxCreateDeviceFromSettings(&s, false, false)) ||
        !TDxTextureData::ChooseFormats(DxGetD3D(), 0, GfxDeviceType::Hal, GfxFormat::X8R8G8B8))
        return false;
    renderer->GetImpl()->OnDeviceEvent(kPhaseCreated);
    renderer->GetImpl()->ResetViewport(int(width), int(height));
    renderer->SetValue("initcache", "1");
    renderer->PushClipRect(TRect(0, 0, int(width), int(height)));
    return true;
}

} // namespace bench
