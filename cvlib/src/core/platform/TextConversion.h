#pragma once

// Conversions at the boundary between the engine's UTF-8 text and UTF-16 text, and the
// absolute form of a path.

#include "core/platform/TString.h"

#include <string>

namespace TS50
{

// UTF-16 form of the text; a malformed byte becomes U+FFFD.
std::u16string Utf8ToWide(const TString& text);
// UTF-8 form of a NUL-terminated UTF-16 text (null gives the empty text); an unpaired surrogate
// becomes U+FFFD.
TString WideToUtf8(const char16_t* text);

// The absolute form of a path: relative to the current folder, with "." and ".." resolved by
// name (the path need not exist). Empty when the name is empty or the result is too long.
TString GetFullPath(const char16_t* name);
TString GetFullPath(const char* name);
TString GetFullPath(const TString& name);

} // namespace TS50
