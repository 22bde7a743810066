#include "core/platform/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace TS50
{

namespace
{

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool IsWebAddress(const std::string& address)
{
    if (address.size() > kMaxWebAddressBytes)
        return false;
    const size_t scheme = StartsWithNoCase(address, "https://") ? 8
                          : StartsWithNoCase(address, "http://") ? 7
                                                                  : 0;
    if (scheme == 0 || address.size() == scheme)
        return false;
    return std::none_of(address.begin(), address.end(), [](char c)
                        { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

} // namespace TS50
