// The machine's short identifier, stored by the application root as "computerid": made from
// the first real network interface's hardware address, so it stays the same from run to run,
// or from random bytes on a machine without one.
#pragma once

#include "core/platform/TString.h"

#include <array>
#include <cstdint>

namespace TS50
{

// 16 printable ASCII characters.
TString MakeComputerId();

// The identifier of 8 source bytes; the same bytes always give the same identifier.
TString ComputerIdFromBytes(std::array<uint8_t, 8> source);

} // namespace TS50
