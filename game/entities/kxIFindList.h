#pragma once

// The HUD's find list as the entities see it: items are put on it by display name and struck
// off as they are found. The list itself belongs to the play layer.

#include "core/platform/TString.h"

namespace TS50
{

class kxIFindList
{
public:
    virtual ~kxIFindList() = default;
    // A new row for an item not listed yet, else one more of it.
    virtual void AddItem(TString item) = 0;
    // One fewer of the item to find.
    virtual void MarkFound(TString item) = 0;
};

} // namespace TS50
