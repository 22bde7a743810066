/*
 * Mounts .cvp packs by validating each pack's table, mapping the pack, and writing one index value
 * per entry of the form "@slot:offset,length", where slot is the pack's place in a process-wide
 * list. MountPack does the whole job under the pack lock, so GetPackCount and GetPackMapping see
 * the list change only between mounts. ReadPackTable fills a private vector first, and the index
 * is touched only after every entry has passed its checks.
 */
#include "core/files/Packs.h"

#include "core/files/FileSystem.h"
#include "core/files/FolderListing.h"
#include "core/files/TFile.h"
#include "core/files/TFileMapData.h"
#include "core/platform/Log.h"
#include "core/platform/TMutex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace TS50
{

namespace
{

// The mounted packs; a pack's number is its place in the list. The list lives until the
// process ends, so mounted packs stay mapped.
std::vector<std::unique_ptr<TFileMapHandler>>& PackList()
{
    static auto* list = new std::vector<std::unique_ptr<TFileMapHandler>>;
    return *list;
}

// The smallest entry: a length byte, an empty name, offset and length.
constexpr int64_t kMinEntrySize = 1 + 4 + 4;

bool ReadLittle32(TFile& file, uint32_t* value)
{
    unsigned char bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
    return true;
}

// One table entry: its lowercased name as the index key, plus its place and size inside the pack.
struct TPackEntry
{
    TString key;
    uint32_t offset;
    uint32_t length;
};

void LogBadPack(const TString& packName, const TString& why)
{
    DebugLog(TString::Format("Pack %s not mounted: %s", packName.CStr(), why.CStr()));
}

// Reads and checks the whole table before anything reaches the index, so that a damaged
// pack mounts nothing at all.
bool ReadPackTable(const TString& packName, std::vector<TPackEntry>* entries)
{
    TFile file;
    if (!file.Open(packName, kFileRead))
    {
        LogBadPack(packName, "it cannot be opened");
        return false;
    }
    const int64_t fileSize = file.GetSize();
    char magic[4];
    if (file.Read(magic, 4) != 4 || std::memcmp(magic, "CVPK", 4) != 0)
    {
        LogBadPack(packName, "it does not begin with CVPK");
        return false;
    }
    uint32_t rawCount = 0;
    if (!ReadLittle32(file, &rawCount))
    {
        LogBadPack(packName, "its header is cut short");
        return false;
    }
    const int32_t count = static_cast<int32_t>(rawCount);
    // After the 8-byte header every entry needs at least kMinEntrySize bytes, so a count that
    // cannot fit is refused before any entry is read. For example, a 35-byte pack holds at most
    // (35 - 8) / 9 = 3 entries. A negative count skips this test, and the loop then reads nothing.
    if (count > 0 && count > (fileSize - 8) / kMinEntrySize)
    {
        LogBadPack(packName, TString::Format("its table claims %d entries", count));
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        unsigned char nameLength = 0;
        // 256 bytes hold any name, since the length byte tops out at 255.
        char name[256];
        TPackEntry entry;
        if (file.Read(&nameLength, 1) != 1 || file.Read(name, nameLength) != nameLength ||
            !ReadLittle32(file, &entry.offset) || !ReadLittle32(file, &entry.length))
        {
            LogBadPack(packName, TString::Format("its table ends inside entry %d", i));
            return false;
        }
        const TString entryName(name, nameLength);
        // Summed in 64 bits, so an offset and a length near the 32-bit limit cannot wrap past the
        // check.
        if (int64_t(entry.offset) + int64_t(entry.length) > fileSize)
        {
            LogBadPack(packName,
                       TString::Format("entry %s runs past the end of the pack", entryName.CStr()));
            return false;
        }
        // The key is lowercased, while the log messages above keep the name's own case.
        entry.key = LowerFileName(entryName);
        entries->push_back(entry);
    }
    return true;
}

} // namespace

TMutex* GetPackLock()
{
    // Allocated once and never deleted, so the lock stays usable for the rest of the process.
    static auto* lock = new TMutex;
    return lock;
}

int GetPackCount()
{
    TMutexLock lock(GetPackLock());
    return static_cast<int>(PackList().size());
}

std::shared_ptr<TFileMapData> GetPackMapping(int slot)
{
    TMutexLock lock(GetPackLock());
    if (slot < 0 || slot >= static_cast<int>(PackList().size()))
        return nullptr;
    return PackList()[static_cast<size_t>(slot)]->GetShared();
}

void MountPacks(TString diskFolder, TStringMap* index)
{
    std::vector<TString> names;
    for (const TFolderEntry& entry : ListFolder(diskFolder))
        if (!entry.isFolder && std::strstr(entry.name.CStr(), ".cvp"))
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const TString& name : names)
        MountPack(index, TString("::") + diskFolder + TString("/") + name);
}

void MountPack(TStringMap* index, TString packName)
{
    TMutexLock lock(GetPackLock());
    auto& list = PackList();
    size_t slot = 0;
    // Finds the slot of a pack already mounted under the same name. When there is none, slot stops
    // at the list's size and a new slot is appended.
    while (slot < list.size() && !(list[slot]->GetName() == packName))
        ++slot;

    std::vector<TPackEntry> entries;
    // A rejected table returns before the list or the index changes. The pack lock is held for the
    // whole table read.
    if (!ReadPackTable(packName, &entries))
        return;

    // A pack mounted again takes its old slot with a fresh mapping; entries still open keep
    // the old mapping alive until they close.
    auto handler = std::make_unique<TFileMapHandler>();
    if (!handler->Open(packName))
        DebugLog(TString::Format("Failed to open flat file %s", packName.CStr()));
    if (slot == list.size())
        list.push_back(std::move(handler));
    else
        list[slot] = std::move(handler);

    for (const TPackEntry& entry : entries)
        (*index)[entry.key] = TString::Format("@%d:%lu,%lu", static_cast<int>(slot),
                                              static_cast<unsigned long>(entry.offset),
                                              static_cast<unsigned long>(entry.length));
}

} // namespace TS50
