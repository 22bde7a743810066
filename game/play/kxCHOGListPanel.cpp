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

} // namespace TS50
