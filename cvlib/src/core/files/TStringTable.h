#pragma once

// The localised string table: label -> text, read from spreadsheet XML files (optionally
// packed as "ZXML") by a fast scan without an XML parser.
//
// Escapes in a text, expanded at lookup: "%%" gives "%", "%N%" gives argument N (1-based),
// "%label%" gives the stored text of another label. An argument may itself be "%%" or
// "%label%".

#include "core/platform/TString.h"

#include <string>

namespace TS50
{

class TStringTable
{
public:
    // Empties the table, then adds the file.
    bool Load(TString fileName);
    // Adds the rows of one file; false only when it cannot be opened.
    bool AddFile(TString fileName);

    // The expanded text, or "#####" (with a log line unless quiet) when the label or anything
    // it refers to is missing.
    TString Lookup(TString label, int argc, const TString* argv);
    TString GetString(TString label, TString a1 = TString(), TString a2 = TString(),
                      TString a3 = TString(), TString a4 = TString(), TString a5 = TString());

    // The entries whose labels begin with "FLASH_"; when there are none, those whose labels
    // read as "flash%2d_%2d".
    void GetFlashStrings(TStringMap& out) const;

    // While quiet, a missing label is not logged.
    void SetQuiet(bool quiet) { mQuiet = quiet; }
    bool IsQuiet() const { return mQuiet; }

    const TStringMap& GetEntries() const { return mEntries; }

private:
    bool Expand(const TString& label, const TString& text, int argc, const TString* argv,
                std::string* out) const;
    bool AppendArgument(const TString& argument, std::string* out) const;

    TStringMap mEntries;
    bool mQuiet = false;
};

} // namespace TS50
