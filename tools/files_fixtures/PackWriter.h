#pragma once

// Writes pack files (".cvp") for fixtures and benchmarks. The engine itself only reads packs;
// this writer lives with the tools so that tests and benchmarks can build the packs they need.
//
// Layout: "CVPK", a signed 32-bit entry count, then per entry a name length byte, the name,
// a 32-bit offset from the start of the file and a 32-bit length, all little-endian. The
// entries' data follows the table.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace cvtools
{

struct PackEntry
{
    std::string name;
    std::string data;
    // When set, the table claims these values instead of the real place of the data, so that
    // damaged packs can be written.
    bool forceOffset = false;
    uint32_t offset = 0;
    bool forceLength = false;
    uint32_t length = 0;
};

inline void PutLittle32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Builds the bytes of a pack. `countOverride` >= 0 replaces the entry count written in the
// header (for tables that claim more entries than they hold); `magic` replaces "CVPK".
inline std::string BuildPack(const std::vector<PackEntry>& entries, int64_t countOverride = -1,
                             const std::string& magic = "CVPK")
{
    size_t tableSize = 8;
    for (const PackEntry& e : entries)
        tableSize += 1 + e.name.size() + 8;

    std::string out = magic.substr(0, 4);
    PutLittle32(out, static_cast<uint32_t>(countOverride >= 0 ? countOverride : entries.size()));
    uint32_t offset = static_cast<uint32_t>(tableSize);
    for (const PackEntry& e : entries)
    {
        out.push_back(static_cast<char>(e.name.size()));
        out += e.name;
        PutLittle32(out, e.forceOffset ? e.offset : offset);
        PutLittle32(out, e.forceLength ? e.length : static_cast<uint32_t>(e.data.size()));
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const PackEntry& e : entries)
        out += e.data;
    return out;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace cvtools
