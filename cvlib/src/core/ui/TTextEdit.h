#pragma once

// A one-line text field built on TText: it keeps its own text and cursor, shows a blinking
// cursor marker, masks passwords, filters typed and pasted characters, and moves the focus
// with Tab through the text fields of its dialog (its tab group). Every change posts
// kTextEditChanged named after the field.
//
// The text is shown through the markup parser with its tag characters escaped, so what the
// player types is always shown as typed and never read as markup.
// Description keys: "password", "length" (10), "ignore", "utf8" (true), and the text keys.

#include "core/ui/TText.h"

#include <list>
#include <memory>

namespace TS50
{

class TClock;
class TTextEdit;

using TTextEditGroup = std::list<TTextEdit*>;

class TTextEdit : public TText
{
public:
    // What CanEdit is asked about.
    enum TEditAction
    {
        kEditInsert = 0,
        kEditMove = 1,
        kEditEnter = 2,
        kEditTab = 3,
        kEditPaste = 4,
        kEditRefused = 5,
    };

    static TWindow* Create();
    static TClassId ClassId();

    TTextEdit();
    ~TTextEdit() override;

    const char* GetClassName() const override { return "TTextEdit"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TText::IsKindOf(id); }
    bool OnAttach() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    // The cursor's blink.
    bool OnTimer() override;
    bool OnChar(TString ch) override;
    bool OnKeyDown(int key, int modifiers) override;
    void OnSetFocus(TWindow* previous) override;
    void OnKillFocus(TWindow* next) override;
    // Replaces the text and puts the cursor at its end.
    void SetText(TString text) override;
    // The text as typed (not the shown markup).
    TString GetText() const override;

    // The edit filter: whether the action may happen. kEditRefused only notifies. Derived
    // fields override it to react to Enter and Tab.
    virtual bool CanEdit(int action, int ch);

    void SetPassword(bool password);
    void SetUtf8(bool utf8) { mUtf8 = utf8; }
    void SetIgnore(TString ignore) { mIgnore = std::move(ignore); }
    void SetEditable(bool editable) { mEditable = editable; }
    void SetMaxLength(int length) { mMaxLength = length; }
    int GetMaxLength() const { return mMaxLength; }
    int GetCursor() const { return mCursor; }
    bool IsFocused() const { return mFocused; }
    const std::shared_ptr<TTextEditGroup>& GetGroup() const { return mGroup; }

    // Shows the text (or its mask) with the cursor marker in its blink phase.
    void UpdateDisplay();
    // Joins the tab group of the dialog's other text fields and starts the blink timer.
    void JoinGroup();
    void LeaveGroup();

private:
    void PostChanged();
    void InsertAt(int index, int ch);
    void RemoveAt(int index);
    bool Paste();

    int mMaxLength = 10;
    std::shared_ptr<TTextEditGroup> mGroup;
    TString mText;
    int mCursor = 0;
    bool mEditable = true;
    bool mUtf8 = false;
    bool mPassword = false;
    bool mCursorShown = false;
    TString mIgnore;
    std::shared_ptr<TClock> mBlinkClock;
    bool mFocused = false;
};

// count copies of c.
TString RepeatChar(int count, char c);

// The text with every character the markup parser would read ("<" and "\") escaped, so it
// shows exactly as written.
TString EscapeMarkup(const TString& text);

} // namespace TS50
