// Mouse cursors of the window layer. Main thread only.
#pragma once

#include <cstdint>

struct PlatCursorData;
using PlatCursor = PlatCursorData*;

// A colour cursor from 32-bit pixels (0xAARRGGBB, rows top to bottom) and its hot spot.
// Null (and a log line) for sizes outside 1..256 or a hot spot outside the picture.
PlatCursor PlatCreateColorCursor(const std::uint32_t* pixels, int width, int height, int hotX,
                                 int hotY);
// The system's arrow; owned by the layer, never destroyed by the caller.
PlatCursor PlatGetArrowCursor();
// Destroying the current cursor puts the arrow back.
void PlatDestroyCursor(PlatCursor cursor);
// Makes the cursor the current one and returns the previous one. Null removes the picture:
// no cursor is drawn until another one is set.
PlatCursor PlatSetCursor(PlatCursor cursor);
// Shows or hides the cursor; returns whether it was shown before.
bool PlatShowCursor(bool show);
