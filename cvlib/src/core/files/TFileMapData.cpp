/*
 * Maps a whole file read-only with mmap and records its base and size. TFileMapHandler pairs a
 * name with a shared mapping and puts a new shared object in place on every Open or Close, so
 * readers still holding the old one keep it mapped until they release it.
 */
#include "core/files/TFileMapData.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TS50
{

TFileMapData::~TFileMapData()
{
    Close();
}

bool TFileMapData::Open(TString path)
{
    // Releases any earlier mapping first, so one object never holds two.
    Close();
    const char* name = path.CStr();
    if (std::strncmp(name, "::", 2) == 0)
        name += 2;
    const int file = open(name, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat info;
    void* base = MAP_FAILED;
    // A failed fstat or an empty file leaves base at MAP_FAILED, so Open reports false with
    // nothing held.
    if (fstat(file, &info) == 0 && info.st_size > 0)
        base = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
    // The mapping keeps the file's pages; the descriptor is not needed any more.
    close(file);
    if (base == MAP_FAILED)
        return false;
    mBase = static_cast<const char*>(base);
    mSize = static_cast<size_t>(info.st_size);
    return true;
}

void TFileMapData::Close()
{
    if (mBase)
        munmap(const_cast<char*>(mBase), mSize);
    mBase = nullptr;
    mSize = 0;
}

TFileMapHandler::TFileMapHandler() : mData(std::make_shared<TFileMapData>()) {}

bool TFileMapHandler::Open(TString path)
{
    mName = path;
    mData = std::make_shared<TFileMapData>();
    return mData->Open(path);
}

void TFileMapHandler::Close()
{
    mData = std::make_shared<TFileMapData>();
}

} // namespace TS50
