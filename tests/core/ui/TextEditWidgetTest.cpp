// Text fields: typing, limits, Backspace and Enter, the cursor marker, passwords, Tab
// between fields, and typed markup shown as text.
#include "WidgetSupport.h"

#include "core/platform/TClock.h"
#include "core/platform/TPlatformEvent.h"
#include "core/render/text/TTextGraphic.h"
#include "core/ui/TTextEdit.h"

using namespace TS50;

namespace
{

// The hand-set clock that TClock reads once SetUp installs the lambda. Tests assign it before
// OnTimer to pick the blink phase.
uint32_t gNow = 0;

class TextEditWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The cursor blinks on a hand-set clock: shown from 401 to 799 ms of every 800.
        gNow = 0;
        TClock::SetTimeSource([] { return gNow; });
        mDialog = Push("dialog", 400, 300);
    }
    void TearDown() override
    {
        WidgetTest::TearDown();
        // Clears the hand-set source so gNow is not read after this fixture ends.
        TClock::SetTimeSource(nullptr);
    }

    TTextEdit* MakeField(const std::string& keys = "")
    {
        // With the default empty keys, the table ends in a trailing comma, which a Lua table
        // constructor accepts.
        return Make<TTextEdit>(mDialog, "{ name = 'field', w = 300, h = 30, " + keys + " }");
    }

    static void Type(TTextEdit* field, const std::string& text)
    {
        // Going through unsigned char keeps bytes above 127 as codes 128 to 255 instead of
        // negative ints.
        for (char c : text)
            field->OnChar(TString(int(static_cast<unsigned char>(c))));
    }

    // The field focused with the cursor in its shown phase.
    void ShowCursor(TTextEdit* field)
    {
        mManager->SetFocus(field);
        // 500 lies in the shown half (401 to 799) of the 800 ms blink.
        gNow = 500;
        field->OnTimer();
    }

    // What the graphic was given to lay out.
    static std::string Shown(TTextEdit* field) { return field->GetGraphic()->GetText().CStr(); }

    TestModal* mDialog = nullptr;
};

} // namespace

TEST_F(TextEditWidgetTest, TypingBackspaceAndTheLengthLimit)
{
    TTextEdit* field = MakeField();
    Type(field, "abcdefghij");
    EXPECT_FALSE(field->OnChar("k")) << "an eleventh character with the default length of 10";
    EXPECT_EQ(field->GetText(), "abcdefghij");
    // Deliver drains the queue, so these ten messages are exactly those of the accepted
    // characters; the refused 'k' added none.
    EXPECT_EQ(Deliver().size(), 10u) << "one change message per accepted character";

    // Code 8 is Backspace. It removes the character before the cursor, the final 'j' here.
    EXPECT_TRUE(field->OnChar(TString(8)));
    EXPECT_EQ(field->GetText(), "abcdefghi");
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"dialog message 7 field"}));

    // Ignored characters are swallowed but still count as a change.
    TTextEdit* digits = MakeField("length = 3, ignore = '-', utf8 = false");
    Type(digits, "1-2");
    EXPECT_EQ(digits->GetText(), "12");
    // Two Left moves put the cursor before '1'. Deliver then drains the earlier messages, so the
    // emptiness check that follows covers only the Backspace.
    for (int i = 0; i < 2; ++i)
        digits->OnKeyDown(kKeyLeft, 0);
    Deliver();
    EXPECT_FALSE(digits->OnChar(TString(8))) << "Backspace at the start";
    EXPECT_TRUE(Deliver().empty());
    // Delete removes the character after the cursor, the '1', leaving "2".
    EXPECT_TRUE(digits->OnKeyDown(kKeyDelete, 0));
    EXPECT_EQ(digits->GetText(), "2");
    EXPECT_FALSE(digits->OnChar(TString(0xE9))) << "no utf8 on this field";
}

TEST_F(TextEditWidgetTest, EnterIsAnsweredByTheFieldsFilter)
{
    // The override accepts the Enter action itself and leaves every other decision to the base
    // filter. The plain field above shows the base refusing Enter with no message.
    struct TSubmitField : TTextEdit
    {
        bool CanEdit(int action, int ch) override
        {
            return action == kEditEnter || TTextEdit::CanEdit(action, ch);
        }
    };
    TTextEdit* plain = MakeField();
    Type(plain, "hi");
    Deliver();
    // Code 13 is the Enter key.
    EXPECT_FALSE(plain->OnChar(TString(13)));
    EXPECT_TRUE(Deliver().empty());

    auto* submit = new TSubmitField();
    // Built directly rather than through Make, so it reads no description. The name is set so the
    // change message carries "submit".
    mDialog->AddChild(submit, true);
    submit->SetName("submit");
    EXPECT_TRUE(submit->OnChar(TString(13)));
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"dialog message 7 submit"}));
}

TEST_F(TextEditWidgetTest, KeysArriveAsCharactersUnlessCtrlOrAltIsHeld)
{
    TTextEdit* field = MakeField();
    EXPECT_TRUE(field->OnKeyDown('A', 0));
    EXPECT_TRUE(field->OnKeyDown('A', kModifierShift));
    // With Ctrl or Alt held, the field returns false and leaves the key to whoever handles it
    // next.
    EXPECT_FALSE(field->OnKeyDown('A', kModifierCtrl));
    EXPECT_FALSE(field->OnKeyDown('A', kModifierAlt));
    EXPECT_FALSE(field->OnKeyDown('Z' + 1, 0)) << "codes past the letters are not the field's";
    EXPECT_TRUE(field->OnKeyDown(kKeyRight, 0)) << "a refused move is still the field's";
    // A default field stores 0xE9 as its two-byte UTF-8 form.
    EXPECT_TRUE(field->OnChar(TString(0xE9)));
    EXPECT_EQ(field->GetText(), "\xC3\xA9");
}

TEST_F(TextEditWidgetTest, CursorMarkerAndPasswordMask)
{
    TTextEdit* field = MakeField();
    Type(field, "abc");
    EXPECT_EQ(Shown(field), "abc") << "no cursor without the focus";
    ShowCursor(field);
    // The marker is inserted at the cursor position in the text handed to the graphic, not in the
    // field's value.
    EXPECT_EQ(Shown(field), "abc<cursor>");
    field->OnKeyDown(kKeyLeft, 0);
    EXPECT_EQ(Shown(field), "ab<cursor>c");
    // 800 starts a new period, which falls in the hidden half.
    gNow = 800;
    field->OnTimer();
    EXPECT_EQ(Shown(field), "abc") << "the blink's hidden half";

    // The label gives the initial value. The password flag masks each character as '*' only in the
    // shown text; GetText keeps the real value.
    TTextEdit* secret = MakeField("password = true, label = 'abc'");
    EXPECT_EQ(secret->GetText(), "abc");
    ShowCursor(secret);
    secret->OnKeyDown(kKeyLeft, 0);
    secret->OnKeyDown(kKeyLeft, 0);
    // Two Left moves from the end leave the cursor after the first character.
    EXPECT_EQ(Shown(secret), "*<cursor>**");
}

TEST_F(TextEditWidgetTest, TypedMarkupIsShownAsText)
{
    TTextEdit* field = MakeField("length = 20");
    Type(field, "<b>x\\");
    EXPECT_EQ(field->GetText(), "<b>x\\") << "the value is what was typed";
    ShowCursor(field);
    // The shown text gets a backslash before '<' and before '\', so "<b>x\" is laid out as
    // \<b>x\\. The graphic then reads them as literal characters.
    EXPECT_EQ(Shown(field), "\\<b>x\\\\<cursor>");

    // No tag took effect, and the marker after the trailing backslash is still a cursor.
    int cursors = 0;
    for (const auto& line : field->GetGraphic()->GetLines())
        for (const TTextRun& run : line->runs)
        {
            // A zero bold field on every run shows the typed <b> was not taken as a tag.
            EXPECT_EQ(run.bold, 0);
            cursors += run.cursor;
        }
    EXPECT_EQ(cursors, 1);
    EXPECT_EQ(EscapeMarkup("a<br>b"), "a\\<br>b");
    EXPECT_EQ(EscapeMarkup("plain"), "plain");
}

TEST_F(TextEditWidgetTest, TabMovesTheFocusToTheNextShowingFieldOfTheDialog)
{
    TTextEdit* first = MakeField();
    TTextEdit* hidden = MakeField();
    TTextEdit* last = MakeField();
    // Clearing kWindowVisible hides the middle field but leaves it in the group.
    hidden->SetFlags(hidden->GetFlags() & ~uint32_t(kWindowVisible));
    ASSERT_EQ(first->GetGroup(), last->GetGroup());
    // The group holds the dialog's three fields in the order they were made.
    EXPECT_EQ(*first->GetGroup(), (TTextEditGroup{first, hidden, last}));

    mManager->SetFocus(last);
    // Tab returns false and still moves the focus, wrapping from the last field to the first.
    EXPECT_FALSE(last->OnChar(TString(9)));
    EXPECT_EQ(mManager->GetFocus(), first) << "from the last field back to the first";
    first->OnChar(TString(9));
    EXPECT_EQ(mManager->GetFocus(), last) << "the hidden field is passed over";

    // A field of another dialog has a group of its own; a destroyed field leaves its group.
    TestModal* other = Push("other", 100, 100);
    auto* elsewhere = Make<TTextEdit>(other, "{ w = 50, h = 20 }");
    EXPECT_NE(elsewhere->GetGroup(), first->GetGroup());
    // Removed from its parent before the delete. After the delete, the group keeps only the two
    // remaining fields.
    mDialog->RemoveChild(hidden);
    delete hidden;
    EXPECT_EQ(*first->GetGroup(), (TTextEditGroup{first, last}));
}
