// Buttons: states and their layers under the mouse, toggles, radio groups, close buttons and
// Lua commands.
#include "tests/core/ui/WidgetSupport.h"

#include "core/ui/TButton.h"
#include "core/ui/TText.h"

using namespace TS50;

namespace
{

class ButtonWidgetTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        mDialog = Push("dialog", 400, 300);
    }

    TButton* MakeButton(const std::string& keys)
    {
        return Make<TButton>(mDialog, "{ w = 50, h = 20, " + keys + " }");
    }

    TestModal* mDialog = nullptr;
};

} // namespace

TEST_F(ButtonWidgetTest, PushButtonPressReleaseAndCancel)
{
    TButton* button = MakeButton("name = 'b'");
    EXPECT_EQ(button->GetState(), TButton::kNormal);

    // Rollover, press, release inside: the press is posted and the button rolls over again.
    EXPECT_TRUE(button->OnMouseMove(TPoint{10, 10}));
    EXPECT_EQ(button->GetCurrentLayer(), TButton::kRollover);
    EXPECT_TRUE(mDialog->IsCaptured(button));
    EXPECT_TRUE(button->OnMouseDown(TPoint{10, 10}));
    EXPECT_EQ(button->GetCurrentLayer(), TButton::kPressed);
    EXPECT_TRUE(button->OnMouseUp(TPoint{10, 10}));
    EXPECT_EQ(button->GetState(), TButton::kRollover);
    EXPECT_EQ(Deliver(), (std::vector<std::string>{"dialog message 3 b"}));

    // Pressed, then dragged off: the press ends and the release posts nothing.
    button->OnMouseDown(TPoint{10, 10});
    EXPECT_FALSE(button->OnMouseMove(TPoint{60, 10}));
    EXPECT_EQ(button->GetState(), TButton::kNormal);
    EXPECT_EQ(button->GetCurrentLayer(), 0);
    EXPECT_FALSE(mDialog->IsCaptured(button));
    EXPECT_TRUE(button->OnMouseUp(TPoint{60, 10}));
    EXPECT_TRUE(Deliver().empty());

    // A press outside the button (a mouse capture's stray point) ends at once.
    button->OnMouseDown(TPoint{-1, 5});
    EXPECT_EQ(button->GetState(), TButton::kNormal);
}

TEST_F(ButtonWidgetTest, ToggleShowsItsOnLayers)
{
    TButton* button = MakeButton("name = 't', type = 1");
    EXPECT_EQ(button->GetCurrentLayer(), 0);
    button->OnMouseDown(TPoint{1, 1});
    EXPECT_EQ(button->GetCurrentLayer(), 1) << "pressed shows the other side";
    button->OnMouseUp(TPoint{1, 1});
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(button->GetCurrentLayer(), 3) << "rollover while on";
    button->OnMouseLeave();
    EXPECT_EQ(button->GetCurrentLayer(), 1);
    EXPECT_TRUE(MakeButton("type = 1, on = true")->IsOn());
}

TEST_F(ButtonWidgetTest, RadioButtonsSwitchOffOnlyTheirOwnGroup)
{
    TButton* r1 = MakeButton("name = 'r1', type = 2, beginGroup = true");
    TButton* r2 = MakeButton("name = 'r2', type = 2");
    TButton* r3 = MakeButton("name = 'r3', type = 2");
    TButton* r4 = MakeButton("name = 'r4', type = 2, beginGroup = true");
    TButton* r5 = MakeButton("name = 'r5', type = 2");
    r1->SetToggleState(true);
    r4->SetToggleState(true);
    EXPECT_FALSE(r5->IsOn());

    r3->Click();
    EXPECT_EQ((std::vector<bool>{r1->IsOn(), r2->IsOn(), r3->IsOn(), r4->IsOn(), r5->IsOn()}),
              (std::vector<bool>{false, false, true, true, false}));
    // The button that starts a group belongs to it, not to the group before.
    r4->SetToggleState(false);
    r5->SetToggleState(true);
    r4->Click();
    EXPECT_EQ((std::vector<bool>{r3->IsOn(), r4->IsOn(), r5->IsOn()}),
              (std::vector<bool>{true, true, false}));
}

TEST_F(ButtonWidgetTest, CloseButtonSetsTheReturnValueBeforeItsCommandRuns)
{
    TestModal* confirm = Push("confirm", 200, 100);
    // The name reaches Lua as a value: text that would end a long string is just text.
    auto* button = Make<TButton>(confirm, "{ name = 'yes]] gHacked = true --', w = 10, h = 10, "
                                          "close = true, "
                                          "command = function() gRan = GetButtonName() end }");
    EXPECT_TRUE(button->Click()) << "its dialog closes when the message arrives";
    EXPECT_EQ(Global("gReturnValue"), "yes]] gHacked = true --");
    EXPECT_EQ(Global("gRan"), "nil") << "the command waits in the command queue";

    mScript->DoLuaString("for _, command in ipairs(gCommandQueue) do command() end");
    EXPECT_EQ(Global("gRan"), "yes]] gHacked = true --");
    EXPECT_EQ(Global("gHacked"), "nil");

    mManager->Update(0.0f);
    EXPECT_EQ(mManager->GetTopModal(), mDialog) << "the close message popped the dialog";
}

TEST_F(ButtonWidgetTest, LabelIsTheTextChildNamedLabel)
{
    TButton* button = MakeButton("name = 'b'");
    EXPECT_EQ(button->GetLabel(), "");
    Make<TText>(button, "{ name = 'label', w = 40, h = 16, label = 'Play' }");
    EXPECT_EQ(button->GetLabel(), "Play");
    button->SetLabel("Stop");
    EXPECT_EQ(button->GetLabel(), "Stop");
}
