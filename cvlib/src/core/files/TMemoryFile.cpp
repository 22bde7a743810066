/*
 * Turns a registered name into a read-only view of bytes the registering code owns.
 * RegisterMemoryFile stores "&address,size" in the file index under the lower-cased name, and Open
 * parses that text back into a pointer and a length. Nothing is copied.
 */
#include "core/files/TMemoryFile.h"

#include "core/files/FileSystem.h"
#include "core/platform/TMutex.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace TS50
{

bool TMemoryFile::Open(TString location, int mode)
{
    Close();
    const char* text = location.CStr();
    // Modes above kFileRead are refused, as is any location that lacks the leading '&' this format
    // uses.
    if (mode > kFileRead || text[0] != '&')
        return false;
    // The address is written at full pointer width.
    char* end = nullptr;
    const uintmax_t address = std::strtoumax(text + 1, &end, 10);
    // A zero address, or no comma right after the digits, rejects the location.
    if (address == 0 || *end != ',')
        return false;
    const uintmax_t size = std::strtoumax(end + 1, nullptr, 10);
    mBytes = reinterpret_cast<const char*>(static_cast<uintptr_t>(address));
    mSize = static_cast<size_t>(size);
    mPosition = 0;
    mEof = false;
    mMode = mode;
    return true;
}

void TMemoryFile::Close()
{
    mBytes = nullptr;
    mSize = 0;
    mPosition = 0;
}

void RegisterMemoryFile(TString name, const void* data, int size)
{
    const TString key = LowerFileName(name);
    TMutexLock lock(GetFileIndexLock());
    if (!data)
    {
        gFileIndex.erase(key);
        return;
    }
    // A negative size changes nothing, so any earlier entry under the name stays.
    if (size < 0)
        return;
    gFileIndex[key] = TString::Format("&%" PRIuPTR ",%d", reinterpret_cast<uintptr_t>(data), size);
}

} // namespace TS50
