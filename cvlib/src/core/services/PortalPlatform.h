// What the portal bridge asks of the machine around it: the system's millisecond tick, host
// mode, the host window, the cursor and the mouse capture. The engine's own by default; tests
// put in a tick of their own and note the rest.
#pragma once

#include "os/window/PlatDefs.h"

#include <cstdint>

namespace TS50
{

struct TPortalPlatform
{
    uint32_t (*tickCount)();
    // "-pq=" on the command line: the host hosts the game itself and reads no messages.
    bool (*isHostMode)();
    // Where host messages go: the "-wnd=" window, or the game's own in the hosting test.
    PlatWindow (*hostWindow)();
    // The host paused play: the game's cursor gives way to the system's arrow.
    void (*showPauseCursor)();
    // Play goes on: the game's cursor image again, shown.
    void (*restoreGameCursor)();
    void (*releaseMouseCapture)();
};

TPortalPlatform& PortalPlatform();
// The engine's own functions back in the table.
void ResetPortalPlatform();

} // namespace TS50
