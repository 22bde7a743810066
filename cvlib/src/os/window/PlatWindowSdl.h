// For the operating-system layer only (os/): the SDL objects behind the layer's handles.
#pragma once

#include "os/window/PlatDefs.h"

#include <SDL.h>

// The SDL window of a layer window; null for a window that does not exist.
SDL_Window* PlatGetSdlWindow(PlatWindow window);
// The layer window of an SDL window; null when it is not one of ours.
PlatWindow PlatWindowFromSdl(SDL_Window* window);
// Starts the SDL video system on the calling thread, which becomes the thread whose message
// queue pumps SDL events. False when it cannot start or was started on another thread.
bool PlatInitVideo();
