#pragma once

// The platform's built-in cursor picture: a small arrow with alpha whose tip is the pixel
// (1, 1), shown whenever the game sets no cursor image of its own.

#include <cstddef>

namespace TS50
{

constexpr const char* kSystemCursorFileName = "__systemcursor__.png";

// The PNG bytes; they live as long as the program.
const unsigned char* SystemCursorPicture(size_t* size);

} // namespace TS50
