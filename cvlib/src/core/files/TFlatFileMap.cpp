#include "core/files/TFlatFileMap.h"

#include "core/files/Packs.h"
#include "core/platform/Log.h"
#include "core/platform/TMutex.h"

#include <cstdlib>

namespace TS50
{

bool TFlatFileMap::Open(TString location, int mode)
{
    Close();
    const char* text = location.CStr();
    if (text[0] != '@')
        return false;
    char* end = nullptr;
    const long slot = std::strtol(text + 1, &end, 10);
    if (*end != ':')
        return false;
    const unsigned long long offset = std::strtoull(end + 1, &end, 10);
    if (*end != ',')
        return false;
    const unsigned long long length = std::strtoull(end + 1, nullptr, 10);

    TMutexLock lock(GetPackLock());
    if (slot < 0 || slot >= GetPackCount())
        return false;
    std::shared_ptr<TFileMapData> map = GetPackMapping(static_cast<int>(slot));
    // The entry is checked against the mapping in use now: a pack mounted again may be
    // shorter than the one whose table put this location into the index.
    if (!map || !map->GetBase() || offset > map->GetSize() || length > map->GetSize() - offset)
    {
        DebugLog(TString::Format("error reading %s from flat file", location.CStr()));
        return false;
    }
    mMap = std::move(map);
    mBytes = mMap->GetBase() + offset;
    mSize = static_cast<size_t>(length);
    mPosition = 0;
    mEof = false;
    mMode = mode;
    return true;
}

void TFlatFileMap::Close()
{
    mMap.reset();
    mBytes = nullptr;
    mSize = 0;
    mPosition = 0;
    mEof = true;
}

} // namespace TS50
