/*
 * Tests TWindow's behaviour: placement from Lua style descriptions, fixed flag bits, child search,
 * mouse-leave notices on hiding, fitting to children, timers on a dialog's clock, refused
 * attachment and pointer logging. The WindowTest fixture keeps one TScript, so each description is
 * run as Lua that sets the global d, which is then read back as a table and turned into a
 * TWindowStyle. Place hangs a fresh parent under mScreen for every call, so cases do not share a
 * parent. TTicking counts its OnTimer calls so the timer tests can check when and how often a
 * timer fires.
 */
#include "tests/core/ui/UiTestSupport.h"

#include "core/platform/TClock.h"
#include "core/script/TLuaTable.h"
#include "core/script/TScript.h"
#include "core/script/TWindowStyle.h"
#include "core/ui/TWindowAnim.h"

using namespace TS50;

namespace
{

class WindowTest : public UiTest
{
protected:
    // A window placed by a description inside a parent of the given width (height 600).
    TRect Place(int parentWidth, const char* description)
    {
        // A new parent is made on each call, so one test can place several windows in parents of
        // different widths.
        TWindow* parent = AddWindow(mScreen, "parent", TRect(0, 0, parentWidth, 600));
        auto* window = new TWindow();
        parent->AddChild(window, true);
        mScript.DoLuaString(TString("d = ") + description);
        TLuaTable* table = mScript.GetGlobalTable("d");
        // The table is deleted only after Init has used the style built from it.
        TWindowStyle style(table);
        window->Init(style);
        delete table;
        return window->GetRect();
    }

    // Shared by every Place call; each call overwrites the global d.
    TScript mScript;
};

// A window that counts its timer's ticks.
struct TTicking : TestWindow
{
    TTicking() : TestWindow("ticker") {}
    // Each timer call adds one tick, which the timer tests read back.
    bool OnTimer() override
    {
        ++ticks;
        return true;
    }
    int ticks = 0;
};

} // namespace

TEST_F(WindowTest, DescriptionCodesPlaceTheWindowInItsParent)
{
    struct TCase
    {
        int parentWidth;
        const char* description;
        int left;
        int width;
    };
    // Traced from the cases: 80000 centres the window, so with parent width 1024 and w = 100 the
    // left edge is (1024 - 100) / 2 = 462. 160000 stands for the parent's far edge, so 160000 - 10
    // with align = 2 puts the right edge at 1014 and the left edge at 1014 - 50 = 964. With x = 10
    // and w = 160000 - 20 the width is 1024 - 10 - 20 = 994. With align = 1 and x = 100, w = 40,
    // the left edge is 100 - 20 = 80.
    const TCase cases[] = {
        {1024, "{ x = 80000, w = 100 }", 462, 100},                // centred
        {1024, "{ x = 160000 - 10, w = 50, align = 2 }", 964, 50}, // right edge 10 inside
        {1024, "{ x = 10, w = 160000 - 20 }", 10, 994},            // to 20 before the edge
        {1000, "{ x = 80000 + 30, w = 160000 - 100 }", 110, 840},  // margins kept, moved 30
        {1024, "{ x = 100, w = 40, align = 1 }", 80, 40},          // x names the centre
        {1024, "{ x = 7, y = 80000, w = 10, h = 100 }", 7, 10},    // plain x, centred y
    };
    for (const TCase& c : cases)
    {
        const TRect rect = Place(c.parentWidth, c.description);
        EXPECT_EQ(rect.left, c.left) << c.description;
        EXPECT_EQ(rect.right - rect.left, c.width) << c.description;
    }
    // (600 - 100) / 2 = 250, the same centring rule applied to y.
    EXPECT_EQ(Place(1024, "{ y = 80000, h = 100 }").top, 250); // 600 high parent
}

TEST_F(WindowTest, ASizeWaitingForItsParentIsPlacedByTheForcedPass)
{
    // With a zero-size parent there is nothing to centre in, so Init leaves the rect empty.
    TWindow* parent = AddWindow(mScreen, "parent", TRect(0, 0, 0, 0));
    auto* window = new TWindow();
    parent->AddChild(window, true);
    mScript.DoLuaString("d = { x = 80000, w = 100, fit = false }");
    TLuaTable* table = mScript.GetGlobalTable("d");
    TWindowStyle style(table);
    window->Init(style);
    EXPECT_EQ(window->GetRect(), TRect(0, 0, 0, 0));
    parent->SetSize(300, 50);
    // PostChildrenInit only places the window when this pending flag is set.
    window->SetFlags(window->GetFlags() | kWindowPostInitPending);
    window->PostChildrenInit(style);
    // Centred in the 300-wide parent: (300 - 100) / 2 = 100, right edge 200. h is not given, so
    // the height stays 0.
    EXPECT_EQ(window->GetRect(), TRect(100, 0, 200, 0));
    delete table;
}

TEST_F(WindowTest, FixedFlagBitsStayAndTheRestApply)
{
    TestModal* modal = Push("dialog", 100, 100);
    // The top byte of a window's flags holds the low byte of its id.
    const uint32_t idByte = uint32_t(modal->GetId() & 0xFF) << 24;
    EXPECT_EQ(modal->GetFlags() & 0xFF000000u, idByte);

    // Clearing the modal bit is refused and logged, while the default bit is applied.
    modal->SetFlags((modal->GetFlags() & ~uint32_t(kWindowModal)) | kWindowDefault);
    EXPECT_TRUE(modal->GetFlags() & kWindowModal);
    EXPECT_TRUE(modal->GetFlags() & kWindowDefault);
    EXPECT_NE(LogText().find("will ignore your attempt to change these unchangeable flags: "
                             "00000001"),
              std::string::npos)
        << LogText();

    // Even an all-clear write keeps the modal bit and the id byte.
    modal->SetFlags(0);
    EXPECT_EQ(modal->GetFlags(), kWindowModal | idByte);
}

TEST_F(WindowTest, FindChildSearchesToTheDepthNewestFirst)
{
    TWindow* root = AddWindow(mScreen, "root", TRect(0, 0, 10, 10));
    TWindow* a = AddWindow(root, "a", TRect(0, 0, 10, 10));
    TWindow* deep = AddWindow(a, "deep", TRect(0, 0, 10, 10));
    AddWindow(root, "twin", TRect(0, 0, 10, 10));
    TWindow* newerTwin = AddWindow(root, "twin", TRect(0, 0, 10, 10));

    // Depth 0 checks only the window itself, depth 1 its direct children, and -1 has no limit.
    EXPECT_EQ(root->FindChild("root", 0), root);
    EXPECT_EQ(root->FindChild("a", 0), nullptr);
    EXPECT_EQ(root->FindChild("a", 1), a);
    EXPECT_EQ(root->FindChild("deep", 1), nullptr);
    EXPECT_EQ(root->FindChild("deep", 2), deep);
    EXPECT_EQ(root->FindChild("deep", -1), deep);
    // Of the two children named twin, the one added later is found.
    EXPECT_EQ(root->FindChild("twin", -1), newerTwin);
    EXPECT_EQ(root->FindChild("nothing", -1), nullptr);
}

TEST_F(WindowTest, HidingAWindowTellsTheWindowsThatHadTheMouse)
{
    TestModal* modal = Push("dialog", 400, 400);
    TWindow* panel = AddWindow(modal, "panel", TRect(0, 0, 100, 100));
    TWindow* button = AddWindow(panel, "button", TRect(0, 0, 10, 10));
    AddWindow(panel, "label", TRect(0, 0, 10, 10));
    // Both panel and button hold the capture before panel is hidden.
    button->SetMouseCapture(true);
    panel->SetMouseCapture(true);
    Events().clear();

    panel->SetFlags(panel->GetFlags() & ~uint32_t(kWindowVisible));
    // Leave notices go innermost first, and hiding the panel also hides the button beneath it.
    EXPECT_EQ(Events(), (std::vector<std::string>{"button leave", "panel leave"}));
    EXPECT_FALSE(button->IsShowing());

    // Hidden already: nothing more to tell.
    Events().clear();
    panel->SetFlags(panel->GetFlags() & ~uint32_t(kWindowShown));
    EXPECT_TRUE(Events().empty());
}

TEST_F(WindowTest, FitToChildrenOnlyGrows)
{
    // The box already covers the inside child (20..80), so the first fit changes nothing.
    TWindow* box = AddWindow(mScreen, "box", TRect(0, 0, 100, 100));
    AddWindow(box, "inside", TRect(20, 20, 80, 80));
    box->FitToChildren();
    EXPECT_EQ(box->GetRect(), TRect(0, 0, 100, 100));
    AddWindow(box, "wide", TRect(20, 20, 150, 80));
    box->FitToChildren();
    // Only the right edge grows, to the wide child's 150; the bottom stays at 100.
    EXPECT_EQ(box->GetRect(), TRect(0, 0, 150, 100));
}

TEST_F(WindowTest, TimerTicksOnItsDialogsClockAndEndsWithTheWindow)
{
    TestModal* modal = Push("dialog", 100, 100);
    auto* ticker = new TTicking();
    modal->AddChild(ticker, true);
    // With a zero interval the timer is due at once, so the next RunTasks ticks it once.
    ticker->SetTimer(0, 0);
    modal->RunTasks(0);
    EXPECT_EQ(ticker->ticks, 1);

    // A dialog above pauses the clock the timer runs on; closing it by name resumes it.
    Push("above", 100, 100);
    // Pause's result shows whether the clock was running before the call.
    EXPECT_TRUE(modal->GetClock()->Pause()) << "was running";
    mManager->PopModalByName("above");
    EXPECT_FALSE(modal->GetClock()->Pause()) << "was paused";
    // Undoes the pause made by the probe just above.
    modal->GetClock()->Resume();

    modal->RemoveChild(ticker);
    delete ticker;
    modal->RunTasks(0); // the timer finds no window and ends
    // A second run has no timer left to end.
    modal->RunTasks(0);
}

// A timer is due one whole interval after it is set on its dialog's clock, however the
// computer's own millisecond turns while the timer is made: set many times, it never ticks
// early.
TEST_F(WindowTest, ATimerIsFirstDueOneWholeIntervalAfterItIsSet)
{
    // Static so the capture-free lambda can read it; each step of the test moves the fake clock
    // forward by hand.
    static uint32_t now = 5000;
    TClock::SetTimeSource([] { return now; });
    TestModal* modal = Push("dialog", 100, 100);
    int early = 0;
    // 3000 rounds, each moving the clock 10 ms; the loop stops at the first early tick.
    for (int i = 0; i < 3000 && early == 0; ++i)
    {
        auto* ticker = new TTicking();
        modal->AddChild(ticker, true);
        ticker->SetTimer(10, 2);
        // 9 ms after SetTimer(10, 2) the timer must not fire yet; one more millisecond makes it
        // due.
        now += 9;
        modal->RunTasks(0);
        early += ticker->ticks;
        now += 1;
        modal->RunTasks(0);
        EXPECT_EQ(ticker->ticks, 1);
        modal->RemoveChild(ticker);
        delete ticker;
    }
    EXPECT_EQ(early, 0) << "a timer ticked a millisecond early";
    modal->RunTasks(0); // the timers find no window and end
    // Restores the normal time source so later tests do not read this fake clock.
    TClock::SetTimeSource(nullptr);
}

TEST_F(WindowTest, AWindowRefusingToAttachIsDestroyedSafely)
{
    struct TRefusing : TestWindow
    {
        TRefusing() : TestWindow("refusing") {}
        bool OnAttach() override { return false; }
    };
    auto* refusing = new TRefusing();
    // An OnAttach that returns false makes AddChild fail and leaves the screen with no children.
    EXPECT_FALSE(mScreen->AddChild(refusing, true));
    EXPECT_TRUE(mScreen->GetChildren().empty());
    EXPECT_TRUE(mManager->IsPendingDestroy(refusing));
    // The pending destroy happens on the manager's next update, which records the delete event.
    mManager->Update(0.0f);
    EXPECT_EQ(Events().back(), "refusing deleted");
}

TEST(WindowLog, PointersAreWrittenAtFullWidth)
{
    EXPECT_EQ(LogPointer(nullptr), TString("[null]"));
    const TString text = LogPointer(reinterpret_cast<const void*>(uintptr_t(0x7f00000012ab)));
    // Two hex digits per pointer byte plus the two brackets, so on a 64-bit build the 12-digit
    // value is padded to 16 digits.
    EXPECT_EQ(text.Length(), int(2 * sizeof(void*) + 2));
    EXPECT_NE(std::string(text.CStr()).find("7f00000012ab]"), std::string::npos) << text.CStr();
}
