#include "game/play/kxCHOGListPanel.h"

namespace TS50
{

kxCHOGListPanel::SEntry* kxCHOGListPanel::Find(const TString& item)
{
    for (SEntry& entry : mEntries)
        if (entry.item == item)
            return &entry;
    return nullptr;
}

void kxCHOGListPanel::AddItem(TString item)
{
    if (SEntry* entry = Find(item))
        ++entry->count;
    else
        mEntries.push_back({item, 1, 0});
}

void kxCHOGListPanel::MarkFound(TString item)
{
    SEntry* entry = Find(item);
    if (entry && entry->found < entry->count)
        ++entry->found;
}

void kxCHOGListPanel::SetLevelName(const TString& levelName)
{
    TString base = levelName;
    // Without a dot the erase starts at -1, which counts from the end: the last character goes.
    // The string table's labels are made to match that.
    base.Erase(base.FindChar('.', TSearchFlags(kSearchBackward)), -1);
    const int slash = base.FindChar('/', TSearchFlags(kSearchBackward));
    if (slash >= 0)
        base.Erase(0, slash + 1);
    mLevelBaseName = base;
}

} // namespace TS50
