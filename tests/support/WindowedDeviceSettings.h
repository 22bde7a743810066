#pragma once

// The device the tests and benchmarks draw on: a windowed hardware device on the default
// adapter with one discarded X8R8G8B8 back buffer of width x height, presented at once.

#include "core/platform/device/TDxDeviceSettings.h"

#include <cstdint>

inline TS50::TDxDeviceSettings WindowedDeviceSettings(uint32_t width, uint32_t height)
{
    using namespace TS50;
    TDxDeviceSettings s;
    s.behaviorFlags = GFX_CREATE_HARDWARE_VERTEXPROCESSING;
    s.deviceType = GfxDeviceType::Hal;
    s.adapterFormat = GfxFormat::X8R8G8B8;
    s.pp.backBufferWidth = width;
    s.pp.backBufferHeight = height;
    s.pp.backBufferFormat = GfxFormat::X8R8G8B8;
    s.pp.backBufferCount = 1;
    s.pp.swapEffect = GfxSwapEffect::Discard;
    s.pp.windowed = true;
    s.pp.presentationInterval = GFX_PRESENT_INTERVAL_IMMEDIATE;
    return s;
}
