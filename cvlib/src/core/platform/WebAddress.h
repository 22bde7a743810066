#pragma once

// Web addresses that came from content (advert lists, cross-sell pages): such a text may be
// edited by anyone, and the desktop's handler would open whatever it names, so only plain
// http and https addresses are let through to it.

#include <string>

namespace TS50
{

// Longer texts are not taken for an address.
constexpr size_t kMaxWebAddressBytes = 2048;

// True for "http://" or "https://" (any case) followed by at least one character, with no
// blank, control character or DEL anywhere, and at most kMaxWebAddressBytes long.
bool IsWebAddress(const std::string& address);

} // namespace TS50
