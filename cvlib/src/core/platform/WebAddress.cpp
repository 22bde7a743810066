/*
 * Checks and completes web addresses. IsWebAddress accepts only an http or https prefix followed
 * by at least one more byte, with no space, control byte or DEL anywhere. WebLinkFromMessage first
 * adds a missing scheme and then passes the result through the same check.
 */
#include "core/platform/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace TS50
{

namespace
{

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A scheme is letters, digits, "+", "-" or "." before a ":" that does not start a port number
// ("example.com:8080" names a host, "file:/x" a scheme).
bool NamesAScheme(const std::string& lower)
{
    const size_t colon = lower.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(lower[0])))
        return false;
    const bool schemeChars = std::all_of(lower.begin(), lower.begin() + colon,
                                         [](char c) {
                                             return std::isalnum(static_cast<unsigned char>(c)) ||
                                                    c == '+' || c == '-' || c == '.';
                                         });
    const bool port =
        colon + 1 < lower.size() && std::isdigit(static_cast<unsigned char>(lower[colon + 1]));
    return schemeChars && !port;
}

} // namespace

bool IsWebAddress(const std::string& address)
{
    if (address.size() > kMaxWebAddressBytes)
        return false;
    // Only the first eight bytes are lowered, which is the length of the longer prefix.
    const std::string lower = Lower(address.substr(0, 8));
    const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
    if (scheme == 0 || address.size() == scheme)
        return false;
    // The test is made on unsigned bytes, so UTF-8 bytes of 0x80 and above pass.
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

TString WebLinkFromMessage(const TString& link)
{
    const std::string text(link.CStr());
    const std::string lower = Lower(text);
    std::string address;
    if (lower.starts_with("http://") || lower.starts_with("https://"))
        address = text;
    else if (lower.starts_with("//"))
        address = "http:" + text;
    else if (!text.empty() && !NamesAScheme(lower))
        address = "http://" + text;
    return IsWebAddress(address) ? TString(address.c_str()) : TString();
}

} // namespace TS50
