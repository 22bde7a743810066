/*
 * Keeps a user's saved pairs in a sorted map and moves them to and from a ".dat" user file. The
 * file image is an eight-byte header, holding the text length and then a hash of the text mixed
 * with the integrity key, both little-endian, followed by the text "key=value" with a tab after
 * each pair and zero bytes padding it to a multiple of four. Loading checks the hash and sets a
 * status. A file that could not be read is not saved over, and each real change marks the set
 * dirty, so Save writes only when something changed.
 */
#include "game/framework/kxCDataFile.h"

#include "game/framework/wrappers/kxCFileCV.h"

#include "core/platform/Log.h"

#include <cstring>
#include <sstream>
#include <string>

namespace TS50
{

namespace
{

// Mixed into every hash, so set it before any data file is made: a file written under another key
// fails the check and counts as damaged.
uint32_t gIntegrityKey = 0;

constexpr size_t kHeaderBytes = 8;

uint32_t ReadLittleEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteLittleEndian(char* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(value >> (8 * i));
}

// True when text holds a NUL byte or any of the given bytes, any of which would break the file's
// separators or cut its text short.
bool HoldsByte(const TString& text, const char* bytes)
{
    // A TString that holds a NUL is longer than its C string.
    const size_t length = std::strlen(text.CStr());
    return length != static_cast<size_t>(text.ByteLength()) ||
           std::strpbrk(text.CStr(), bytes) != nullptr;
}

} // namespace

uint32_t HashString65599(std::string_view text)
{
    uint32_t h = 0;
    for (const char c : text)
        h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h ^ (h >> 16);
}

void kxCDataFile::SetIntegrityKey(uint32_t key)
{
    gIntegrityKey = key;
}

kxCDataFile::kxCDataFile(TString name) : mFileName(name + ".dat")
{
    Load();
}

void kxCDataFile::Load()
{
    LoadFrom(mFileName);
}

void kxCDataFile::LoadFrom(TString storedName)
{
    // The pairs are cleared first, so a failed load leaves the set empty.
    mPairs.clear();
    mStatus = kLoaded;
    if (storedName.IsEmpty())
    {
        mStatus = kMissing;
        return;
    }
    std::vector<char> data;
    TString why;
    switch (ReadWholeUserFile(storedName, data, &why))
    {
    case UserFileRead::kMissing:
        mStatus = kMissing;
        return;
    case UserFileRead::kUnreadable:
        mStatus = kReadError;
        DebugLog(TString::Format("%s could not be read (%s); it is left as it is and not saved "
                                 "over",
                                 storedName.CStr(), why.CStr()));
        return;
    case UserFileRead::kTooLarge:
        mStatus = kDamaged;
        break;
    case UserFileRead::kRead:
        mStatus = ReadImage(data.data(), data.size(), &mPairs);
        break;
    }
    if (mStatus == kDamaged)
        DebugLog(TString::Format("%s is damaged; it was not read", storedName.CStr()));
}

bool kxCDataFile::Save()
{
    // With nothing changed, nothing is written and the save counts as a success.
    if (!mDirty)
        return true;
    if (!CanSave())
    {
        DebugLog(TString::Format("%s was not saved: the file on disk could not be read and is "
                                 "not written over",
                                 mFileName.CStr()));
        return false;
    }
    const std::vector<char> image = MakeImage();
    if (!WriteUserFile(mFileName, image.data(), static_cast<int>(image.size())))
    {
        DebugLog(TString::Format("%s was not saved; its changes are kept for the next save",
                                 mFileName.CStr()));
        return false;
    }
    // Cleared only after a good write; a failed write leaves it set, so the next Save tries again.
    mDirty = false;
    return true;
}

std::vector<char> kxCDataFile::MakeImage() const
{
    const size_t length = static_cast<size_t>(GetTextSize());
    // Room for the text plus at least one zero byte, rounded up to four: 10 bytes of text give 12,
    // and 12 give 16.
    const size_t padded = (length + 1 + 3) / 4 * 4;
    std::vector<char> image(kHeaderBytes + padded, 0);
    // The image starts zeroed, so the padding and the zero after the text need no writing.
    Serialise(image.data() + kHeaderBytes);
    const std::string_view text(image.data() + kHeaderBytes, length);
    WriteLittleEndian(image.data(), static_cast<uint32_t>(length));
    // The hash covers the text only, not the padding.
    WriteLittleEndian(image.data() + 4, HashString65599(text) ^ gIntegrityKey);
    return image;
}

int kxCDataFile::ReadImage(const char* bytes, size_t size, TStringMap* pairs)
{
    if (size < kHeaderBytes)
        return kDamaged;
    const char* text = bytes + kHeaderBytes;
    // The text ends at the first zero byte, and the stored length is not read; an image with no
    // zero byte counts as damaged.
    const char* end = static_cast<const char*>(std::memchr(text, 0, size - kHeaderBytes));
    if (!end)
        return kDamaged;
    const std::string_view content(text, static_cast<size_t>(end - text));
    if ((HashString65599(content) ^ gIntegrityKey) != ReadLittleEndian(bytes + 4))
        return kDamaged;

    size_t p = 0;
    while (p < content.size())
    {
        // Keys hold no "=", so the first one ends the key; the value runs to the next tab and may
        // hold "=". Text after the last tab is dropped.
        const size_t equals = content.find('=', p);
        if (equals == std::string::npos)
            break;
        const size_t tab = content.find('\t', equals + 1);
        if (tab == std::string::npos)
            break;
        // Saved files list their keys in order, so each new key goes at the end of the map.
        pairs->emplace_hint(
            pairs->end(), TString(content.data() + p, static_cast<int>(equals - p)),
            TString(content.data() + equals + 1, static_cast<int>(tab - equals - 1)));
        p = tab + 1;
    }
    return kLoaded;
}

TString kxCDataFile::GetString(TString key) const
{
    const auto found = mPairs.find(key);
    return found == mPairs.end() ? TString() : found->second;
}

void kxCDataFile::SetString(TString key, TString value)
{
    // Such a pair is refused and the set is left unchanged, since these bytes would break the
    // separators or end the text early.
    if (HoldsByte(key, "=\t") || HoldsByte(value, "\t"))
    {
        DebugLog(TString::Format("Refused to store a value under \"%s\": keys may not hold "
                                 "\"=\", tabs or NUL bytes, values no tabs or NUL bytes",
                                 key.CStr()));
        return;
    }
    const auto found = mPairs.find(key);
    // A new key or a different value marks the set dirty; storing the same value again does not.
    if (found == mPairs.end())
        mPairs.emplace(key, value);
    else if (found->second.Compare(value, 0) != 0)
        found->second = value;
    else
        return;
    mDirty = true;
}

int kxCDataFile::GetInt(TString key) const
{
    // A missing key reads as empty text and gives 0, as does a value that does not begin with a
    // number.
    std::istringstream in(GetString(key).CStr());
    int value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

void kxCDataFile::SetInt(TString key, int value)
{
    SetString(key, TString::Format("%d", value));
}

void kxCDataFile::SetAllContaining(TString text, TString value)
{
    if (HoldsByte(value, "\t"))
    {
        DebugLog(TString::Format("Refused to store a value under keys containing \"%s\": values "
                                 "may not hold tabs or NUL bytes",
                                 text.CStr()));
        return;
    }
    for (auto& [key, old] : mPairs)
    {
        // Only keys already present change, and nothing is added; only values that differ mark the
        // set dirty.
        if (key.Find(text, 0) >= 0 && old.Compare(value, 0) != 0)
        {
            old = value;
            mDirty = true;
        }
    }
}

void kxCDataFile::EraseAllContaining(TString text)
{
    for (auto it = mPairs.begin(); it != mPairs.end();)
    {
        if (it->first.Find(text, 0) >= 0)
        {
            it = mPairs.erase(it);
            // Without this a progress reset would only reach the disk with a later change.
            mDirty = true;
        }
        else
            ++it;
    }
}

int kxCDataFile::GetTextSize() const
{
    size_t size = 0;
    for (const auto& [key, value] : mPairs)
        size += static_cast<size_t>(key.ByteLength() + value.ByteLength()) + 2;
    return static_cast<int>(size);
}

void kxCDataFile::Serialise(char* out) const
{
    // Writes exactly GetTextSize bytes in key order, with no terminator; the caller provides the
    // room.
    for (const auto& [key, value] : mPairs)
    {
        std::memcpy(out, key.CStr(), static_cast<size_t>(key.ByteLength()));
        out += key.ByteLength();
        *out++ = '=';
        std::memcpy(out, value.CStr(), static_cast<size_t>(value.ByteLength()));
        out += value.ByteLength();
        *out++ = '\t';
    }
}

} // namespace TS50
