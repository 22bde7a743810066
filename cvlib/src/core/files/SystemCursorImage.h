#pragma once

// The platform's built-in cursor picture entered into the file index, so that the texture the
// platform asks for when the game sets no cursor image resolves.

namespace TS50
{

// Registers the built-in picture as the memory file "__systemcursor__.png" unless a file of
// that name exists (a game may ship its own). The file system's start hook.
void RegisterSystemCursorImage();

} // namespace TS50
