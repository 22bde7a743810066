#pragma once

// The one report of a failed device call made by the renderer's device side: the
// out-of-video-memory note, then the "DX Error" line under the implementation's source name.

#include "core/platform/TPlatformData.h"
#include "os/gfx/GfxTypes.h"

namespace TS50
{

inline GfxResult CheckRendererResult(GfxResult result, int line)
{
    if (GfxFailed(result))
        DxErrorReport(result, "rendererimpl", line);
    return result;
}

} // namespace TS50

#define CHECK(call) ::TS50::CheckRendererResult((call), __LINE__)
