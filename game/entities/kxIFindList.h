#pragma once

// The HUD's find list as the entities see it: items are put on it by display name and struck
// off as they are found. The list itself belongs to the play layer.

#include "core/platform/TString.h"
#include "game/framework/TVec2i.h"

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
    // Removes every row.
    virtual void Clear() {}
    // Redraws the rows.
    virtual void Refresh() {}
    virtual int GetEntryCount() const { return 0; }
    // Where the row listing the item is drawn; (0, 0) when no row lists it.
    virtual TVec2i GetItemPosition(const TString& /*item*/) const { return {0, 0}; }
};

} // namespace TS50
