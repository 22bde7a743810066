// Reading back what a device shows, for the pixel tests of every layer that draws.
#pragma once

#include "os/gfx/GfxDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace TS50::test
{

// The device's back buffer as shown, row after row, 0xAARRGGBB with the alpha forced opaque
// (the back buffer's own alpha is not part of the picture).
inline std::vector<uint32_t> ReadBackBuffer(GfxDevice& device)
{
    std::shared_ptr<GfxSurface> backBuffer, copy;
    EXPECT_EQ(device.GetBackBuffer(0, 0, backBuffer), GFX_OK);
    if (!backBuffer)
        return {};
    GfxSurfaceDesc desc;
    backBuffer->GetDesc(desc);
    EXPECT_EQ(device.CreateOffscreenPlainSurface(desc.width, desc.height, desc.format,
                                                 GfxPool::SystemMem, copy),
              GFX_OK);
    std::vector<uint32_t> pixels(size_t(desc.width) * desc.height);
    GfxLockedRect locked;
    if (!copy || device.GetRenderTargetData(backBuffer.get(), copy.get()) != GFX_OK ||
        copy->LockRect(locked, nullptr, GFX_LOCK_READONLY) != GFX_OK)
    {
        ADD_FAILURE() << "the back buffer could not be read";
        return pixels;
    }
    for (uint32_t y = 0; y < desc.height; ++y)
    {
        uint32_t* row = &pixels[size_t(y) * desc.width];
        std::memcpy(row, static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch,
                    size_t(desc.width) * 4);
        for (uint32_t x = 0; x < desc.width; ++x)
            row[x] |= 0xFF000000u;
    }
    copy->UnlockRect();
    return pixels;
}

} // namespace TS50::test
