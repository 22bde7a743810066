#include "core/services/ComputerId.h"

#include "os/net/NetInterfaces.h"

#include <random>
#include <sys/random.h>

namespace TS50
{

namespace
{

// 32 letters and digits without the look-alikes 0, 1, I and O.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::array<uint8_t, 8> RandomBytes()
{
    std::array<uint8_t, 8> bytes{};
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    {
        std::random_device device;
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(device());
    }
    return bytes;
}

} // namespace

TString ComputerIdFromBytes(std::array<uint8_t, 8> source)
{
    // Only six bytes of a hardware address are usually set; the last two repeat the middle.
    source[6] = source[3];
    source[7] = source[4];
    char id[17];
    for (int i = 0; i < 8; ++i)
    {
        const unsigned a = source[i];
        const unsigned b = source[(i + 1) % 8];
        id[2 * i] = kAlphabet[(a ^ (b >> 3)) & 31];
        id[2 * i + 1] = kAlphabet[((a >> 5) ^ (b << 2) ^ (a >> 1)) & 31];
    }
    id[16] = '\0';
    return TString(id);
}

TString MakeComputerId()
{
    std::array<uint8_t, 8> source{};
    if (!NetPickHardwareAddress(NetListInterfaces(), source))
        source = RandomBytes();
    return ComputerIdFromBytes(source);
}

} // namespace TS50
