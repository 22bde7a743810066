#pragma once

// Attribute name -> text value, filled from layout blocks and from "key = value" files
// ("appSettings.txt", level settings).
//
// The file format: pairs "key = value" ended by a line feed or a comma. Spaces and tabs are
// dropped from keys, spaces, tabs and double quotes from values, wherever they stand; a line
// without "=" is skipped; a carriage return is an ordinary byte. The first occurrence of a key
// wins, also over keys the set held before loading. A text that ends without a line feed keeps
// its last pair.

#include "core/platform/TString.h"

#include <cstddef>
#include <map>
#include <string>

namespace TS50
{

class kxCAttributeSet
{
public:
    static kxCAttributeSet* Create() { return new kxCAttributeSet(); }

    TString GetString(TString key) const { return GetString(key, TString()); }
    TString GetString(TString key, TString defaultValue) const;
    // The value read as a decimal number like a standard string stream does (white space, an
    // optional sign, digits up to the first other byte); the default when the key is absent or
    // its value does not begin with a number.
    int GetInt(TString key, int defaultValue) const;
    void Set(TString key, TString value);
    // Every pair of other, whose values win.
    void Merge(const kxCAttributeSet& other);
    bool Has(TString key) const { return mPairs.count(key.CStr()) != 0; }
    int GetCount() const { return static_cast<int>(mPairs.size()); }
    // Every pair, by key (for tools that check what a layout or settings file says).
    const std::map<std::string, std::string>& GetPairs() const { return mPairs; }

    // Reads the asset file into the set; a file that cannot be opened changes nothing.
    static void LoadFromFile(TString path, kxCAttributeSet* set);
    // Parses "key = value" text of the given size into the set.
    static void LoadFromText(const char* text, size_t size, kxCAttributeSet* set);

private:
    std::map<std::string, std::string> mPairs;
};

} // namespace TS50
