/*
 * Serves the device layer's OS calls from the standard clock and sleep, the debug log and the
 * platform input layer. Some calls return fixed answers: display 0, no work area.
 */
#include "core/platform/DxOsSeams.h"

#include "core/platform/Log.h"
#include "os/window/PlatInput.h"

#include <chrono>
#include <thread>

namespace TS50
{

int64_t DxOsPerformanceCounter()
{
    // Nanoseconds of steady_clock, so the frequency below must stay one billion ticks per second
    // to match.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t DxOsPerformanceFrequency()
{
    return 1000000000;
}

void DxOsSleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void DxOsShowErrorBox(PlatWindow /*owner*/, const std::string& caption, const std::string& text)
{
    // The owner window is not used; the box becomes a single debug log line, "caption: text".
    DebugLog(TString((caption + ": " + text).c_str()));
}

int32_t DxOsWindowDisplay(PlatWindow /*window*/)
{
    return 0;
}

bool DxOsDisplayWorkArea(int32_t /*display*/, PlatRect* /*rect*/)
{
    return false;
}

void DxOsKeepDisplayOn(bool /*on*/) {}

void DxOsClipCursor(PlatWindow window, const PlatRect* clientRect)
{
    PlatClipCursor(window, clientRect);
}

bool DxOsSetKeyboardGrab(PlatWindow window, bool on)
{
    // A null window returns false without calling the platform layer.
    return window != nullptr && PlatSetKeyboardGrab(window, on);
}

} // namespace TS50
