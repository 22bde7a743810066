// The machine's network interfaces, as far as the machine identifier needs them: each
// interface's index, whether it is the loopback, and its hardware address.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace TS50
{

struct NetInterfaceAddress
{
    unsigned index = 0;
    bool loopback = false;
    // The hardware address, zero-padded to 8 bytes; length is the address's own length.
    std::array<uint8_t, 8> address{};
    int length = 0;
};

// Every interface that has a link-layer address; empty when the list cannot be read.
std::vector<NetInterfaceAddress> NetListInterfaces();

// The address of the first interface in index order that is not the loopback and whose
// address is not all zeros; false when there is none.
bool NetPickHardwareAddress(const std::vector<NetInterfaceAddress>& interfaces,
                            std::array<uint8_t, 8>& address);

} // namespace TS50
