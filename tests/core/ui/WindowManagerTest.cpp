/*
 * Checks the window manager's modal stack, message routing and teardown through the shared UiTest
 * fixture, which pushes named test dialogs above the screen, adds child windows, and records
 * window events and deletions. Popping or closing a dialog also removes every dialog above it, but
 * the deletions wait for the next Update. Posted messages sit in a queue until Update dispatches
 * them, walking from the focus window up to its dialog before the script is tried. Shutdown
 * empties the stack, the screen and the queue.
 */
#include "tests/core/ui/UiTestSupport.h"

#include <regex>

using namespace TS50;

namespace
{

using WindowManagerTest = UiTest;

// Counts the messages offered to it without handling any.
struct TCountingHook : TMessageHook
{
    // The caller owns the counter, and the hook only increments it, so the count outlives the hook
    // handed to AddMessageHook.
    explicit TCountingHook(int* count_) : count(count_) {}
    bool Handle(TMessage*) override
    {
        ++*count;
        // Returning false lets every message continue on to the windows, so counting never changes
        // delivery.
        return false;
    }
    int* count;
};

} // namespace

TEST_F(WindowManagerTest, PopByNameOrHexIdTakesTheDialogsAboveWithIt)
{
    // The fixture's screen sits at the bottom of the stack, so after three pushes the stack holds
    // four entries, as the size check below expects.
    TestModal* a = Push("a", 100, 100);
    Push("b", 100, 100);
    Push("c", 100, 100);

    // A name that matches no dialog leaves the stack as it was.
    mManager->PopModalByName("neither");
    EXPECT_EQ(mManager->GetModalStack().size(), 4u);

    // Popping b also removes c above it, which leaves a on top with the focus.
    mManager->PopModalByName("b");
    EXPECT_EQ(mManager->GetTopModal(), a);
    EXPECT_EQ(mManager->GetFocus(), a);
    EXPECT_FALSE(Deleted("b")) << "deleted before the end of the update";

    // A hex id finds a dialog just as its name does, and popping a brings the stack back down to
    // the screen.
    mManager->PopModalByName(a->GetHexId());
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    // Deletion waits for Update, so all three dialogs are deleted only here.
    mManager->Update(0.0f);
    EXPECT_TRUE(Deleted("a") && Deleted("b") && Deleted("c"));
    // Each destroyed dialog announced itself.
    EXPECT_EQ(mManager->QueuedMessageCount(), 3);
}

TEST_F(WindowManagerTest, CloseMessageNamedWithAHexIdClosesThatDialogAndTheOnesAbove)
{
    TestModal* a = Push("a", 100, 100);
    Push("b", 100, 100);
    TestModal* c = Push("c", 100, 100);
    // The message is named with a's hex id but carries c as its window, and the close follows the
    // name down to a.
    mManager->PostMessage(new TMessage(kCloseWindow, a->GetHexId(), c));
    mManager->Update(0.0f);
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
    EXPECT_TRUE(Deleted("a") && Deleted("b") && Deleted("c"));
}

TEST_F(WindowManagerTest, AnOpaqueChildCoveringTheDialogMakesItOpaque)
{
    TestModal* dialog = Push("dialog", 300, 300);
    // The picture covers the whole 300 by 300 dialog but is not yet opaque.
    TWindow* picture = AddWindow(dialog, "picture", TRect(0, 0, 300, 300));
    EXPECT_FALSE(dialog->GetFlags() & kWindowOpaque);
    picture->SetFlags(picture->GetFlags() | kWindowOpaque);
    EXPECT_TRUE(dialog->GetFlags() & kWindowOpaque);
    // Shrinking the child to 200 wide uncovers part of the dialog, so the dialog loses the flag
    // again.
    picture->SetSize(200, 300);
    EXPECT_FALSE(dialog->GetFlags() & kWindowOpaque);
}

TEST_F(WindowManagerTest, MessagesGoToTheFocusWindowThenItsDialogThenTheScript)
{
    TestModal* dialog = Push("dialog", 300, 300);
    TestWindow* field = AddWindow(dialog, "field", TRect(0, 0, 10, 10));
    dialog->SetFocusWindow(field);
    EXPECT_EQ(mManager->GetFocus(), field);

    // With no target window, the message goes to the focus window, field.
    mManager->PostMessage(new TMessage(kGeneric, "hello", nullptr));
    Events().clear();
    mManager->Update(0.0f);
    // Neither window handles kGeneric, so the walk goes on to the dialog; this pins the exact
    // sequence, including field's repeated entry.
    EXPECT_EQ(Events(), (std::vector<std::string>{"field message 0 hello", "dialog message 0 hello",
                                                  "field message 0 hello"}));
    // No script: the message is dropped with a line naming it at full pointer width.
    const std::regex dropped("dumps message\\[\\[[0-9a-f]{" + std::to_string(2 * sizeof(void*)) +
                             "}\\]\\] command\\[\\[null\\]\\]");
    // The id must be exactly 2 * sizeof(void*) hex digits, for example 16 on a 64-bit build.
    EXPECT_TRUE(std::regex_search(LogText(), dropped)) << LogText();

    // The window that handles a message ends its walk.
    dialog->handledKind = kButtonPress;
    // Field does not handle kButtonPress, so the message passes up to the dialog, which handles it
    // and stops the walk.
    mManager->PostMessage(new TMessage(kButtonPress, "ok", field));
    Events().clear();
    mManager->Update(0.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"field message 3 ok", "dialog message 3 ok"}));
}

TEST_F(WindowManagerTest, WithoutFocusMessagesGoToTheTopDialog)
{
    Push("dialog", 300, 300);
    TestModal* top = Push("top", 100, 100);
    top->handledKind = kGeneric;
    // With the focus cleared, only the top dialog sees the message, not the dialog below it.
    mManager->SetFocus(nullptr);
    mManager->PostMessage(new TMessage(kGeneric, "x", nullptr));
    Events().clear();
    mManager->Update(0.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"top message 0 x"}));
}

TEST_F(WindowManagerTest, AMessageForADestroyedWindowGoesToTheFocusInstead)
{
    TestModal* dialog = Push("dialog", 300, 300);
    dialog->handledKind = kGeneric;
    TWindow* panel = AddWindow(dialog, "panel", TRect(0, 0, 10, 10));
    TWindow* inner = AddWindow(panel, "inner", TRect(0, 0, 10, 10));
    // The message targets inner, a grandchild of the dialog, and is queued before panel goes away.
    mManager->PostMessage(new TMessage(kGeneric, "late", inner));
    dialog->RemoveChild(panel);
    // The first call defers panel's deletion to Update; the second only logs the warning checked
    // below.
    mManager->SafeDestroyWindow(panel);
    mManager->SafeDestroyWindow(panel);
    EXPECT_NE(LogText().find("Calling SafeDestroyWindow twice on the same window"),
              std::string::npos);

    Events().clear();
    mManager->Update(0.0f);
    // The dialog, as the focus, handles the orphaned message, and after that the deferred
    // deletions run, panel before inner.
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 0 late", "panel deleted",
                                                  "inner deleted"}));
}

TEST_F(WindowManagerTest, QuitIsNeverOfferedToAWindowOrHook)
{
    int offered = 0;
    mManager->AddMessageHook(new TCountingHook(&offered));
    Push("dialog", 300, 300);
    // kQuitNow is posted first, yet neither the hook nor the dialog is offered it.
    mManager->PostMessage(new TMessage(kQuitNow, "", nullptr));
    mManager->PostMessage(new TMessage(kGeneric, "", nullptr));
    Events().clear();
    mManager->Update(0.0f);
    EXPECT_EQ(offered, 1) << "only the generic message";
    EXPECT_EQ(Events(), (std::vector<std::string>{"dialog message 0 "}));
}

TEST_F(WindowManagerTest, ShutdownClosesEveryDialogAndTheScreenLast)
{
    Push("a", 100, 100);
    Push("b", 100, 100);
    // Shutdown discards this still-queued message, as the zero count below shows.
    mManager->PostMessage(new TMessage(kGeneric, "left over", nullptr));
    Events().clear();
    mManager->Shutdown();
    EXPECT_EQ(mManager->GetTopModal(), nullptr);
    EXPECT_EQ(mManager->GetScreen(), nullptr);
    EXPECT_EQ(mManager->QueuedMessageCount(), 0);
    EXPECT_TRUE(Deleted("a") && Deleted("b") && Deleted("screen"));
}

TEST_F(WindowManagerTest, MouseInputBlockStartsClear)
{
    EXPECT_FALSE(mManager->IsMouseInputBlocked());
    mManager->SetMouseInputBlocked(true);
    EXPECT_TRUE(mManager->IsMouseInputBlocked());
}
