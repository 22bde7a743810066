#pragma once

#include <cstdint>

namespace TS50
{

// Output room for decoding n base64 characters: n rounded up to whole groups of four, 3 bytes
// per group. 0 for n <= 0.
int Base64DecodedSize(int n);

// Decodes n characters of the standard alphabet into out (room: Base64DecodedSize(n)) and
// returns the byte count. A text whose length is not a whole number of groups counts as padded
// with "="; each "=" in a group's last two places drops one byte. Characters outside the
// alphabet are not rejected: they count as 0.
int Base64Decode(uint8_t* out, const char* text, int n);

} // namespace TS50
