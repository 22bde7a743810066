#pragma once

// The engine's text type: a pointer to a shared, reference-counted UTF-8 buffer. Copies share
// the buffer; every change first makes a private copy. All indexes count characters (code
// points), and a negative index counts from the end.

#include <cstdarg>
#include <cstdint>
#include <map>

namespace TS50
{

// The bits of a search.
enum : int32_t
{
    kSearchIgnoreCase = 1, // ASCII letters compare lower-cased
    kSearchAll = 2,        // Replace replaces every match
    kSearchBackward = 4,   // search from the start towards the beginning
    kSearchEndOfMatch = 8, // the result is the index just after the match
    kSearchAnchored = 16,  // only the start position is tried
};

class TSearchFlags
{
public:
    // Each argument is 0 or one flag value; they are ORed together.
    TSearchFlags(int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, int32_t e = 0)
        : mBits(a | b | c | d | e)
    {
    }

    int32_t Bits() const { return mBits; }
    bool Has(int32_t flag) const { return (mBits & flag) != 0; }

private:
    int32_t mBits;
};

struct TStringBuffer;

class TString
{
public:
    // The start argument that means "first character" (forward) or "last character" (backward).
    static constexpr int kDefaultStart = -100000000;

    TString() = default;
    TString(const char* text);
    TString(const char* bytes, int byteCount);
    explicit TString(int codePoint);
    TString(const TString& other);
    TString(TString&& other) noexcept;
    ~TString();

    TString& operator=(const TString& other);
    TString& operator=(TString&& other) noexcept;
    TString& operator=(const char* text);
    void Assign(const char* bytes, int byteCount);
    void Reserve(int capacity);

    // Queries.
    const char* CStr() const;
    int Length() const;
    int ByteLength() const;
    bool IsEmpty() const;
    bool IsNotEmpty() const { return !IsEmpty(); }
    bool IsAscii() const;
    int CharAt(int index) const;
    int ToInt(int start = 0) const;
    unsigned ToUnsigned(int start, int base) const;
    float ToFloat(int start = 0) const;
    // Size of the text block in bytes (0 without a buffer); lets callers and tests see growth.
    int Capacity() const;

    int NormalizeIndex(int index) const;

    // Changes.
    TString& operator+=(const TString& other);
    TString& operator+=(int codePoint);
    void Append(const char* bytes, int byteCount);
    void Insert(int index, TString text);
    void Erase(int start, int count);
    void SetAt(int index, int codePoint);
    void ToLower();
    TString& Replace(TString from, TString to, TSearchFlags flags, int start = kDefaultStart);

    // New strings.
    TString operator+(const TString& other) const;
    TString operator+(int codePoint) const;
    TString Substring(int start, int count = -1) const;

    // Searches: a character index, or -1.
    int Find(TString needle, TSearchFlags flags, int start = kDefaultStart) const;
    int FindChar(int codePoint, TSearchFlags flags, int start = kDefaultStart) const;
    int FindFirstOf(TString set, int start = kDefaultStart) const;

    // Comparison through the collation.
    int Compare(const TString& other, TSearchFlags flags) const;
    bool operator==(const TString& other) const;
    bool operator==(const char* other) const { return *this == TString(other); }
    bool operator<(const TString& other) const { return Compare(other, 0) < 0; }

    // Formatting (printf rules); the typed formatter lives in TFormat.h.
    static TString Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static TString FormatV(const char* fmt, va_list args);

private:
    void Release();
    // Makes the buffer private to this string with room for at least `capacity` bytes.
    void MakeWritable(int capacity);
    // A reader on a thread other than the buffer's creator copies a shared buffer before it
    // touches the position cache.
    void DetachForRead() const;
    int ByteOffset(int index) const;
    int SearchStart(int start, bool backward) const;
    int FirstCandidate(int start, bool backward) const;
    void ResetCacheBefore(int index);
    const char* TextAt(int start) const;
    // For the formatter, which writes straight into a reserved buffer.
    char* WritableText();
    void ForgetCounts();

    mutable TStringBuffer* mBuffer = nullptr;
};

// The map of every keyed table of the engine, ordered by TString::operator<.
using TStringMap = std::map<TString, TString>;

// UTF-8 helpers shared by every operation.
// What a character is, for every count and walk over a text: a lead byte and the bytes it
// announces (0xF0 and above: 4, 0xE0-0xEF: 3, 0xC0-0xDF: 2, anything else: 1), cut short at
// `end`, the end of the text's bytes. A NUL byte inside a byte range is a character of its own.
// Returns the size in bytes of the character at p (at least 1 when p < end).
int Utf8CharSize(const char* p, const char* end);
int EncodeUtf8(int codePoint, char* out);
int Utf8EncodedSize(int codePoint);
int CodePointFromUtf8(const char* bytes);

// The collation of all string comparisons. The first comparison looks for the locale plug-in;
// without one, texts compare as unsigned bytes (ASCII letters folded when ignoring case).
using TCollateFunction = int (*)(const char* a, const char* b, bool ignoreCase);
void SetCollateFunction(TCollateFunction function);
int CollateCompare(const char* a, const char* b, bool ignoreCase);

} // namespace TS50

// The typed formatter belongs with the string: every user of one uses the other.
#include "core/platform/TFormatState.h"
