/*
 * Parses one K3D protobuf message from a byte buffer. It checks the size before any byte is read,
 * then the wire structure, then the required fields. Every refusal clears the message and writes
 * one log line through LogK3dNotLoaded.
 */
#include "core/model3d/K3dFileReader.h"

#include "core/platform/Log.h"

#include <google/protobuf/io/coded_stream.h>

namespace TS50
{

namespace
{

// Clears again because a failed merge can leave fields set; returning false lets callers return
// its result directly.
bool Refuse(TsProtoBuf::K3dFile& file, const TString& sourceName, const char* reason)
{
    file.Clear();
    LogK3dNotLoaded(sourceName, reason);
    return false;
}

} // namespace

void LogK3dNotLoaded(const TString& sourceName, const char* reason)
{
    DebugLog(TString::Format("K3D file \"%s\" not loaded: %s", sourceName.CStr(), reason));
}

bool CheckK3dFileSize(size_t size, const TString& sourceName)
{
    if (size <= kMaxK3dFileBytes)
        return true;
    LogK3dNotLoaded(sourceName, "larger than 64 MiB");
    return false;
}

bool ParseK3dFile(const uint8_t* data, size_t size, TsProtoBuf::K3dFile& file,
                  const TString& sourceName)
{
    // Cleared first because MergePartialFromCodedStream merges into existing content rather than
    // replacing it.
    file.Clear();
    if (!CheckK3dFileSize(size, sourceName))
        return false;
    // A null pointer with size 0 is let through: the empty input still goes through the parse and
    // the required-field check.
    if (size > 0 && data == nullptr)
        return Refuse(file, sourceName, "no data");

    // The casts to int cannot overflow because size was checked against 64 MiB above.
    google::protobuf::io::CodedInputStream input(data, static_cast<int>(size));
    input.SetTotalBytesLimit(static_cast<int>(kMaxK3dFileBytes));
    input.SetRecursionLimit(kMaxK3dNesting);
    // Parsed partially first, so a damaged file and an incomplete one are told apart.
    // A stray end-group tag stops the parse early; ConsumedEntireMessage catches it.
    if (!file.MergePartialFromCodedStream(&input) || !input.ConsumedEntireMessage())
        return Refuse(file, sourceName, "malformed, truncated or nested too deeply");
    if (!file.IsInitialized())
        return Refuse(file, sourceName, "a required field is missing");
    return true;
}

} // namespace TS50
