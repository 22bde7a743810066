#include "os/window/PlatInternal.h"

void PlatTranslateSdlEvent(const SDL_Event&) {}
void PlatInputIdle() {}
void PlatInputForgetWindow(PlatWindowData*) {}
PlatPoint PlatCurrentCursorPos()
{
    return {};
}
void PlatServeRaiseRequest() {}
