/*
 * Keeps the find list as one counted entry per name and draws it onto text boxes looked up in the
 * owner's window. AddItem counts up an existing entry, or makes a new one bound to the next "item"
 * row with its own strike sprite. MarkFound counts down and redraws through ShowRow, or through
 * ShowSentence while the list reads as a sentence. Refresh picks the form from the number of
 * entries and rebinds each entry's row pointer, which ShowSentence also moves to the sentence box.
 * mSentenceMode is set by ShowSentence and cleared by Refresh and Clear.
 */
#include "game/play/kxCHOGListPanel.h"

#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIWindowElement.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/kxCGUI.h"

#include <algorithm>

namespace TS50
{

namespace
{

// A struck-off row turns this pale green.
constexpr float kFoundRed = 0.7f;
constexpr float kFoundGreen = 0.9f;
constexpr float kFoundBlue = 0.7f;
// A strike over a text sprite sits this much nearer the viewer on a stereo screen.
constexpr float kStrikeDepthLift = 0.15f;

// Both helpers do nothing when the box, its text sprite or the colour is missing, so callers can
// pass rows that the layout lacks.
void SetRowText(kxCTextBox* row, const TString& text)
{
    if (row)
        row->SetText(text);
}

void SetRowColour(kxCTextBox* row, const std::shared_ptr<kxIColour>& colour)
{
    if (row && row->GetTextSprite() && colour)
        row->GetTextSprite()->SetColour(colour);
}

// "name", or "name(n)" while more than one remains.
TString RowText(const kxCHOGListPanel::ListEntry& entry)
{
    // A count of 3 gives "key(3)"; a count of 1 or 0 gives the bare name, which is also what a
    // struck-off row shows.
    if (entry.remaining > 1)
        return entry.name + TString::Format("(%d)", entry.remaining);
    return entry.name;
}

} // namespace

kxCHOGListPanel::ListEntry* kxCHOGListPanel::Find(const TString& name) const
{
    // Names are unique here, since AddItem counts up an existing entry rather than adding a second
    // one.
    for (const auto& entry : mEntries)
        if (entry->name == name)
            return entry.get();
    return nullptr;
}

void kxCHOGListPanel::AddItem(TString name)
{
    const std::shared_ptr<kxIColour> white = mOwner ? mOwner->GetWhite() : nullptr;
    if (ListEntry* entry = Find(name))
    {
        ++entry->remaining;
        if (!entry->row)
            return;
        // At exactly 1 the row already shows the bare name, either from when it was made or from
        // being struck off.
        if (entry->remaining > 1)
            entry->row->SetText(RowText(*entry));
        // An item that comes back is no longer struck off.
        SetRowColour(entry->row, white);
        if (entry->strike && entry->strike->IsInScene())
            entry->strike->RemoveFromScene();
        return;
    }

    auto entry = std::make_unique<ListEntry>();
    entry->remaining = 1;
    entry->name = name;
    kxCWindow* hudWindow = mOwner ? mOwner->GetWindow() : nullptr;
    // Rows are numbered by the order entries are added: with two entries listed, the third looks
    // up "item3". A layout with fewer rows leaves the entry's row null.
    const TString rowName = TString::Format(kRowFormat, GetEntryCount() + 1);
    entry->row = hudWindow ? dynamic_cast<kxCTextBox*>(hudWindow->FindByName(rowName)) : nullptr;
    if (kxCTextBox* row = entry->row)
    {
        row->SetText(name);
        SetElementVisible(row, true);
        SetRowColour(row, white);
        // The strike is made and placed now but stays out of the scene until ShowRow strikes the
        // entry off.
        entry->strike = kxCPlatformCV::CreateSprite();
        if (entry->strike)
        {
            entry->strike->Load(kStrikeImage, row->GetLayer());
            entry->strike->SetPosition(row->GetPosition());
            const auto& text = row->GetTextSprite();
            if (text && text->IsTopScreen())
            {
                entry->strike->SetTopScreen();
                // The strike sits the lift nearer than the text, never below 0: a text depth of
                // 0.4 gives 0.25, and 0.1 gives 0.
                entry->strike->SetStereoDepth(
                    std::max(0.0f, text->GetStereoDepth() - kStrikeDepthLift));
            }
        }
    }
    mEntries.push_back(std::move(entry));
}

void kxCHOGListPanel::MarkFound(TString name)
{
    ListEntry* entry = Find(name);
    // A name found more often than it was listed would count below nothing and show "(-1)".
    if (!entry || entry->remaining == 0)
        return;
    --entry->remaining;
    // The sentence reads the first entry's count; sentence mode is entered only through
    // ShowSentence.
    if (mSentenceMode)
    {
        ShowSentence(*mEntries.front());
        return;
    }
    ShowRow(*entry);
}

void kxCHOGListPanel::ShowRow(ListEntry& entry)
{
    kxCTextBox* row = entry.row;
    if (!row)
        return;
    if (entry.remaining != 0)
    {
        row->SetText(RowText(entry));
        SetRowColour(row, mOwner ? mOwner->GetWhite() : nullptr);
        if (entry.strike && entry.strike->IsInScene())
            entry.strike->RemoveFromScene();
        return;
    }
    row->SetText(entry.name);
    SetRowColour(row, kxCPlatformCV::CreateColour(kFoundRed, kFoundGreen, kFoundBlue, 1.0f));
    if (!entry.strike)
        return;
    // Refresh may have rebound the row since the strike was placed, so the strike is moved to the
    // current row each time.
    entry.strike->SetPosition(row->GetPosition());
    if (!entry.strike->IsInScene())
        entry.strike->AddToScene();
    const auto& text = row->GetTextSprite();
    // The width is half the font size per character, with at least 3 characters: "lamp" at font
    // size 20 gives 40, and a 2-letter name gives 30.
    const int characters = text ? text->GetText().Length() : 0;
    entry.strike->SetWidth(std::max(3, characters) * (row->GetFontSize() / 2));
}

void kxCHOGListPanel::Refresh()
{
    kxCWindow* hudWindow = mOwner ? mOwner->GetWindow() : nullptr;
    auto* sentence =
        hudWindow ? dynamic_cast<kxCTextBox*>(hudWindow->FindByName(kSentenceRowName)) : nullptr;
    auto findRow = [hudWindow](int n)
    {
        return hudWindow ? dynamic_cast<kxCTextBox*>(
                               hudWindow->FindByName(TString::Format(kRowFormat, n)))
                         : nullptr;
    };
    auto blankRows = [&findRow]
    {
        // Rows are blanked from "item1" up to the first number the layout lacks, so a gap in the
        // numbering stops the walk.
        for (int n = 1;; ++n)
        {
            kxCTextBox* row = findRow(n);
            if (!row)
                return;
            row->SetText("");
        }
    };
    if (mEntries.empty())
    {
        mSentenceMode = false;
        blankRows();
        SetRowText(sentence, "");
    }
    else if (mEntries.size() > 1)
    {
        // The list may have read as a sentence while it was being filled: every entry goes
        // back to its own row, in order, found ones struck off.
        mSentenceMode = false;
        SetRowText(sentence, "");
        for (size_t i = 0; i < mEntries.size(); ++i)
        {
            // Entry i is rebound to row i+1, which also takes an entry back from the sentence box.
            mEntries[i]->row = findRow(static_cast<int>(i) + 1);
            ShowRow(*mEntries[i]);
        }
    }
    else
    {
        // ShowSentence then clears the entry's old box, removes its strike and writes into
        // "singleItem".
        blankRows();
        ShowSentence(*mEntries.front());
    }
}

void kxCHOGListPanel::ShowSentence(ListEntry& entry)
{
    // For base "attic" with 2 remaining, it joins the "find" label, " 2", and then the
    // "atticPlural" and "inTheScene" labels, separated by spaces.
    TString text = GetLabelText("find") + TString::Format(" %d", entry.remaining);
    mSentenceMode = true;
    const TString label = mLevelBaseName + (entry.remaining == 1 ? "Single" : "Plural");
    text = text + " " + GetLabelText(label) + " " + GetLabelText("inTheScene");
    SetRowText(entry.row, "");
    if (entry.strike && entry.strike->IsInScene())
        entry.strike->RemoveFromScene();
    // The sentence box is looked up through the window manager, not through the owner's window as
    // the rows are.
    entry.row = gWindowManager
                    ? dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(kSentenceRowName))
                    : nullptr;
    SetRowText(entry.row, text);
}

TVec2i kxCHOGListPanel::GetItemPosition(const TString& name) const
{
    const ListEntry* entry = Find(name);
    return entry && entry->row ? entry->row->GetPosition() : TVec2i(0, 0);
}

void kxCHOGListPanel::SetLevelName(const TString& levelName)
{
    TString base = levelName;
    // Without a dot the erase starts at -1, which counts from the end: the last character goes.
    // The string table's labels are made to match that.
    base.Erase(base.FindChar('.', TSearchFlags(kSearchBackward)), -1);
    // Without a slash the whole name is kept: "attic.txt" gives "attic".
    const int slash = base.FindChar('/', TSearchFlags(kSearchBackward));
    if (slash >= 0)
        base.Erase(0, slash + 1);
    mLevelBaseName = base;
}

} // namespace TS50
