/*
 * Keeps a field's own text and cursor, and turns them into escaped markup for the TText base to
 * lay out. Typed characters arrive in OnChar and editing keys in OnKeyDown. Both ask CanEdit
 * before changing anything, then call UpdateDisplay, and most changes post kTextEditChanged. The
 * blink timer that JoinGroup starts calls OnTimer, which redraws the text on each tick. JoinGroup
 * also links the text fields of one modal dialog into a shared list that Tab cycles through. It is
 * called from OnAttach, Init, Draw and OnKeyDown because it does nothing until a modal parent
 * exists.
 */
#include "core/ui/TTextEdit.h"

#include "core/platform/TClock.h"
#include "core/platform/TPlatform.h"
#include "core/platform/TPlatformEvent.h"
#include "core/render/text/TTextGraphic.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TMessage.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TWindowManager.h"

#include <algorithm>

namespace TS50
{

namespace
{

// The blink: hidden for the first half of each 800 ms, shown for the second.
constexpr uint32_t kBlinkPeriod = 800;
// With Now() at 1250 ms, 1250 % 800 = 450, which is above 400, so the cursor shows. At 1600 ms the
// remainder is 0, so it is hidden.
constexpr uint32_t kBlinkHidden = 400;
// Four ticks fall in each 800 ms period, so a phase change is noticed within 200 ms.
constexpr int kBlinkTimerMs = 200;

constexpr int kCharBackspace = 8;
constexpr int kCharTab = 9;
constexpr int kCharEnter = 13;
constexpr int kCharEscape = 27;

// Modifier bits that keep a key from arriving as a typed character.
constexpr int kModCtrl = 2;
// These are Ctrl, Alt and the extended-key bit. Shift (bit 1) alone still counts as typing.
constexpr int kModNotTyping = 2 | 4 | 8;

// Finds the first other text field of a dialog's tree that has a tab group.
class TextSpider : public TWindowSpider
{
public:
    explicit TextSpider(const TTextEdit* self) : mSelf(self) {}

    // Once a match is found, the walk ends at every level above, because each level returns its
    // child's Visit result. Each level is searched oldest first.
    bool Visit(TWindow* child) override
    {
        if (child != mSelf && child->IsKindOf(TTextEdit::ClassId()))
        {
            auto* field = static_cast<TTextEdit*>(child);
            if (field->GetGroup())
            {
                found = field;
                return false;
            }
        }
        return child->Visit(*this, true);
    }

    TTextEdit* found = nullptr;

private:
    const TTextEdit* mSelf;
};

// Engine key codes are compared by their low byte, signed.
int KeyByte(int key)
{
    // Because of sign extension, 0xFF compares as -1. Codes with the same low byte count as the
    // same key, and bytes 0x80..0xFF fall below 'Z' in OnKeyDown's range test.
    return int(static_cast<int8_t>(key & 0xFF));
}

bool Contains(const TString& set, int ch)
{
    // An empty set matches nothing.
    return set.IsNotEmpty() && set.FindChar(ch, 0) >= 0;
}

} // namespace

TString RepeatChar(int count, char c)
{
    // A count of zero or less gives an empty string.
    TString out;
    for (int i = 0; i < count; ++i)
        out += int(c);
    return out;
}

TString EscapeMarkup(const TString& text)
{
    // Text with neither character comes back unchanged. Otherwise "a<b\c" becomes "a\<b\\c".
    if (text.FindFirstOf("<\\") < 0)
        return text;
    TString out;
    for (int i = 0; i < text.Length(); ++i)
    {
        const int c = text.CharAt(i);
        if (c == '<' || c == '\\')
            out += int('\\');
        out += c;
    }
    return out;
}

TWindow* TTextEdit::Create()
{
    return new TTextEdit();
}

TClassId TTextEdit::ClassId()
{
    return reinterpret_cast<TClassId>(&TTextEdit::Create);
}

TTextEdit::TTextEdit() : TText(false), mBlinkClock(TClock::Create())
{
    AddClassFlags(kWindowEditable);
    mBlinkClock->Reset(0);
    mBlinkClock->Resume();
}

TTextEdit::~TTextEdit()
{
    LeaveGroup();
}

bool TTextEdit::OnAttach()
{
    JoinGroup();
    return true;
}

void TTextEdit::Init(TWindowStyle& style)
{
    JoinGroup();
    const bool password = style.GetBool("password", false);
    const int length = style.GetInt("length", 10);
    const TString ignore = style.GetString("ignore", TString());
    SetUtf8(style.GetBool("utf8", true));
    // A field's label is its starting text, never a string-table key.
    TWindowManager* manager = TWindowManager::Instance();
    // The previous setting is kept and put back after the base Init, so table lookup is off only
    // while the base reads the description.
    const bool useTable = manager && manager->SetUseStringTable(false);
    if (password)
        SetPassword(true);
    TText::Init(style);
    if (manager)
        manager->SetUseStringTable(useTable);
    mMaxLength = length;
    SetIgnore(ignore);
}

void TTextEdit::Draw()
{
    // Joining is retried here because the field may gain its modal parent only after OnAttach and
    // Init.
    JoinGroup();
    TText::Draw();
}

bool TTextEdit::OnTimer()
{
    UpdateDisplay();
    return true;
}

void TTextEdit::OnSetFocus(TWindow* previous)
{
    (void)previous;
    mFocused = true;
}

void TTextEdit::OnKillFocus(TWindow* next)
{
    (void)next;
    mFocused = false;
}

void TTextEdit::SetText(TString text)
{
    mText = std::move(text);
    mCursor = mText.Length();
    UpdateDisplay();
}

TString TTextEdit::GetText() const
{
    return mText;
}

void TTextEdit::SetPassword(bool password)
{
    mPassword = password;
    UpdateDisplay();
}

bool TTextEdit::CanEdit(int action, int ch)
{
    switch (action)
    {
    case kEditInsert:
    {
        // Without a graphic nothing is shown, so only the length limits typing.
        const TTextGraphic* graphic = GetGraphic();
        // A refused insert is reported through kEditRefused so that a derived filter can react. In
        // the base class, that call returns false.
        if (mText.Length() < mMaxLength && (!graphic || FontHasGlyph(*graphic, ch, true)))
            return true;
        CanEdit(kEditRefused, ch);
        return false;
    }
    case kEditMove:
    case kEditPaste:
        return true;
    default:
        return false;
    }
}

void TTextEdit::UpdateDisplay()
{
    // The mask has one '*' per character, so mCursor indexes the shown string the same way in both
    // modes.
    const TString shown = mPassword ? RepeatChar(mText.Length(), '*') : mText;
    TWindowManager* manager = TWindowManager::Instance();
    if (manager && manager->GetFocus() == this)
    {
        // Only the focused field blinks. MarkDirty is called only when the phase flips, not on
        // every tick.
        const bool phase = mBlinkClock->Now() % kBlinkPeriod > kBlinkHidden;
        if (phase != mCursorShown)
        {
            mCursorShown = phase;
            manager->MarkDirty();
        }
        if (mCursorShown)
        {
            const TString before = EscapeMarkup(shown.Substring(0, mCursor));
            const TString after = EscapeMarkup(shown.Substring(mCursor));
            // Each side is escaped separately, so the "<cursor>" tag is the only markup the parser
            // acts on. A field that is not editable is still split at the cursor but gets no
            // marker.
            TText::SetText(before + (mEditable ? "<cursor>" : "") + after);
            return;
        }
    }
    TText::SetText(EscapeMarkup(shown));
}

void TTextEdit::JoinGroup()
{
    TModalWindow* modal = GetModalParent();
    // Once a group is set, or while there is no modal parent, this returns at once, so it can be
    // called any number of times.
    if (mGroup || !modal)
        return;
    SetTimer(kBlinkTimerMs, 1);
    TextSpider spider(this);
    modal->Visit(spider, true);
    if (spider.found)
    {
        mGroup = spider.found->GetGroup();
        // The find keeps the list free of duplicates when this field is already in the found
        // field's group.
        if (std::find(mGroup->begin(), mGroup->end(), this) == mGroup->end())
            mGroup->push_back(this);
        return;
    }
    // The first field of a dialog starts a group holding only itself.
    mGroup = std::make_shared<TTextEditGroup>(TTextEditGroup{this});
}

void TTextEdit::LeaveGroup()
{
    // Only this entry leaves the shared list; the other fields keep it.
    if (mGroup)
        mGroup->remove(this);
    mGroup.reset();
    DetachTimer();
}

void TTextEdit::PostChanged()
{
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->PostMessage(new TMessage(kTextEditChanged, GetName(), nullptr));
}

void TTextEdit::InsertAt(int index, int ch)
{
    mText.Insert(index, TString(ch));
}

void TTextEdit::RemoveAt(int index)
{
    mText.Erase(index, 1);
}

bool TTextEdit::OnChar(TString ch)
{
    if (!mEditable || ch.IsEmpty())
        return false;
    const int c = ch.CharAt(0);
    switch (c)
    {
    case kCharEscape:
        return false;
    case kCharEnter:
    {
        // The base CanEdit answers false for Enter. Enter therefore posts a change only in a field
        // whose override accepts it.
        const bool accepted = CanEdit(kEditEnter, c);
        if (accepted)
            PostChanged();
        return accepted;
    }
    case kCharTab:
    {
        if (CanEdit(kEditTab, c))
        {
            PostChanged();
            return true;
        }
        // With no group, or with this field missing from it, Tab is left unhandled.
        if (!mGroup || mGroup->empty())
            return false;
        auto at = std::find(mGroup->begin(), mGroup->end(), this);
        if (at == mGroup->end())
            return false;
        // The walk starts after this field and wraps round, stopping at the first field that is
        // showing. After size steps it lands back on this field, so the focus stays here when no
        // other field shows. Example: group [A, B, C], Tab in B, C hidden: C is skipped and A gets
        // the focus.
        for (size_t step = 0; step < mGroup->size(); ++step)
        {
            if (++at == mGroup->end())
                at = mGroup->begin();
            if ((*at)->IsShowing())
                break;
        }
        if (TWindowManager* manager = TWindowManager::Instance())
            manager->SetFocus(*at);
        return false;
    }
    case kCharBackspace:
        if (mCursor == 0)
        {
            CanEdit(kEditRefused, c);
            return false;
        }
        if (!CanEdit(kEditMove, c))
            return false;
        // The pre-decrement removes the character left of the cursor: "abc" with the cursor at 2
        // becomes "ac" with the cursor at 1.
        RemoveAt(--mCursor);
        UpdateDisplay();
        PostChanged();
        return true;
    default:
        break;
    }
    // Characters above 127 are refused unless the field takes UTF-8 or is a password field.
    if (c > 127 && !mUtf8 && !mPassword)
        return false;
    // Other control characters and ignored characters are not inserted, but a change is still
    // posted and true returned.
    if (c > 31 && !Contains(mIgnore, c))
    {
        if (!CanEdit(kEditInsert, c))
            return false;
        InsertAt(mCursor++, c);
        UpdateDisplay();
    }
    PostChanged();
    return true;
}

bool TTextEdit::OnKeyDown(int key, int modifiers)
{
    JoinGroup();
    const int k = KeyByte(key);
    if (k == KeyByte(kKeyLeft) || k == KeyByte(kKeyRight))
    {
        const bool left = k == KeyByte(kKeyLeft);
        // At either end the move is refused, yet the key still counts as handled.
        if (left ? mCursor == 0 : mCursor >= mText.Length())
        {
            CanEdit(kEditRefused, 0);
            return true;
        }
        if (CanEdit(kEditMove, 0))
        {
            mCursor += left ? -1 : 1;
            UpdateDisplay();
            return true;
        }
    }
    else if (k == KeyByte(kKeyDelete))
    {
        if (mCursor >= mText.Length())
        {
            CanEdit(kEditRefused, 0);
            return true;
        }
        // Delete removes the character right of the cursor; the cursor does not move.
        RemoveAt(mCursor);
        UpdateDisplay();
        return true;
    }
    else if (k > 'Z')
        return false;
    else if (((k == 'V' && (modifiers & kModCtrl)) || k == KeyByte(kKeyPaste)) && Paste())
        return true;
    // Any other key counts as handled only when none of Ctrl, Alt or the extended bit is held.
    return (modifiers & kModNotTyping) == 0;
}

bool TTextEdit::Paste()
{
    if (!CanEdit(kEditPaste, 0))
        return false;
    TPlatform* platform = TPlatform::Instance();
    const TString clip = platform ? platform->GetClipboardText() : TString();
    // A clipboard holding non-ASCII text is refused unless the field takes UTF-8.
    if (clip.IsEmpty() || !(clip.IsAscii() || mUtf8))
        return false;
    TString result;
    // The clip is cut to the limit before filtering, so the result can be shorter than the limit.
    // With limit 10 and two ignored characters among the first 10, the result has 8. A negative
    // limit counts as 0, which leaves the field empty.
    const int count = std::min(clip.Length(), std::max(mMaxLength, 0));
    for (int i = 0; i < count; ++i)
    {
        const int c = clip.CharAt(i);
        if (c >= 32 && !Contains(mIgnore, c))
            result += c;
    }
    // The paste replaces the whole text.
    SetText(TString());
    if (result.IsNotEmpty())
    {
        CanEdit(kEditInsert, ' ');
        // SetText puts the cursor after the pasted text.
        SetText(result);
    }
    return true;
}

} // namespace TS50
