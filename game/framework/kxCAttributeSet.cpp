/*
 * Stores attribute pairs in a sorted map and reads them as text or numbers. LoadFromFile reads an
 * asset file whole and hands its bytes to LoadFromText, which parses the pair format.
 */
#include "game/framework/kxCAttributeSet.h"

#include "game/framework/kxIFile.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include "core/files/TFile.h"

#include <sstream>
#include <vector>

namespace TS50
{

TString kxCAttributeSet::GetString(TString key, TString defaultValue) const
{
    const auto found = mPairs.find(key.CStr());
    return found == mPairs.end() ? defaultValue : TString(found->second.c_str());
}

int kxCAttributeSet::GetInt(TString key, int defaultValue) const
{
    const auto found = mPairs.find(key.CStr());
    if (found == mPairs.end())
        return defaultValue;
    std::istringstream in(found->second);
    int value = 0;
    if (!(in >> value))
        return defaultValue;
    return value;
}

void kxCAttributeSet::Set(TString key, TString value)
{
    // Set and Merge overwrite an existing value, unlike loading, which keeps the first.
    mPairs[key.CStr()] = value.CStr();
}

void kxCAttributeSet::Merge(const kxCAttributeSet& other)
{
    for (const auto& [key, value] : other.mPairs)
        mPairs[key] = value;
}

void kxCAttributeSet::LoadFromFile(TString path, kxCAttributeSet* set)
{
    if (!set)
        return;
    std::shared_ptr<kxIFile> file = kxCPlatformCV::CreateFile();
    if (!file->Open(path, "rb"))
        return;
    const int size = file->GetSize();
    // An empty file, or one larger than kMaxWholeFileBytes, is not read.
    if (size <= 0 || size > kMaxWholeFileBytes)
        return;
    std::vector<char> buffer(static_cast<size_t>(size));
    const int got = file->Read(buffer.data(), size);
    // A short read parses only the bytes it got; a negative count parses nothing.
    LoadFromText(buffer.data(), static_cast<size_t>(got > 0 ? got : 0), set);
}

void kxCAttributeSet::LoadFromText(const char* text, size_t size, kxCAttributeSet* set)
{
    size_t p = 0;
    while (p < size)
    {
        std::string key;
        bool hasEquals = false;
        // The key runs to the first "=" or line feed, with blanks inside it dropped, so "max
        // lives" becomes "maxlives".
        for (; p < size; ++p)
        {
            const char c = text[p];
            if (c == '=' || c == '\n')
            {
                hasEquals = c == '=';
                break;
            }
            if (c != ' ' && c != '\t')
                key += c;
        }
        if (!hasEquals)
        {
            // A line without "=" (or the end of the text inside a key) defines nothing.
            ++p;
            continue;
        }
        std::string value;
        // The value starts after the "=" and ends at a line feed or comma, so a value cannot hold
        // a comma: "a = 1, b = 2" gives two pairs.
        for (++p; p < size && text[p] != '\n' && text[p] != ','; ++p)
        {
            const char c = text[p];
            if (c != ' ' && c != '\t' && c != '"')
                value += c;
        }
        // emplace leaves a key already present untouched.
        set->mPairs.emplace(std::move(key), std::move(value));
        ++p;
    }
}

} // namespace TS50
