#pragma once

// The HUD's find list. For now the least form: it keeps its rows (item, how many to find, how
// many found) without drawing them.

#include "game/entities/kxIFindList.h"

#include <vector>

namespace TS50
{

class kxCHOGListPanel : public kxIFindList
{
public:
    struct SEntry
    {
        TString item;
        int count = 0;
        int found = 0;
    };

    void AddItem(TString item) override;
    void MarkFound(TString item) override;
    void Clear() override { mEntries.clear(); }
    int GetEntryCount() const override { return static_cast<int>(mEntries.size()); }
    const std::vector<SEntry>& GetEntries() const { return mEntries; }
    // Keeps the level name without its folder and extension: the base of the labels of the
    // list's sentence ("levels/attic.txt" gives "attic").
    void SetLevelName(const TString& levelName);
    const TString& GetLevelBaseName() const { return mLevelBaseName; }

private:
    SEntry* Find(const TString& item);

    std::vector<SEntry> mEntries;
    TString mLevelBaseName;
};

} // namespace TS50
