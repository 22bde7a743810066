#pragma once

namespace TS50
{

// True for the ASCII digits 0 to 9 only; other scripts' digits are not numbers to the engine.
constexpr bool IsDigitAscii(int codePoint)
{
    return codePoint >= '0' && codePoint <= '9';
}

} // namespace TS50
