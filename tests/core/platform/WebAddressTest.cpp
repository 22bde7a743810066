// The one rule for links that come from content: only http and https addresses without blanks
// or control characters leave the game.
#include "core/platform/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace TS50
{
namespace
{

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesPass)
{
    const std::pair<std::string, bool> cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c", true},
        {"https://x", true},
        {"https://", false},
        {"http:/example.com", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\x7F", false},
        {"https://" + std::string(kMaxWebAddressBytes - 8, 'a'), true},
        {"https://" + std::string(kMaxWebAddressBytes - 7, 'a'), false},
    };
    // substr(0, 40) keeps the failure message short for the long length cases.
    for (const auto& [address, passes] : cases)
        EXPECT_EQ(IsWebAddress(address), passes) << address.substr(0, 40);
}

TEST(WebLinks, OnlyHttpAndHttpsLeaveTheGame)
{
    const std::pair<const char*, const char*> cases[] = {
        {"example.com/news", "http://example.com/news"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"//example.com", "http://example.com"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:someone@example.com", ""},
        {"example.com/a b", ""},
        {"example.com/\n", ""},
        {"", ""},
    };
    for (const auto& [link, opened] : cases)
        EXPECT_EQ(WebLinkFromMessage(link), TString(opened)) << link;
}

} // namespace
} // namespace TS50
