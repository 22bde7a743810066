/*
 * Lists the machine's interfaces through getifaddrs and keeps only the AF_PACKET entries, which
 * carry the interface index and hardware address. It then picks one address from that list by
 * index.
 */
#include "os/net/NetInterfaces.h"

#include <algorithm>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace TS50
{

std::vector<NetInterfaceAddress> NetListInterfaces()
{
    std::vector<NetInterfaceAddress> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs* entry = all; entry; entry = entry->ifa_next)
    {
        // Skips entries with no address and entries of other families, such as the IPv4 and IPv6
        // ones.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetInterfaceAddress item;
        item.index = static_cast<unsigned>(link->sll_ifindex);
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // Longer hardware addresses are cut to the 8 bytes the array holds.
        item.length = std::min<int>(link->sll_halen, static_cast<int>(item.address.size()));
        std::copy_n(link->sll_addr, item.length, item.address.begin());
        list.push_back(item);
    }
    freeifaddrs(all);
    return list;
}

bool NetPickHardwareAddress(const std::vector<NetInterfaceAddress>& interfaces,
                            std::array<uint8_t, 8>& address)
{
    const NetInterfaceAddress* best = nullptr;
    for (const NetInterfaceAddress& item : interfaces)
    {
        const bool zero =
            std::all_of(item.address.begin(), item.address.end(), [](uint8_t b) { return b == 0; });
        if (item.loopback || zero)
            continue;
        // The lowest index wins whatever the list's order; on equal indexes the earlier entry
        // stays.
        if (!best || item.index < best->index)
            best = &item;
    }
    if (!best)
        return false;
    // Cleared first, so the bytes past the chosen address's length are zero.
    address = {};
    std::copy_n(best->address.begin(), best->length, address.begin());
    return true;
}

} // namespace TS50
