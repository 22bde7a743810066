#pragma once

// A font as the game names it: a vector-font file and a size.

#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

class kxIFont
{
public:
    virtual void SetName(TString) {}
    virtual void SetSize(uint16_t) {}
    virtual TString GetName() const { return "Not implemented!"; }
    virtual uint16_t GetSize() const { return 0; }
    virtual int ReservedA() { return 0; }
    virtual ~kxIFont() = default;
};

} // namespace TS50
