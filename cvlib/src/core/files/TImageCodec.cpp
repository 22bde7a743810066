/*
 * Size ceiling check shared by the image codecs, plus their log helper that formats printf-style
 * text into one DebugLog line.
 */
#include "core/files/TImageCodec.h"

#include "core/platform/Log.h"

#include <cstdarg>

namespace TS50
{

bool TImageCodec::CheckSize(long long width, long long height, size_t* bytes, const char* who)
{
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
    {
        Log("%s: refusing image size %lld x %lld", who, width, height);
        return false;
    }
    // The dimension check runs first, so this product stays small: 8192 x 8192 x 4 equals
    // kMaxBytes exactly and passes, while 8193 x 8192 is refused.
    size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (total > kMaxBytes)
    {
        Log("%s: refusing image size %lld x %lld", who, width, height);
        return false;
    }
    *bytes = total;
    return true;
}

void TImageCodec::Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TString line = TString::FormatV(format, args);
    va_end(args);
    DebugLog(line);
}

} // namespace TS50
