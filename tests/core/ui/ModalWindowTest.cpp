/*
 * Checks modal dialogs: hot-key spelling and dispatch, Enter and Escape driving default and cancel
 * buttons, close buttons, link messages and layered windows. Buttons get a TCountingAction that
 * bumps a counter owned by the test and may pop the dialog. Delivered runs one manager update and
 * keeps only the message events, so a test can tell what happens at once from what waits in the
 * queue.
 */
#include "tests/core/ui/UiTestSupport.h"

#include "core/platform/TPlatformEvent.h"
#include "core/ui/TButton.h"
#include "core/ui/TLayeredWindow.h"

using namespace TS50;

namespace
{

// Counts its runs; optionally closes the button's dialog.
struct TCountingAction : TButton::Action
{
    // runs points at a counter in the test body and must outlive the button.
    TCountingAction(int* runs_, bool closes_) : runs(runs_), closes(closes_) {}
    void Run(TButton*) override
    {
        ++*runs;
        if (closes)
            TWindowManager::Instance()->PopModal();
    }
    int* runs;
    bool closes;
};

class ModalWindowTest : public UiTest
{
protected:
    // The given flags are added to the button's own, not put in their place.
    TButton* AddButton(TWindow* parent, const char* name, uint32_t flags, int* runs,
                       bool closes = false)
    {
        auto* button = new TButton();
        button->SetName(name);
        button->SetFlags(button->GetFlags() | flags);
        button->SetAction(new TCountingAction(runs, closes));
        parent->AddChild(button, true);
        return button;
    }

    // The kinds and names of the queued messages, delivered to a dialog that notes them.
    std::vector<std::string> Delivered()
    {
        // Cleared first so that only this update's events are seen.
        Events().clear();
        mManager->Update(0.0f);
        std::vector<std::string> messages;
        for (const std::string& event : Events())
            if (event.find(" message ") != std::string::npos)
                messages.push_back(event);
        return messages;
    }
};

} // namespace

TEST(HotKeys, NormalisedToOneSpelling)
{
    // "control" becomes "ctrl", modifiers are reordered to shift, ctrl, alt, single letters are
    // upper-cased, named keys lower-cased, and a leading "@" is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Control-p", "ctrl-P"},
        {"ctrl-P", "ctrl-P"},
        {"alt-ctrl-shift-x", "shift-ctrl-alt-X"},
        {"control-shift-F1", "shift-ctrl-f1"},
        {"Enter", "enter"},
        {"@Enter", "@enter"},
        {"@", "@"},
        {"q", "Q"},
    };
    for (const auto& [key, normalized] : cases)
        EXPECT_EQ(NormalizeHotKey(key), TString(normalized)) << key;
}

TEST_F(ModalWindowTest, HotKeysPressTheirButtons)
{
    TestModal* dialog = Push("dialog", 300, 300);
    int print = 0;
    int ok = 0;
    AddButton(dialog, "print", 0, &print);
    AddButton(dialog, "ok", 0, &ok);
    dialog->SetHotKey("Control-p", "print");
    dialog->SetHotKey("@Enter", "ok");
    dialog->SetHotKey("Escape", "gone");

    // Modifier value 2 matches ctrl, so "Control-p" fires; P with no modifiers does not.
    EXPECT_TRUE(dialog->OnKeyDown('P', 2));
    EXPECT_FALSE(dialog->OnKeyDown('P', 0));
    EXPECT_TRUE(dialog->OnKeyDown(kKeyEnter, 0));
    EXPECT_TRUE(dialog->OnKeyDown(kKeyEnter, 1 | 4));
    // "@Enter" fired both with no modifiers and with 1|4, so ok ran twice and print once.
    EXPECT_EQ(print, 1);
    EXPECT_EQ(ok, 2);

    // The plain key name only fires without modifiers; a missing button is reported.
    EXPECT_FALSE(dialog->OnKeyDown(kKeyEscape, 2));
    EXPECT_TRUE(dialog->OnKeyDown(kKeyEscape, 0));
    EXPECT_NE(LogText().find("ERROR: Hot key button not found. Button:'gone'"), std::string::npos);

    // An empty button name removes the hot key.
    dialog->SetHotKey("ctrl-p", "");
    EXPECT_FALSE(dialog->OnKeyDown('P', 2));
}

TEST_F(ModalWindowTest, EnterAndEscapePressTheShowingDefaultAndCancelButtons)
{
    TestModal* dialog = Push("dialog", 300, 300);
    int yes = 0;
    int no = 0;
    int hidden = 0;
    // A default button that is not visible is skipped by Enter.
    TButton* shy = AddButton(dialog, "shy", kWindowDefault, &hidden);
    shy->SetFlags(shy->GetFlags() & ~uint32_t(kWindowVisible));
    AddButton(dialog, "yes", kWindowDefault, &yes);
    AddButton(dialog, "no", kWindowCancel, &no, true);

    EXPECT_FALSE(dialog->OnChar("a"));

    // The press stays in the tree: the default action goes out at once, the press message
    // with the next update.
    Events().clear();
    // Character 13 is Enter; only the visible default button's action runs.
    EXPECT_TRUE(dialog->OnChar(TString(13)));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(hidden, 0);
    // The default-action message, kind 2, reaches the dialog at once; the press message, kind 3,
    // waits for the next update.
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 2 "}));
    EXPECT_EQ(Delivered(), (std::vector<std::string>{"dialog message 3 yes"}));

    // The cancel action closed the dialog: nothing more is sent.
    EXPECT_TRUE(dialog->OnChar(TString(27)));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    EXPECT_EQ(mManager->QueuedMessageCount(), 0);
}

TEST_F(ModalWindowTest, EnterWithoutButtonsActsFromTheFocusOrTheDialog)
{
    TestModal* dialog = Push("dialog", 300, 300);
    TestWindow* field = AddWindow(dialog, "field", TRect(0, 0, 10, 10));
    // The dialog claims default-action messages, so Enter counts as handled even with no buttons.
    dialog->handledKind = kDefaultAction;

    mManager->SetFocus(nullptr);
    Events().clear();
    EXPECT_TRUE(dialog->OnChar(TString(13)));
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 2 "}));

    mManager->SetFocus(field);
    Events().clear();
    EXPECT_TRUE(dialog->OnChar(TString(27)));
    // With focus set, the focused field is offered the message before the dialog.
    EXPECT_EQ(Events(), (std::vector<std::string>{"field message 2 ", "dialog message 2 "}));
}

TEST_F(ModalWindowTest, CloseButtonClosesItsDialog)
{
    TestModal* dialog = Push("dialog", 300, 300);
    int runs = 0;
    TButton* close = AddButton(dialog, "close", kWindowClose, &runs);
    // Click only posts the close; the update is what pops the dialog.
    EXPECT_TRUE(close->Click());
    mManager->Update(0.0f);
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    EXPECT_EQ(runs, 1);
}

TEST_F(ModalWindowTest, LinkMessagesAreConsumedAndRefusedLinksLogged)
{
    TestModal* dialog = Push("dialog", 300, 300);
    // A press named with the "http=" prefix is consumed whether the link is refused or empty; a
    // name with "https=" is not handled.
    TMessage refused(kButtonPress, "http=file:///etc/passwd", nullptr);
    EXPECT_TRUE(dialog->OnMessage(&refused));
    EXPECT_NE(LogText().find("link refused"), std::string::npos) << LogText();
    TMessage empty(kGeneric, "http=", nullptr);
    EXPECT_TRUE(dialog->OnMessage(&empty));
    TMessage other(kGeneric, "https=example.com", nullptr);
    EXPECT_FALSE(dialog->OnMessage(&other));
}

TEST_F(ModalWindowTest, LayersShowOneGroupOfChildren)
{
    // Made with three layers; children added while a layer is selected belong to that layer.
    auto* layered = new TLayeredWindow(3);
    mScreen->AddChild(layered, true);
    TWindow* a = AddWindow(layered, "a", TRect(0, 0, 10, 10));
    layered->SelectLayer(1);
    TWindow* b = AddWindow(layered, "b", TRect(0, 0, 10, 10));
    // Children added while -1 is selected show in every valid layer, and -1 itself shows layer 0.
    layered->SelectLayer(-1);
    TWindow* all = AddWindow(layered, "all", TRect(0, 0, 10, 10));
    auto visible = [](const TWindow* w) { return (w->GetFlags() & kWindowVisible) != 0; };

    EXPECT_TRUE(visible(a) && !visible(b) && visible(all)) << "-1 shows layer 0";
    layered->SelectLayer(1);
    EXPECT_TRUE(!visible(a) && visible(b) && visible(all));
    layered->SelectLayer(2);
    EXPECT_TRUE(!visible(a) && !visible(b) && visible(all));
    // Layer 7 is past the layer count, so every child is hidden.
    layered->SelectLayer(7);
    EXPECT_TRUE(!visible(a) && !visible(b) && !visible(all)) << "no such layer";

    layered->RemoveChild(all);
    delete all;
    // With "all" removed, layer 2 leaves no visible child.
    layered->SelectLayer(2);
    EXPECT_FALSE(visible(a) || visible(b));
}
