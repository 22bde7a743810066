#pragma once

// Parsing a whole K3D file: one TsProtoBuf::K3dFile message in the standard protobuf binary
// encoding, with nothing before or after it. The limits are set here rather than left to the
// protobuf run time's defaults, which differ between its versions.

#include "core/model3d/k3dfile.pb.h"
#include "core/platform/TString.h"

#include <cstddef>
#include <cstdint>

namespace TS50
{

// Larger files are refused before any byte is parsed.
inline constexpr size_t kMaxK3dFileBytes = 64u * 1024u * 1024u;
// Levels of sub-messages allowed below the root (an effect chain nests one level a pass).
inline constexpr int kMaxK3dNesting = 64;

// The log line of a K3D file that is not loaded: its name and the reason.
void LogK3dNotLoaded(const TString& sourceName, const char* reason);
// False, with that log line, for a file too large to be parsed: checked before a file is read
// into memory.
bool CheckK3dFileSize(size_t size, const TString& sourceName);

// Fills file from the bytes; false, with file cleared and one log line naming the source and
// the reason, when the input is too large, malformed, nested too deeply or misses a required
// field. There is no partial result.
bool ParseK3dFile(const uint8_t* data, size_t size, TsProtoBuf::K3dFile& file,
                  const TString& sourceName);

} // namespace TS50
