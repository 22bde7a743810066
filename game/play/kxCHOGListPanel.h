#pragma once

// The HUD's find list: one entry per display name with how many of it remain, shown in the
// layout's rows "item1", "item2", ... (entry k in row k; entries beyond the rows are counted
// but not shown). Found names are struck off. When a scene asks for exactly one kind of item
// the list reads as one sentence in "singleItem" instead, and stays a sentence until the list
// is cleared for the next scene or is refreshed with several entries (a scene's inventory
// items are listed after its find items).

#include "game/entities/kxIFindList.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCGUI;
class kxCTextBox;
class kxISprite;

class kxCHOGListPanel : public kxIFindList
{
public:
    static constexpr const char* kRowFormat = "item%d";
    static constexpr const char* kSentenceRowName = "singleItem";
    static constexpr const char* kStrikeImage = "gui/graphics/misc/strikethrough.png";

    struct ListEntry
    {
        int remaining = 0;
        TString name;
        // Made when the entry is bound to a row; in the scene while the entry is struck off.
        std::shared_ptr<kxISprite> strike;
        kxCTextBox* row = nullptr;
    };

    // Rows are looked up in the owner's HUD window; without an owner the list only counts.
    explicit kxCHOGListPanel(kxCGUI* owner = nullptr) : mOwner(owner) {}
    kxCHOGListPanel(const kxCHOGListPanel&) = delete;
    kxCHOGListPanel& operator=(const kxCHOGListPanel&) = delete;

    void AddItem(TString name) override;
    // A name that is not listed, or that has none left to find, is ignored.
    void MarkFound(TString name) override;
    // The rows keep what they show until the next Refresh, AddItem or MarkFound.
    void Clear() override
    {
        mEntries.clear();
        mSentenceMode = false;
    }
    // Rows for several entries, the sentence for exactly one, blanks for none.
    void Refresh() override;
    int GetEntryCount() const override { return static_cast<int>(mEntries.size()); }
    TVec2i GetItemPosition(const TString& name) const override;

    // Keeps the level name without its folder and extension: the base of the labels of the
    // list's sentence ("levels/attic.txt" gives "attic").
    void SetLevelName(const TString& levelName);
    const TString& GetLevelBaseName() const { return mLevelBaseName; }
    bool IsSentenceMode() const { return mSentenceMode; }
    const std::vector<std::unique_ptr<ListEntry>>& GetEntries() const { return mEntries; }
    // The entry of that name, or null.
    ListEntry* Find(const TString& name) const;

private:
    void ShowSentence(ListEntry& entry);
    // The entry's row: its name and count, or struck off once none remain.
    void ShowRow(ListEntry& entry);

    kxCGUI* mOwner;
    std::vector<std::unique_ptr<ListEntry>> mEntries;
    TString mLevelBaseName;
    bool mSentenceMode = false;
};

} // namespace TS50
