/*
 * Checks how a hardware address is picked from a list of interface entries: loopback entries and
 * all-zero addresses are passed over, the lowest index wins wherever it is listed, and the chosen
 * bytes are copied into an eight-byte array with zeros after them. It also checks that listing the
 * running machine gives entries with a length from 0 to 8 and an index above zero.
 */
#include "os/net/NetInterfaces.h"

#include <gtest/gtest.h>

using namespace TS50;

namespace
{

// Builds one entry whose length is the number of bytes given, so callers pass at most eight bytes.
NetInterfaceAddress Interface(unsigned index, bool loopback, std::vector<uint8_t> bytes)
{
    NetInterfaceAddress item;
    item.index = index;
    item.loopback = loopback;
    item.length = static_cast<int>(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        item.address[i] = bytes[i];
    return item;
}

} // namespace

TEST(NetInterfaces, FirstRealInterfaceInIndexOrderGivesThePaddedAddress)
{
    const std::array<uint8_t, 8> none{};
    const struct
    {
        const char* name;
        std::vector<NetInterfaceAddress> list;
        bool found;
        std::array<uint8_t, 8> address;
    } cases[] = {
        {"empty", {}, false, none},
        {"loopback only", {Interface(1, true, {0, 0, 0, 0, 0, 0})}, false, none},
        {"zero address", {Interface(2, false, {0, 0, 0, 0, 0, 0})}, false, none},
        {"lowest index wins, listed last",
         {Interface(1, true, {1, 1, 1, 1, 1, 1}), Interface(5, false, {9, 9, 9, 9, 9, 9}),
          Interface(3, false, {0x02, 0x42, 0xac, 0x11, 0x00, 0x02})},
         true,
         {0x02, 0x42, 0xac, 0x11, 0x00, 0x02, 0, 0}},
        {"eight-byte address",
         {Interface(4, false, {1, 2, 3, 4, 5, 6, 7, 8})},
         true,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases)
    {
        // Starts all zero, so the cases that find nothing also check that a failed pick leaves
        // every byte zero.
        std::array<uint8_t, 8> address{};
        EXPECT_EQ(NetPickHardwareAddress(c.list, address), c.found) << c.name;
        EXPECT_EQ(address, c.address) << c.name;
    }
}

TEST(NetInterfaces, ListingTheMachineGivesSaneEntries)
{
    for (const NetInterfaceAddress& item : NetListInterfaces())
    {
        EXPECT_GE(item.length, 0);
        EXPECT_LE(item.length, 8);
        EXPECT_GT(item.index, 0u);
    }
}
