/*
 * Checks that ComputerIdFromBytes turns eight source bytes into a 16-character printable id. The
 * id must be the same for equal input, ignore the last two bytes, and change with each of the
 * first six. It also checks that MakeComputerId on this machine gives an id of the same shape.
 */
#include "core/services/ComputerId.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using namespace TS50;

namespace
{

bool IsPrintableId(const TString& id)
{
    const std::string text = id.CStr();
    // isgraph rejects spaces and control characters, so an id containing a blank fails as well.
    if (text.size() != 16)
        return false;
    for (char c : text)
        if (!std::isgraph(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

TEST(ComputerId, SameSourceSameIdAndEveryByteCounts)
{
    const std::array<uint8_t, 8> source = {0x02, 0x42, 0xac, 0x11, 0x00, 0x02, 0, 0};
    const TString id = ComputerIdFromBytes(source);
    EXPECT_TRUE(IsPrintableId(id)) << id.CStr();
    EXPECT_EQ(ComputerIdFromBytes(source), id);

    // Bytes 6 and 7 are replaced by copies of 3 and 4; each of the first six changes the id.
    std::array<uint8_t, 8> tail = source;
    tail[6] = 0xff;
    tail[7] = 0x17;
    EXPECT_EQ(ComputerIdFromBytes(tail), id);
    std::set<std::string> ids = {id.CStr()};
    for (int i = 0; i < 6; ++i)
    {
        std::array<uint8_t, 8> changed = source;
        // XOR with a nonzero mask always changes the byte, so each case differs from source in
        // exactly one position.
        changed[i] ^= 0x5a;
        const TString other = ComputerIdFromBytes(changed);
        EXPECT_TRUE(IsPrintableId(other));
        ids.insert(other.CStr());
    }
    // The original id plus one per changed byte: seven distinct ids, so no two single-byte changes
    // collide.
    EXPECT_EQ(ids.size(), 7u);
}

TEST(ComputerId, MachineIdIsSixteenPrintableCharacters)
{
    EXPECT_TRUE(IsPrintableId(MakeComputerId()));
}
