#pragma once

// Packed XML ("ZXML"): "ZXML", the packed length and the unpacked length (unsigned 32-bit,
// little-endian), then the zlib stream of the text. The header's lengths come from the file
// and are not trusted: the packed length is clamped to the bytes present and the text buffer
// grows with what actually inflates, up to the unpacked length.

#include "core/platform/TString.h"

#include <cstddef>
#include <string>

namespace TS50
{

constexpr size_t kPackedXmlHeaderSize = 12;

// True when the bytes begin with "ZXML".
bool IsPackedXml(const char* bytes, size_t size);

// Inflates a packed file held in memory. The text receives whatever inflated, also from a
// damaged file; false (with a log line naming the file) when the file is damaged: shorter than
// its header, a broken or cut stream, or an unpacked length that does not match.
bool UnpackXml(const char* bytes, size_t size, const TString& fileName, std::string* text);

} // namespace TS50
