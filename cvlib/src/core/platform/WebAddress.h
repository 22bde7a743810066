#pragma once

// Web addresses that came from content (advert lists, cross-sell pages, the links of window
// messages): such a text may be edited by anyone, and the desktop's handler would open whatever
// it names, so only plain http and https addresses are let through to it. This is the one rule
// for them; the OS layer's opener keeps an allow-list of its own as the last gate.

#include "core/platform/TString.h"

#include <string>

namespace TS50
{

// Longer texts are not taken for an address.
constexpr size_t kMaxWebAddressBytes = 2048;

// True for "http://" or "https://" (any case) followed by at least one character, with no
// blank, control character or DEL anywhere, and at most kMaxWebAddressBytes long.
bool IsWebAddress(const std::string& address);

// The web link a window message "http=<link>" asks for: "http://" is added when the link names
// no scheme ("example.com", "//example.com", "localhost:8080"); the result is the link when it
// is a web address (IsWebAddress), else empty (refused).
TString WebLinkFromMessage(const TString& link);

} // namespace TS50
