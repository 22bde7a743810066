// A pack file as the file system mounts it from disk, then every entry it lists opened and read
// through the engine's file handle, the way the asset loaders read them.
#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/files/TFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string gFolder;
std::string gPackPath;

void RemoveScratch()
{
    std::remove(gPackPath.c_str());
    rmdir(gFolder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/cvfuzz_pack.XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    gFolder = pattern;
    gPackPath = gFolder + "/fuzz.cvp";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(gPackPath.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();

    using namespace TS50;
    ClearFileIndex();
    MountPack(&gFileIndex, TString(("::" + gPackPath).c_str()));
    std::vector<TString> names;
    for (const auto& entry : gFileIndex)
        names.push_back(entry.first);
    std::vector<char> bytes;
    for (const TString& name : names)
    {
        TFile file;
        if (!file.Open(name, kFileRead))
            continue;
        bytes.resize(size_t(std::max(file.GetSize(), 0)) + 1);
        file.Read(bytes.data(), file.GetSize());
        file.Seek(-1, kSeekEnd);
        file.Read(bytes.data(), 2);
    }
    ClearFileIndex();
    return 0;
}
