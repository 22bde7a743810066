// The window tree drawn through the renderer on the fake graphics device.
#include "tests/core/ui/UiTestSupport.h"

#include "tests/core/render/RendererTestSupport.h"

#include "core/ui/TWindowScript.h"

using namespace TS50;

namespace
{

// Each test starts the renderer fixture on the fake device before the window tree is built.
class FakeRenderer : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(true); }
};

class WindowDrawingTest : public TUiFixture<FakeRenderer>
{
protected:
    // The renderer's stacks are back where the frame found them.
    void ExpectStacksRestored()
    {
        // After a frame the viewport and the clip must both be the full kWidth by kHeight screen;
        // a window that pushed either without popping it would leave a smaller rectangle here.
        EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, kWidth, kHeight));
        TRect clip;
        renderer->GetClipRect(&clip);
        EXPECT_EQ(clip, TRect(0, 0, kWidth, kHeight));
    }
};

} // namespace

TEST_F(WindowDrawingTest, TreeDrawsOldestChildFirstInItsOwnCoordinatesAndClipped)
{
    // Child rectangles are in the parent's coordinates, so "first" at 10,20 inside box at 100,100
    // draws at 110,120.
    TWindow* box = AddWindow(mScreen, "box", TRect(100, 100, 300, 300));
    AddWindow(box, "first", TRect(10, 20, 50, 50));
    AddWindow(box, "second", TRect(0, 0, 50, 50));
    // "outside" lies past the box's right edge and is clipped away; "hidden" loses its visible
    // flag, so neither is drawn.
    AddWindow(box, "outside", TRect(500, 0, 550, 50));
    TWindow* hidden = AddWindow(box, "hidden", TRect(0, 0, 50, 50));
    hidden->SetFlags(hidden->GetFlags() & ~uint32_t(kWindowVisible));

    // Parents draw before their children, and older children before newer ones.
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"screen", "box", "first", "second"}));
    EXPECT_NE(std::find(Events().begin(), Events().end(), "first draw 110,120"), Events().end());
    ExpectStacksRestored();
}

TEST_F(WindowDrawingTest, ACoveringDialogHidesEverythingBelowIt)
{
    // A 200 by 200 dialog does not cover the screen, so the screen still draws beneath it.
    Push("small", 200, 200);
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"screen", "small"}));
    // A dialog pushed without a width takes its parent's size.
    EXPECT_EQ(Push("inner")->GetWidth(), 200) << "sized to its parent when pushed without a width";
    mManager->PopModal();

    // A dialog is opaque while an opaque window of its own covers it.
    TestModal* full = Push("full", 1024, 768);
    // The full-size opaque backdrop makes "full" opaque, so the screen below it is skipped.
    TWindow* backdrop = AddWindow(full, "backdrop", TRect(0, 0, 1024, 768));
    backdrop->SetFlags(backdrop->GetFlags() | kWindowOpaque);
    Push("top", 50, 50);
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"full", "backdrop", "top"}));

    // In top-modal-only mode just the top dialog is drawn.
    mManager->SetTopModalOnly(true);
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"top"}));
    ExpectStacksRestored();
}

TEST_F(WindowDrawingTest, ADialogClosedWhileDrawingDiesAfterTheFrame)
{
    struct TClosingWindow : TestWindow
    {
        TClosingWindow() : TestWindow("closer") {}
        void Draw() override
        {
            TestWindow::Draw();
            // Popping inside Draw ends the modal pass early, so "above" and its child are never
            // drawn.
            TWindowManager::Instance()->PopModal();
        }
    };
    TestModal* below = Push("below", 300, 300);
    auto* closer = new TClosingWindow();
    closer->SetSize(10, 10);
    below->AddChild(closer, true);
    TestModal* above = Push("above", 100, 100);
    AddWindow(above, "child", TRect(0, 0, 10, 10));

    // The pop aborts the rest of the modal pass; nothing is deleted during the frame.
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"screen", "below", "closer"}));
    // The popped dialog stays alive until the end of the frame.
    EXPECT_FALSE(Deleted("above"));
    ExpectStacksRestored();
    // The update performs the deferred deletion of the popped dialog and its child.
    mManager->Update(0.0f);
    EXPECT_TRUE(Deleted("above") && Deleted("child"));
    EXPECT_EQ(mManager->GetTopModal(), below);
}

TEST_F(WindowDrawingTest, ScriptSwitchesToDrawingTheTopDialogOnly)
{
    auto* script = new TWindowScript();
    mManager->SetScript(script);
    Push("a", 50, 50);
    Push("b", 50, 50);
    // The same switch is reached from Lua through the script's SetTopModalOnly function.
    script->DoLuaString("SetTopModalOnly(true)");
    EXPECT_EQ(DrawnWindows(), (std::vector<std::string>{"b"}));
    delete script;
}

TEST_F(WindowDrawingTest, ALostDeviceDrawsNothing)
{
    Push("dialog", 50, 50);
    // Once the device is lost, nothing is drawn that frame.
    Fake()->Faults().LoseNow(1, 0);
    EXPECT_TRUE(DrawnWindows().empty());
}
