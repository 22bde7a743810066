/*
 * Supplies the bridge's platform hooks as a table of plain functions built from the engine's
 * platform calls, held in one process-wide instance. PortalPlatform returns a reference to that
 * instance, so callers can replace its entries, and ResetPortalPlatform rebuilds the engine table.
 */
#include "core/services/PortalPlatform.h"

#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformData.h"
#include "os/window/PlatCursor.h"
#include "os/window/PlatInput.h"
#include "os/window/PlatServices.h"

namespace TS50
{

namespace
{

// Host mode is on when the command line carries the "-pq=" switch.
bool CommandLineHasPq()
{
    return TPlatformData::HasSwitch("-pq=");
}

PlatWindow HostWindow()
{
    TPlatform* root = TPlatform::Instance();
    // Gives a null window while no platform root exists.
    return root ? root->GetPlatformData()->GetHostWindow() : nullptr;
}

void ShowPauseCursor()
{
    if (TPlatform* root = TPlatform::Instance())
        root->ShowCursor(false);
    PlatSetCursor(PlatGetArrowCursor());
    PlatShowCursor(true);
}

void RestoreGameCursor()
{
    if (TPlatform* root = TPlatform::Instance())
    {
        root->ReapplyCursor();
        root->ShowCursor(true);
    }
}

void ReleaseMouseCapture()
{
    PlatReleaseCapture();
}

TPortalPlatform EnginePortalPlatform()
{
    // Entries are given by position, matching tickCount, isHostMode, hostWindow, showPauseCursor,
    // restoreGameCursor and releaseMouseCapture in turn.
    return {PlatGetTickCount, CommandLineHasPq,  HostWindow,
            ShowPauseCursor,  RestoreGameCursor, ReleaseMouseCapture};
}

TPortalPlatform gPlatform = EnginePortalPlatform();

} // namespace

TPortalPlatform& PortalPlatform()
{
    return gPlatform;
}

void ResetPortalPlatform()
{
    gPlatform = EnginePortalPlatform();
}

} // namespace TS50
