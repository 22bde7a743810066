/*
 * Implements TString as reference-counted UTF-8 text. Copies share one buffer, and MakeWritable
 * gives the string a private buffer before a change. DetachForRead does the same when a thread
 * other than the buffer's owner reads a shared one. Each buffer caches its byte and character
 * counts, with -1 meaning "count again when asked", and a packed cache holding the last character
 * index looked up and its byte offset. Changes either keep the counts right or set them to -1, and
 * they reset the position cache where earlier offsets move. Indices are in characters, and
 * negative ones count from the end.
 */
#include "core/platform/TString.h"

#include "core/platform/TDllCollateHandler.h"
#include "core/platform/ThreadIndex.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace TS50
{

// One heap block per distinct text: this record followed by the text bytes. Readers on several
// threads may share a buffer (threads the engine did not start read as the main thread), so the
// counts and the position cache are atomics; the cache pair is packed into one word so that a
// reader never sees the index of one lookup with the offset of another.
struct TStringBuffer
{
    char* text;
    std::atomic<int32_t> refCount;
    std::atomic<int32_t> charCount;
    std::atomic<int32_t> byteLength;
    int32_t capacity;
    std::atomic<uint64_t> cache; // cachedIndex in the low half, cachedOffset in the high half
    int32_t ownerThread;
};

namespace
{

// The smallest buffer, used for a null text, the byte-range constructor and Reserve.
constexpr int kMinCapacity = 16;
// Keeps every size computation inside int32 with room to spare.
constexpr int64_t kMaxCapacity = INT32_MAX - 64;

// The first comparison looks for the locale plug-in; the plug-in code then keeps itself here or
// clears this back to the built-in order.
std::atomic<TCollateFunction> gCollate{&CollateWithPlugin};

uint64_t PackCache(int32_t index, int32_t offset)
{
    // The index sits in the low 32 bits and the offset in the high 32. A cache of 0 means index 0
    // at byte 0, which is always correct.
    return uint64_t(uint32_t(index)) | (uint64_t(uint32_t(offset)) << 32);
}

int32_t CachedIndex(uint64_t cache)
{
    return int32_t(uint32_t(cache));
}
int32_t CachedOffset(uint64_t cache)
{
    return int32_t(uint32_t(cache >> 32));
}

int LeadSize(unsigned char c)
{
    // The size comes only from the lead byte's top bits. Continuation bytes (0x80 to 0xBF) count
    // as 1, and any byte from 0xF0 up claims 4.
    if (c >= 0xF0)
        return 4;
    if (c >= 0xE0)
        return 3;
    if (c >= 0xC0)
        return 2;
    return 1;
}

int CountChars(const char* p, int bytes)
{
    int count = 0;
    // Utf8CharSize clips the last sequence to the bytes, so a truncated character still counts as
    // one.
    for (int offset = 0; offset < bytes; offset += Utf8CharSize(p + offset, p + bytes))
        ++count;
    return count;
}

// The characters in exactly `bytes` bytes at p, or -1 when the last one runs past them.
int WholeCharCount(const char* p, int bytes)
{
    int count = 0;
    int offset = 0;
    while (offset < bytes)
    {
        // There is no clipping here: a lead whose sequence runs past `bytes` pushes the offset
        // beyond them. Example: "\xE2\x82" as 2 bytes reaches offset 3, which is not 2, so the
        // result is -1.
        offset += LeadSize(static_cast<unsigned char>(p[offset]));
        ++count;
    }
    return offset == bytes ? count : -1;
}

// Whether the text's last character is whole, so that what follows it starts a character of
// its own and the character counts of two joined texts add up. Looks at the last three bytes
// only: a lead byte among them that announces more bytes than remain may cut the last
// character short, and the answer is then "maybe not".
bool EndsWhole(const char* text, int bytes)
{
    // Example: for a text ending in "\xE2\x82", 0x82 claims 1 byte (fine), but 0xE2 claims 3 bytes
    // with only 2 left, so the answer is false.
    for (int back = 1; back <= 3 && back <= bytes; ++back)
        if (LeadSize(static_cast<unsigned char>(text[bytes - back])) > back)
            return false;
    return true;
}

// The character count of `left` followed by `right`: the sum when both are known and the left
// part ends whole, else -1 (counted again when asked).
int JoinedCount(int leftChars, const char* left, int leftBytes, int rightChars)
{
    // An unknown count on either side, or a cut-off last character, leaves the total unknown.
    if (leftChars < 0 || rightChars < 0 || !EndsWhole(left, leftBytes))
        return -1;
    return leftChars + rightChars;
}

int AsciiLower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

TStringBuffer* NewBuffer(int capacity)
{
    // The record and the text come from one allocation, and the text starts right after the
    // record.
    void* memory = ::operator new(sizeof(TStringBuffer) + size_t(capacity));
    auto* buffer = new (memory) TStringBuffer;
    buffer->text = reinterpret_cast<char*>(buffer + 1);
    buffer->text[0] = 0;
    // A new buffer has one owner, unknown counts (-1) and the cache at index 0.
    buffer->refCount.store(1, std::memory_order_relaxed);
    buffer->charCount.store(-1, std::memory_order_relaxed);
    buffer->byteLength.store(-1, std::memory_order_relaxed);
    buffer->capacity = capacity;
    buffer->cache.store(0, std::memory_order_relaxed);
    // The creating thread becomes the owner, and DetachForRead lets it read a shared buffer in
    // place.
    buffer->ownerThread = GetThreadIndex();
    return buffer;
}

void FreeBuffer(TStringBuffer* buffer)
{
    buffer->~TStringBuffer();
    ::operator delete(buffer);
}

int BufferByteLength(TStringBuffer* buffer)
{
    // A negative value means the length is not known yet. It is computed once with strlen and
    // stored for later calls.
    int length = buffer->byteLength.load(std::memory_order_relaxed);
    if (length < 0)
    {
        length = int(strlen(buffer->text));
        buffer->byteLength.store(length, std::memory_order_relaxed);
    }
    return length;
}

int BufferCharCount(TStringBuffer* buffer)
{
    int count = buffer->charCount.load(std::memory_order_relaxed);
    if (count < 0)
    {
        count = CountChars(buffer->text, BufferByteLength(buffer));
        buffer->charCount.store(count, std::memory_order_relaxed);
    }
    return count;
}

// A private copy of the buffer's text with exactly the room it needs.
TStringBuffer* CopyBuffer(TStringBuffer* old, bool keepCache)
{
    int length = BufferByteLength(old);
    // The capacity is exactly length + 1, so any later growth reallocates.
    TStringBuffer* copy = NewBuffer(length + 1);
    memcpy(copy->text, old->text, size_t(length) + 1);
    copy->byteLength.store(length, std::memory_order_relaxed);
    copy->charCount.store(old->charCount.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
    // The position cache is carried over only on request, and DetachForRead asks for a fresh one.
    if (keepCache)
        copy->cache.store(old->cache.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return copy;
}

} // namespace

// ---- UTF-8 -------------------------------------------------------------------------------

int Utf8CharSize(const char* p, const char* end)
{
    // Returns 0 at or past the end, otherwise the lead's size clipped to the bytes left, so a walk
    // with it never passes `end`.
    if (p >= end)
        return 0;
    return int(std::min<ptrdiff_t>(LeadSize(static_cast<unsigned char>(*p)), end - p));
}

int Utf8EncodedSize(int codePoint)
{
    uint32_t c = uint32_t(codePoint);
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    // U+FEFF, U+FFFE and U+FFFF give size 0, meaning refused, as do negative values and values
    // above U+10FFFF. Values from 0xD800 to 0xDFFF still take 3 bytes.
    if (c <= 0xFFFF)
        return (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) ? 0 : 3;
    if (c <= 0x10FFFF)
        return 4;
    return 0;
}

int EncodeUtf8(int codePoint, char* out)
{
    uint32_t c = uint32_t(codePoint);
    int size = Utf8EncodedSize(codePoint);
    switch (size)
    {
    case 1:
        out[0] = char(c);
        break;
    case 2:
        // Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        break;
    case 3:
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        break;
    case 4:
        out[0] = char(0xF0 | (c >> 18));
        out[1] = char(0x80 | ((c >> 12) & 0x3F));
        out[2] = char(0x80 | ((c >> 6) & 0x3F));
        out[3] = char(0x80 | (c & 0x3F));
        break;
    // A size of 0 writes nothing, so callers check the returned size.
    default:
        break;
    }
    return size;
}

int CodePointFromUtf8(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // Reads no further than the sequence its lead announces. A terminator inside a short sequence
    // fails the continuation test, so reading stops there.
    if (b[0] == 0)
        return 0;
    int size = LeadSize(b[0]);
    if (size == 1)
        return b[0] >= 0x80 ? 0 : b[0];
    // Lead bytes above 0xF4 only start sequences beyond U+10FFFF.
    if (b[0] > 0xF4)
        return 0;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 bits for 2, 3 or 4-byte sequences.
    int codePoint = b[0] & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
    for (int k = 1; k < size; ++k)
    {
        if ((b[k] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (b[k] & 0x3F);
    }
    // An overlong form ("\xC0\xAF" for "/") reads as malformed, never as the character it
    // imitates: a name check that looks for "/" or "." must see what the bytes will show.
    static constexpr int kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[size] || codePoint > 0x10FFFF)
        return 0;
    return codePoint;
}

// ---- collation ---------------------------------------------------------------------------

void SetCollateFunction(TCollateFunction function)
{
    // Storing null makes CollateCompare use its byte-wise order.
    gCollate.store(function);
}

int CollateCompare(const char* a, const char* b, bool ignoreCase)
{
    // A null text compares as the empty text.
    a = a ? a : "";
    b = b ? b : "";
    // A collate function, when set, decides the whole order, case folding included.
    if (TCollateFunction collate = gCollate.load())
        return collate(a, b, ignoreCase);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y)
    {
        // The fallback compares bytes, folding only ASCII letters when ignoring case. A prefix
        // sorts first because its terminator 0 is the smallest byte.
        int cx = ignoreCase ? AsciiLower(*x) : *x;
        int cy = ignoreCase ? AsciiLower(*y) : *y;
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}

// ---- construction ------------------------------------------------------------------------

TString::TString(const char* text)
{
    if (!text)
    {
        // A null text still gets a buffer, of kMinCapacity, with both counts 0.
        mBuffer = NewBuffer(kMinCapacity);
        mBuffer->charCount.store(0, std::memory_order_relaxed);
        mBuffer->byteLength.store(0, std::memory_order_relaxed);
        return;
    }
    size_t length = strlen(text);
    // A text too long for int32 sizes becomes empty.
    if (int64_t(length) >= kMaxCapacity)
        length = 0;
    mBuffer = NewBuffer(int(length) + 1);
    memcpy(mBuffer->text, text, length);
    mBuffer->text[length] = 0;
    mBuffer->byteLength.store(int(length), std::memory_order_relaxed);
    // A text of 0 or 1 bytes has as many characters as bytes. Longer texts are counted on demand.
    if (length <= 1)
        mBuffer->charCount.store(int(length), std::memory_order_relaxed);
}

TString::TString(const char* bytes, int byteCount)
{
    // A null pointer, a negative count or an oversized count gives the empty text. The character
    // count is left to be counted when asked.
    if (!bytes || byteCount < 0 || byteCount >= kMaxCapacity)
        byteCount = 0;
    mBuffer = NewBuffer(std::max(byteCount + 1, kMinCapacity));
    if (byteCount > 0)
        memcpy(mBuffer->text, bytes, size_t(byteCount));
    mBuffer->text[byteCount] = 0;
    mBuffer->byteLength.store(byteCount, std::memory_order_relaxed);
}

TString::TString(int codePoint)
{
    char encoded[4];
    // Code point 0, or one EncodeUtf8 refuses, returns without allocating. The queries treat a
    // missing buffer as the empty text.
    int size = codePoint == 0 ? 0 : EncodeUtf8(codePoint, encoded);
    if (size == 0)
        return;
    mBuffer = NewBuffer(size + 1);
    memcpy(mBuffer->text, encoded, size_t(size));
    mBuffer->text[size] = 0;
    mBuffer->byteLength.store(size, std::memory_order_relaxed);
    mBuffer->charCount.store(1, std::memory_order_relaxed);
}

TString::TString(const TString& other) : mBuffer(other.mBuffer)
{
    // The copy shares the buffer, and only the reference count changes.
    if (mBuffer)
        mBuffer->refCount.fetch_add(1, std::memory_order_relaxed);
}

TString::TString(TString&& other) noexcept : mBuffer(other.mBuffer)
{
    other.mBuffer = nullptr;
}

TString::~TString()
{
    Release();
}

void TString::Release()
{
    // The caller that drops the last reference frees the buffer. acq_rel orders the other owners'
    // earlier writes before the free.
    if (mBuffer && mBuffer->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeBuffer(mBuffer);
    mBuffer = nullptr;
}

TString& TString::operator=(const TString& other)
{
    // An already shared buffer needs no change of counts.
    if (this == &other || mBuffer == other.mBuffer)
        return *this;
    // The new reference is taken before the old one is dropped.
    if (other.mBuffer)
        other.mBuffer->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    mBuffer = other.mBuffer;
    return *this;
}

TString& TString::operator=(TString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mBuffer = other.mBuffer;
        other.mBuffer = nullptr;
    }
    return *this;
}

TString& TString::operator=(const char* text)
{
    TString fresh(text);
    return *this = std::move(fresh);
}

void TString::Assign(const char* bytes, int byteCount)
{
    *this = TString(bytes, byteCount);
}

void TString::Reserve(int capacity)
{
    int length = mBuffer ? BufferByteLength(mBuffer) : 0;
    int chars = mBuffer ? mBuffer->charCount.load(std::memory_order_relaxed) : 0;
    // Always allocates a fresh buffer of at least max(capacity, 16, length + 1), even when the
    // current one is big enough. The text and both counts are copied, but not the position cache.
    TStringBuffer* fresh = NewBuffer(std::max({capacity, kMinCapacity, length + 1}));
    if (mBuffer)
        memcpy(fresh->text, mBuffer->text, size_t(length) + 1);
    fresh->byteLength.store(length, std::memory_order_relaxed);
    fresh->charCount.store(chars, std::memory_order_relaxed);
    Release();
    mBuffer = fresh;
}

void TString::MakeWritable(int capacity)
{
    if (mBuffer)
    {
        // A sole owner with enough room writes in place.
        bool shared = mBuffer->refCount.load(std::memory_order_acquire) > 1;
        if (!shared && mBuffer->capacity >= capacity)
            return;
        // A shared buffer whose text already fits gets an exact-size copy that keeps the position
        // cache. Growth, or having no buffer at all, goes through Reserve.
        if (shared && capacity <= BufferByteLength(mBuffer) + 1)
        {
            TStringBuffer* copy = CopyBuffer(mBuffer, true);
            Release();
            mBuffer = copy;
            return;
        }
    }
    Reserve(capacity);
}

void TString::DetachForRead() const
{
    // Only a shared buffer read from a thread other than its owner is replaced. That reader then
    // gets a private copy and a position cache of its own.
    if (!mBuffer || mBuffer->ownerThread == GetThreadIndex() ||
        mBuffer->refCount.load(std::memory_order_acquire) <= 1)
        return;
    TStringBuffer* copy = CopyBuffer(mBuffer, false);
    // The method is const but replaces the buffer, and Release is non-const, so the call needs the
    // cast.
    const_cast<TString*>(this)->Release();
    mBuffer = copy;
}

char* TString::WritableText()
{
    return mBuffer->text;
}

void TString::ForgetCounts()
{
    // Both counts become unknown and the cache returns to index 0, so the next query recounts from
    // the bytes.
    mBuffer->byteLength.store(-1, std::memory_order_relaxed);
    mBuffer->charCount.store(-1, std::memory_order_relaxed);
    mBuffer->cache.store(0, std::memory_order_relaxed);
}

// ---- queries -----------------------------------------------------------------------------

const char* TString::CStr() const
{
    // With no buffer the text reads as "".
    return mBuffer ? mBuffer->text : "";
}

int TString::Length() const
{
    return mBuffer ? BufferCharCount(mBuffer) : 0;
}

int TString::ByteLength() const
{
    return mBuffer ? BufferByteLength(mBuffer) : 0;
}

int TString::Capacity() const
{
    return mBuffer ? mBuffer->capacity : 0;
}

bool TString::IsEmpty() const
{
    return ByteLength() == 0;
}

bool TString::IsAscii() const
{
    int length = ByteLength();
    for (int i = 0; i < length; ++i)
    {
        // Any byte at 0x80 or above belongs to a multibyte or malformed character.
        if (static_cast<unsigned char>(mBuffer->text[i]) >= 0x80)
            return false;
    }
    return true;
}

int TString::NormalizeIndex(int index) const
{
    if (index >= 0)
        return index;
    // Example: on a 5-character text, -1 gives 4, and -9 clamps to 0.
    return std::max(0, index + Length());
}

int TString::SearchStart(int start, bool backward) const
{
    // The default start is the last character for a backward search and the first for a forward
    // one. A backward search of an empty text gets -1.
    if (start == kDefaultStart)
        return backward ? Length() - 1 : 0;
    // Clamped to Length(), so a start past the end becomes Length().
    return std::min(NormalizeIndex(start), Length());
}

// The first position a search tries: -1 when a forward search starts past the end.
int TString::FirstCandidate(int start, bool backward) const
{
    int chars = Length();
    int n = SearchStart(start, backward);
    // A backward search starting past the end begins at the last character.
    if (n >= chars)
        return backward ? chars - 1 : -1;
    return n;
}

// The byte offset of character `index` (0 <= index <= Length()), through the position cache.
int TString::ByteOffset(int index) const
{
    // Index 0 returns before the buffer is touched.
    if (index == 0)
        return 0;
    const char* text = mBuffer->text;
    const int length = BufferByteLength(mBuffer);
    const char* end = text + length;
    uint64_t cache = mBuffer->cache.load(std::memory_order_relaxed);
    int cachedIndex = CachedIndex(cache);
    int offset = CachedOffset(cache);
    int from = 0;
    // At or after the cached index, the walk continues forward from the cached offset.
    if (index >= cachedIndex)
    {
        from = cachedIndex;
    }
    else if (index > cachedIndex / 2)
    {
        // Nearer the cached index than the start, the walk steps back one character at a time.
        for (int i = cachedIndex; i > index && offset >= 0; --i)
        {
            int next = offset - 1;
            // Moves back over continuation bytes to the previous lead.
            while (next > 0 && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                --next;
            // Stray continuation bytes count as characters of their own when walking forward,
            // and a lead byte takes whatever bytes follow it: when stepping back lands on a
            // lead that does not reach us, or on a byte an earlier lead may take, walk from
            // the start.
            if (next < 0 || Utf8CharSize(text + next, end) != offset - next ||
                !EndsWhole(text, next))
            {
                // -1 marks a failed back walk, which then restarts from byte 0.
                offset = -1;
                break;
            }
            offset = next;
        }
        if (offset < 0)
        {
            offset = 0;
            from = 0;
        }
        else
        {
            from = index;
        }
    }
    else
    {
        // Nearer the start than the cached index, the walk begins at byte 0.
        offset = 0;
    }
    // The walk stops at the end of the bytes, so the index Length() gives the byte length.
    for (int i = from; i < index && offset < length; ++i)
        offset += Utf8CharSize(text + offset, end);
    // Each lookup becomes the new cache entry, so indexing 0, 1, 2 in turn walks one character per
    // call.
    mBuffer->cache.store(PackCache(index, offset), std::memory_order_relaxed);
    return offset;
}

int TString::CharAt(int index) const
{
    int i = NormalizeIndex(index);
    // An index out of range gives 0, the same value as a malformed character.
    if (i >= Length())
        return 0;
    // Index 0 needs no cache lookup, so no detach either.
    if (i != 0)
        DetachForRead();
    return CodePointFromUtf8(mBuffer->text + ByteOffset(i));
}

const char* TString::TextAt(int start) const
{
    // An empty text gives nullptr, not "". So does an index at or past the end, except 0.
    if (IsEmpty())
        return nullptr;
    int i = NormalizeIndex(start);
    if (i != 0 && i >= Length())
        return nullptr;
    DetachForRead();
    return mBuffer->text + ByteOffset(i);
}

int TString::ToInt(int start) const
{
    const char* text = TextAt(start);
    if (!text)
        return 0;
    // strtol saturates where atoi would overflow; the int range is clamped the same way.
    long value = strtol(text, nullptr, 10);
    // Where long is wider than int, the value is clamped. Example: "99999999999" gives INT_MAX.
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

unsigned TString::ToUnsigned(int start, int base) const
{
    const char* text = TextAt(start);
    if (!text)
        return 0;
    const char* p = text;
    // Skips whitespace as strtoul does, only to find the sign.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = *p == '-';
    errno = 0;
    unsigned long value = strtoul(text, nullptr, base);
    // A value beyond unsigned long gives UINT_MAX whatever its sign.
    if (errno == ERANGE)
        return UINT_MAX;
    // A 32-bit reading: out-of-range magnitudes saturate, a negative text wraps as in C.
    unsigned long magnitude = negative ? 0UL - value : value;
    if (magnitude > UINT_MAX)
        return UINT_MAX;
    return negative ? 0U - unsigned(magnitude) : unsigned(magnitude);
}

float TString::ToFloat(int start) const
{
    const char* text = TextAt(start);
    if (!text)
        return 0.0f;
    errno = 0;
    double value = strtod(text, nullptr);
    bool overflow = errno == ERANGE;
    // NaN is returned as a float NaN.
    if (std::isnan(value))
        return float(value);
    // Narrowing a finite double beyond the float range is undefined: saturate instead.
    if (value > FLT_MAX)
        return (std::isinf(value) && !overflow) ? HUGE_VALF : FLT_MAX;
    if (value < -FLT_MAX)
        return (std::isinf(value) && !overflow) ? -HUGE_VALF : -FLT_MAX;
    return float(value);
}

// ---- changes -----------------------------------------------------------------------------

TString& TString::operator+=(const TString& other)
{
    int added = other.ByteLength();
    // Appending empty text changes nothing and keeps the buffer shared.
    if (added == 0)
        return *this;
    TString keep = other; // `s += s` keeps the source alive through the regrowth
    int length = ByteLength();
    int64_t needed = int64_t(length) + added + 1;
    // A result too long leaves the text unchanged.
    if (needed > kMaxCapacity)
        return *this;
    // The old counts are read before MakeWritable, which may swap the buffer, so JoinedCount can
    // use them.
    int chars = mBuffer ? mBuffer->charCount.load(std::memory_order_relaxed) : 0;
    int otherChars = keep.mBuffer->charCount.load(std::memory_order_relaxed);
    MakeWritable(int(needed));
    memcpy(mBuffer->text + length, keep.mBuffer->text, size_t(added));
    mBuffer->text[length + added] = 0;
    mBuffer->byteLength.store(length + added, std::memory_order_relaxed);
    // Example: "ab" (2) plus "é" (1) gives 3. If the left part ended in a cut-off lead byte, the
    // count becomes -1.
    mBuffer->charCount.store(JoinedCount(chars, mBuffer->text, length, otherChars),
                             std::memory_order_relaxed);
    return *this;
}

TString& TString::operator+=(int codePoint)
{
    char encoded[4];
    int size = codePoint == 0 ? 0 : EncodeUtf8(codePoint, encoded);
    if (size == 0)
        return *this;
    int length = ByteLength();
    // The guard allows room for the largest 4-byte encoding plus the terminator.
    if (int64_t(length) + 5 > kMaxCapacity)
        return *this;
    int chars = mBuffer ? mBuffer->charCount.load(std::memory_order_relaxed) : 0;
    // A buffer that fits keeps its exact need. Otherwise length + 5 asks for room for any
    // encoding.
    bool fits = mBuffer && mBuffer->capacity >= length + size + 1;
    MakeWritable(fits ? length + size + 1 : length + 5);
    memcpy(mBuffer->text + length, encoded, size_t(size));
    mBuffer->text[length + size] = 0;
    mBuffer->byteLength.store(length + size, std::memory_order_relaxed);
    mBuffer->charCount.store(JoinedCount(chars, mBuffer->text, length, 1),
                             std::memory_order_relaxed);
    return *this;
}

void TString::Append(const char* bytes, int byteCount)
{
    *this += TString(bytes, byteCount);
}

void TString::Insert(int index, TString text)
{
    if (text.IsEmpty())
        return;
    int i = NormalizeIndex(index);
    // At the front, operator+ builds a fresh text. At or past the end, the text is appended.
    if (i == 0)
    {
        *this = text + *this;
        return;
    }
    int chars = Length();
    if (i >= chars)
    {
        *this += text;
        return;
    }
    int length = ByteLength();
    int added = text.ByteLength();
    if (int64_t(length) + added + 1 > kMaxCapacity)
        return;
    // The text's own count when it ends whole: the tail then keeps its characters.
    int addedChars = EndsWhole(text.CStr(), added) ? text.Length() : -1;
    MakeWritable(length + added + 1);
    // The offset is taken after MakeWritable has settled the buffer it will be used on.
    int offset = ByteOffset(i);
    char* t = mBuffer->text;
    // The tail, with its terminator, moves right first, then the inserted bytes fill the gap.
    memmove(t + offset + added, t + offset, size_t(length - offset) + 1);
    memcpy(t + offset, text.mBuffer->text, size_t(added));
    mBuffer->byteLength.store(length + added, std::memory_order_relaxed);
    mBuffer->charCount.store(addedChars >= 0 ? chars + addedChars : -1, std::memory_order_relaxed);
    // Offsets after the insertion point have moved, so the cache returns to index 0.
    mBuffer->cache.store(0, std::memory_order_relaxed);
}

void TString::Erase(int start, int count)
{
    if (IsEmpty())
        return;
    int chars = Length();
    // A negative start counts from the end and clamps to 0.
    int s = start < 0 ? std::max(0, start + chars) : start;
    if (s >= chars)
        return;
    int length = ByteLength();
    MakeWritable(length + 1);
    int from = ByteOffset(s);
    // A negative count, or one reaching the end, truncates. Example: Erase(2, -1) on "hello"
    // leaves "he".
    if (count < 0 || int64_t(s) + count >= chars)
    {
        mBuffer->text[from] = 0;
        mBuffer->byteLength.store(from, std::memory_order_relaxed);
        // The kept prefix has exactly s characters.
        mBuffer->charCount.store(s, std::memory_order_relaxed);
    }
    else
    {
        int to = ByteOffset(s + count);
        memmove(mBuffer->text + from, mBuffer->text + to, size_t(length - to) + 1);
        mBuffer->byteLength.store(length - (to - from), std::memory_order_relaxed);
        // Example: Erase(1, 2) on "hello" has from 1 and to 3, leaving "hlo" with 3 characters.
        mBuffer->charCount.store(chars - count, std::memory_order_relaxed);
    }
    mBuffer->cache.store(0, std::memory_order_relaxed);
}

void TString::SetAt(int index, int codePoint)
{
    int i = NormalizeIndex(index);
    int chars = Length();
    // Index Length() appends, and anything past it does nothing.
    if (i > chars)
        return;
    if (codePoint == 0)
    {
        // Setting 0 cuts the text at i, as a terminator written there would.
        if (i < chars)
            Erase(i, -1);
        return;
    }
    if (i == chars)
    {
        *this += codePoint;
        return;
    }
    int newSize = Utf8EncodedSize(codePoint);
    if (newSize == 0)
        return; // a refused code point keeps the old character
    int length = ByteLength();
    MakeWritable(length + 1);
    int offset = ByteOffset(i);
    // The character must lie inside the bytes: a count that disagreed with them would
    // otherwise move the terminator or a negative size.
    if (offset >= length)
        return;
    // The old character's size is clipped to the bytes that remain.
    int oldSize = Utf8CharSize(mBuffer->text + offset, mBuffer->text + length);
    int diff = newSize - oldSize;
    if (diff != 0)
    {
        // A longer encoding may need more room than the earlier MakeWritable gave, which was only
        // length + 1.
        if (mBuffer->capacity < length + diff + 1)
            MakeWritable(length + diff + 1);
        char* t = mBuffer->text;
        // The tail moves before the new bytes go in. Example: replacing 'a' (1 byte) with 'é' (2
        // bytes) moves the tail one byte right.
        memmove(t + offset + newSize, t + offset + oldSize, size_t(length - offset - oldSize) + 1);
        mBuffer->byteLength.store(length + diff, std::memory_order_relaxed);
    }
    // One character replaces one, so the character count stays as it was.
    EncodeUtf8(codePoint, mBuffer->text + offset);
    mBuffer->cache.store(0, std::memory_order_relaxed);
}

void TString::ToLower()
{
    // Only ASCII letters change, and multibyte sequences have every byte at 0x80 or above. So the
    // byte offsets, counts and cache all stay valid.
    if (IsEmpty())
        return;
    int length = ByteLength();
    MakeWritable(length + 1);
    for (char* p = mBuffer->text; p < mBuffer->text + length; ++p)
        *p = char(AsciiLower(static_cast<unsigned char>(*p)));
}

TString& TString::Replace(TString from, TString to, TSearchFlags flags, int start)
{
    if (IsEmpty())
    {
        // An empty text matches only an empty pattern. In that case it reserves room for `to` but
        // receives nothing.
        if (from.IsEmpty())
            Reserve(to.ByteLength() + 1);
        return *this;
    }
    bool all = flags.Has(kSearchAll);
    bool backward = flags.Has(kSearchBackward);
    // An empty pattern matches everywhere: replacing "all" of them never ends.
    if (from.IsEmpty() && all)
        return *this;
    // The loop needs the match itself, not the index after it.
    TSearchFlags findFlags(flags.Bits() & ~kSearchEndOfMatch);
    int fromBytes = from.ByteLength();
    int fromChars = from.Length();
    int toBytes = to.ByteLength();
    int toChars = to.Length();
    // A replacement whose last sequence is cut short would take bytes of the text after it:
    // the character count becomes unknown instead of a guess.
    bool toIsWhole = WholeCharCount(to.CStr(), toBytes) == toChars;
    for (;;)
    {
        // Each pass searches again from `start`, in the text as already changed.
        int hit = Find(from, findFlags, start);
        if (hit < 0)
            break;
        int offset = ByteOffset(hit);
        // Ignoring case compares decoded characters: the match is the search text's number
        // of characters of this text, whose bytes need not be as many as the search text's.
        int matched =
            flags.Has(kSearchIgnoreCase) ? ByteOffset(hit + fromChars) - offset : fromBytes;
        int length = ByteLength();
        int diff = toBytes - matched;
        if (int64_t(length) + diff + 1 > kMaxCapacity)
            break;
        int chars = mBuffer->charCount.load(std::memory_order_relaxed);
        // Counts the characters the match covered, or gives -1 if the match ends inside a
        // sequence.
        int matchedChars = WholeCharCount(mBuffer->text + offset, matched);
        // The max keeps at least length + 1 of room when the replacement is shorter.
        MakeWritable(std::max(length + diff + 1, length + 1));
        char* t = mBuffer->text;
        // The tail moves only when the sizes differ.
        if (diff != 0)
            memmove(t + offset + toBytes, t + offset + matched,
                    size_t(length - offset - matched) + 1);
        memcpy(t + offset, to.CStr(), size_t(toBytes));
        mBuffer->byteLength.store(length + diff, std::memory_order_relaxed);
        bool countKnown = chars >= 0 && toIsWhole && matchedChars >= 0;
        mBuffer->charCount.store(countKnown ? chars + toChars - matchedChars : -1,
                                 std::memory_order_relaxed);
        mBuffer->cache.store(0, std::memory_order_relaxed);
        if (!all)
            break;
        if (backward)
        {
            // Stepping below 0 would wrap to the end and match the inserted text again.
            if (hit == 0)
                break;
            // A backward search resumes just before the replaced position.
            start = hit - 1;
        }
        else
        {
            // A forward search resumes after the inserted text, so a replacement that contains the
            // pattern is not matched again.
            start = hit + toChars;
        }
    }
    return *this;
}

// ---- new strings -------------------------------------------------------------------------

TString TString::operator+(const TString& other) const
{
    // When one side is empty, the other is returned and shares its buffer.
    if (other.IsEmpty())
        return *this;
    if (IsEmpty())
        return other;
    int length = ByteLength();
    int added = other.ByteLength();
    // A result too long returns the left operand unchanged.
    if (int64_t(length) + added + 1 > kMaxCapacity)
        return *this;
    int chars = mBuffer->charCount.load(std::memory_order_relaxed);
    int otherChars = other.mBuffer->charCount.load(std::memory_order_relaxed);
    TString result;
    result.mBuffer = NewBuffer(length + added + 1);
    memcpy(result.mBuffer->text, mBuffer->text, size_t(length));
    memcpy(result.mBuffer->text + length, other.mBuffer->text, size_t(added));
    result.mBuffer->text[length + added] = 0;
    result.mBuffer->byteLength.store(length + added, std::memory_order_relaxed);
    result.mBuffer->charCount.store(JoinedCount(chars, mBuffer->text, length, otherChars),
                                    std::memory_order_relaxed);
    return result;
}

TString TString::operator+(int codePoint) const
{
    // The copy shares the buffer, and += makes it private before writing.
    TString result = *this;
    result += codePoint;
    return result;
}

TString TString::Substring(int start, int count) const
{
    if (IsEmpty())
        return TString();
    DetachForRead();
    int chars = Length();
    int s = NormalizeIndex(start);
    if (s >= chars)
        return TString();
    int end;
    // A count of -1, or one running past the end, takes the rest. Zero or any other negative count
    // gives the empty text. Example: Substring(1, 3) on "hello" is "ell", and Substring(-2, -1) is
    // "lo".
    if (count == -1 || (count > 0 && int64_t(s) + count > chars))
        end = chars;
    else if (count <= 0)
        return TString();
    else
        end = s + count;
    int from = ByteOffset(s);
    int to = ByteOffset(end);
    TString result(mBuffer->text + from, to - from);
    // The character count is known from the indices.
    result.mBuffer->charCount.store(end - s, std::memory_order_relaxed);
    return result;
}

// ---- searching ---------------------------------------------------------------------------

int TString::Find(TString needle, TSearchFlags flags, int start) const
{
    if (IsEmpty())
        return -1;
    DetachForRead();
    bool backward = flags.Has(kSearchBackward);
    bool ignoreCase = flags.Has(kSearchIgnoreCase);
    bool anchored = flags.Has(kSearchAnchored);
    int chars = Length();
    int n = FirstCandidate(start, backward);
    if (n < 0)
        return -1;
    int needleChars = needle.Length();
    int add = flags.Has(kSearchEndOfMatch) ? needleChars : 0;
    // The needle is a by-value copy, so lowering it leaves the caller's text alone. Only its ASCII
    // letters are lowered.
    if (ignoreCase)
        needle.ToLower();
    const char* text = mBuffer->text;
    int length = ByteLength();
    const char* pattern = needle.CStr();
    int patternBytes = needle.ByteLength();

    auto matches = [&](int offset)
    {
        if (!ignoreCase)
            return offset + patternBytes <= length &&
                   memcmp(text + offset, pattern, size_t(patternBytes)) == 0;
        const char* p = text + offset;
        const char* q = pattern;
        for (int i = 0; i < needleChars; ++i)
        {
            // Decodes one character from each side and folds only the text's ASCII letters, since
            // the pattern is already lowered. A malformed character or the terminator in the text
            // ends the match.
            int c = CodePointFromUtf8(p);
            if (c == 0)
                return false;
            if (c < 128)
                c = AsciiLower(c);
            if (c != CodePointFromUtf8(q))
                return false;
            p += Utf8CharSize(p, text + length);
            q += Utf8CharSize(q, pattern + patternBytes);
        }
        return true;
    };

    // The last start at which the needle still fits, counted in characters.
    int limit = chars - needleChars + 1;
    for (; backward ? n >= 0 : n < limit; backward ? --n : ++n)
    {
        int offset = ByteOffset(n);
        // The scan ends at the terminator, and also at a malformed character, since both decode as
        // 0.
        if (CodePointFromUtf8(text + offset) == 0)
            break;
        // With kSearchEndOfMatch, the index just after the match is returned.
        if (matches(offset))
            return n + add;
        // An anchored search tries only the first candidate.
        if (anchored)
            break;
    }
    return -1;
}

int TString::FindChar(int codePoint, TSearchFlags flags, int start) const
{
    if (IsEmpty())
        return -1;
    DetachForRead();
    bool backward = flags.Has(kSearchBackward);
    bool ignoreCase = flags.Has(kSearchIgnoreCase);
    int chars = Length();
    int n = FirstCandidate(start, backward);
    if (n < 0)
        return -1;
    // Only an ASCII target is folded, to match the folding of the text's characters.
    if (ignoreCase && codePoint >= 0 && codePoint < 128)
        codePoint = AsciiLower(codePoint);
    const char* text = mBuffer->text;
    for (; backward ? n >= 0 : n < chars; backward ? --n : ++n)
    {
        // Each candidate goes through ByteOffset, so a forward scan walks one character further
        // from the cache each time.
        int c = CodePointFromUtf8(text + ByteOffset(n));
        if (c == 0)
            break;
        if (ignoreCase && c < 128)
            c = AsciiLower(c);
        if (c == codePoint)
            return flags.Has(kSearchEndOfMatch) ? n + 1 : n;
        if (flags.Has(kSearchAnchored))
            break;
    }
    return -1;
}

int TString::FindFirstOf(TString set, int start) const
{
    if (IsEmpty() || set.IsEmpty())
        return -1;
    DetachForRead();
    int chars = Length();
    int n = SearchStart(start, false);
    if (n >= chars)
        return -1;
    std::vector<int> members;
    // A malformed member reads as 0 and would match every malformed character of the text.
    const char* setEnd = set.CStr() + set.ByteLength();
    // The set is decoded once, and members that decode to 0 are skipped. It is then sorted so each
    // character of the text can be binary-searched.
    for (const char* p = set.CStr(); p < setEnd; p += Utf8CharSize(p, setEnd))
        if (int c = CodePointFromUtf8(p))
            members.push_back(c);
    std::sort(members.begin(), members.end());
    const char* text = mBuffer->text;
    const char* end = text + ByteLength();
    // The text is walked by character size rather than one ByteOffset lookup per index.
    for (const char* p = text + ByteOffset(n); n < chars; ++n, p += Utf8CharSize(p, end))
    {
        // A malformed character decodes to 0, and no member is 0.
        if (std::binary_search(members.begin(), members.end(), CodePointFromUtf8(p)))
            return n;
    }
    return -1;
}

// ---- comparison --------------------------------------------------------------------------

int TString::Compare(const TString& other, TSearchFlags flags) const
{
    // The same buffer, or no buffer on both sides, is equal without reading any text.
    if (mBuffer == other.mBuffer)
        return 0;
    if (mBuffer && other.mBuffer)
        return CollateCompare(mBuffer->text, other.mBuffer->text, flags.Has(kSearchIgnoreCase));
    // A missing buffer equals only an empty text.
    if (!mBuffer)
        return other.IsEmpty() ? 0 : -1;
    return IsEmpty() ? 0 : 1;
}

bool TString::operator==(const TString& other) const
{
    // Different byte lengths are unequal at once. Otherwise Compare runs with no flags, through
    // the collate function if one is set.
    return ByteLength() == other.ByteLength() && Compare(other, 0) == 0;
}

} // namespace TS50
