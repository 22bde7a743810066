#pragma once

// Names and descriptions of the result codes that graphics and sound calls report, for the
// log line "DX Error: %s (0x%x), File %s, Line %d".

#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

// "NAME: description" for a known code; an unknown code gives a text that still names the
// number, so two different codes never read the same.
TString DxErrorText(int32_t code);

} // namespace TS50
