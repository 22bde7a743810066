/*
 * Recognises and inflates packed XML held in memory. UnpackXml clamps the header's lengths,
 * inflates into a string that grows only as text arrives, then checks in order for text past the
 * claimed length, a broken stream, an early end and a length mismatch. Each failure logs once with
 * the file name and returns false, leaving the partial text in the string.
 */
#include "core/files/PackedXml.h"

#include "core/platform/Log.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <zlib.h>

namespace TS50
{

namespace
{

// Reads four bytes as a little-endian value. The top byte is widened to 32 bits before its shift
// because an unsigned char promotes to int, and a value such as 0x80 << 24 does not fit in an int.
uint32_t Little32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

void LogDamaged(const TString& fileName, const char* why)
{
    DebugLog(TString::Format("Damaged packed file %s: %s", fileName.CStr(), why));
}

} // namespace

bool IsPackedXml(const char* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "ZXML", 4) == 0;
}

bool UnpackXml(const char* bytes, size_t size, const TString& fileName, std::string* text)
{
    text->clear();
    if (size < kPackedXmlHeaderSize)
    {
        LogDamaged(fileName, "shorter than its header");
        return false;
    }
    const size_t present = size - kPackedXmlHeaderSize;
    // Example: a header claiming 5000 packed bytes in a 1012-byte file gives 1000, so the inflater
    // never reads past the caller's bytes.
    const size_t packed = std::min<size_t>(Little32(bytes + 4), present);
    // One byte stays free for the terminator that the parsers add.
    const size_t limit = std::min<size_t>(Little32(bytes + 8), INT_MAX - 1);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        LogDamaged(fileName, "the inflater cannot start");
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes + kPackedXmlHeaderSize));
    stream.avail_in = static_cast<uInt>(packed);

    int result = Z_OK;
    size_t produced = 0;
    // Example with a claimed length of 10000: the buffer grows to 4096, then 8192, then 10000, so
    // a false claim costs memory only as text actually inflates.
    while (result == Z_OK && produced < limit)
    {
        // Grow by what the stream can still plausibly give, never by the header's claim alone.
        if (produced == text->size())
            text->resize(std::min(limit, std::max<size_t>(4096, text->size() * 2)));
        stream.next_out = reinterpret_cast<Bytef*>(text->data() + produced);
        stream.avail_out = static_cast<uInt>(text->size() - produced);
        result = inflate(&stream, Z_NO_FLUSH);
        produced = text->size() - stream.avail_out;
        // With no input left, inflate cannot progress and the loop would spin. Leaving with
        // Z_BUF_ERROR makes the checks below report that the stream ends early.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    // A full buffer with the stream not yet ended: look whether any text is left beyond it.
    bool moreText = false;
    if (result == Z_OK && produced == limit)
    {
        char probe = 0;
        stream.next_out = reinterpret_cast<Bytef*>(&probe);
        stream.avail_out = 1;
        result = inflate(&stream, Z_NO_FLUSH);
        moreText = stream.avail_out == 0;
    }
    inflateEnd(&stream);
    text->resize(produced);

    if (moreText)
    {
        LogDamaged(fileName, "its unpacked length is wrong");
        return false;
    }
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR)
    {
        LogDamaged(fileName, "the packed stream is broken");
        return false;
    }
    if (result != Z_STREAM_END)
    {
        LogDamaged(fileName, "the packed stream ends early");
        return false;
    }
    // Compared with the unclamped header value. A claim above INT_MAX - 1 was capped as the limit
    // and can never match, so such a file fails here.
    if (produced != Little32(bytes + 8))
    {
        LogDamaged(fileName, "its unpacked length is wrong");
        return false;
    }
    return true;
}

} // namespace TS50
