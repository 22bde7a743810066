#pragma once

// The game's view of the localised string table.

#include "core/platform/TString.h"

namespace TS50
{

class kxIStringTable
{
public:
    virtual TString GetString(const TString&) { return "Interface!"; }
    // This platform cannot switch languages, and names no language for localised images.
    virtual bool SetLanguage(const TString&) { return false; }
    virtual bool GetLanguage(TString&) { return false; }
    virtual ~kxIStringTable() = default;
};

} // namespace TS50
