/*
 * Enters the platform's built-in cursor picture into the file system as a memory file, unless a
 * file of that name already exists.
 */
#include "core/files/SystemCursorImage.h"

#include "core/files/FileSystem.h"
#include "core/files/TMemoryFile.h"
#include "core/platform/SystemCursorPicture.h"

namespace TS50
{

void RegisterSystemCursorImage()
{
    if (FileExists(kSystemCursorFileName))
        return;
    size_t size = 0;
    const unsigned char* picture = SystemCursorPicture(&size);
    RegisterMemoryFile(kSystemCursorFileName, picture, static_cast<int>(size));
}

} // namespace TS50
