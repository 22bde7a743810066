// Dialogs end to end on a real OpenGL device: dialog files read by the built-in window script
// build widget trees from nested Lua tables, and input on the widgets comes back to the Lua
// message loop, which the frame pump drives as the engine's task list would.
#include "tests/core/ui/WindowScriptTestSupport.h"

#include "tests/core/render/RendererTestSupport.h"

#include "core/files/ImageFiles.h"
#include "core/ui/TButton.h"
#include "core/ui/TImage.h"
#include "core/ui/TSlider.h"
#include "core/ui/TText.h"
#include "core/ui/TTextEdit.h"

#include <vector>

using namespace TS50;

namespace
{

class GlRenderer : public rendertest::RendererTest
{
protected:
    void SetUp() override { Start(false); }
};

class WindowDialogTest : public TWindowScriptFixture<GlRenderer>
{
protected:
    // A plain opaque picture of the given size in the asset tree.
    void WriteImage(const std::string& name, int width, int height)
    {
        // Every pixel gets the same opaque colour. The row pitch is width * 4 bytes.
        std::vector<uint32_t> pixels(size_t(width * height), 0xFF4080C0u);
        ASSERT_TRUE(
            SavePngImage(("user:" + name).c_str(), pixels.data(), width, height, width * 4));
        // A file saved under "user:" lands in the User folder. It is copied into assets and
        // indexed so dialog files can load it by name.
        std::filesystem::copy_file(mFolder + "/User/" + name, mFolder + "/assets/" + name);
        Index();
    }

    TWindow* Find(const char* name)
    {
        TWindow* top = mManager->GetTopModal();
        // Searches the whole tree of the top dialog. Returns null when no dialog is on the stack.
        return top ? top->FindChild(name, -1) : nullptr;
    }

    // A press and release at the centre of the window, in its own coordinates.
    static void Click(TWindow* window)
    {
        // For the 80 by 30 "yes" button this is (40, 15).
        const TPoint centre{window->GetWidth() / 2, window->GetHeight() / 2};
        window->OnMouseDown(centre);
        window->OnMouseUp(centre);
    }

    // Keys go to the focus window first, then to its dialog.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            const TString ch(TString(static_cast<int>(static_cast<unsigned char>(c))));
            TWindow* focus = mManager->GetFocus();
            // A character the focus window refuses, such as Enter on a text field, goes on to the
            // top dialog. Step runs once after the whole string so the Lua loop can read the
            // queued messages.
            if (focus && focus->OnChar(ch))
                continue;
            mManager->GetTopModal()->OnChar(ch);
        }
        Step();
    }
};

// The panel has three children: a title text, a "yes" button that holds its own text label, and a
// "no" button whose command records the name of the pressed button.
const char kQuestion[] = R"(
MakeDialog({
  Window({ name = 'panel', w = 300, h = 200,
    Text({ name = 'title', label = 'Leave the game?', x = 10, y = 10, w = 280, h = 30 }),
    Button({ name = 'yes', close = true, x = 10, y = 150, w = 80, h = 30,
      Text({ name = 'label', label = 'Yes', w = 80, h = 30 }) }),
    Button({ name = 'no', close = true, x = 200, y = 150, w = 80, h = 30,
      command = function() pressedNo = GetButtonName() end }),
  })
})
)";

} // namespace

TEST_F(WindowDialogTest, ADialogBuiltFromNestedTablesReturnsThePressedButton)
{
    WriteAsset("question.lua", kQuestion);
    // DoModal waits until the dialog closes, so the widgets below can be inspected while the
    // dialog is open.
    Run("return function() answer = DoModal('question.lua'); depth = GetWindowDepth() end");
    TWindow* panel = Find("panel");
    ASSERT_NE(panel, nullptr) << LogText();
    EXPECT_EQ(panel->GetParent(), mManager->GetTopModal());
    EXPECT_EQ(panel->GetChildren().size(), 3u);
    EXPECT_NE(dynamic_cast<TText*>(Find("title")), nullptr);
    EXPECT_STREQ(static_cast<TText*>(Find("title"))->GetText().CStr(), "Leave the game?");
    ASSERT_NE(dynamic_cast<TButton*>(Find("yes")), nullptr);
    // The rect comes from x, y, w and h: 10 + 80 = 90 and 150 + 30 = 180.
    EXPECT_EQ(Find("yes")->GetRect(), TRect(10, 150, 90, 180));

    Run("label = GetLabel('yes'); missing = GetLabel('maybe')");
    EXPECT_EQ(Global("label"), "Yes");
    // An unknown name gives "<name>_is_not_found".
    EXPECT_EQ(Global("missing"), "maybe_is_not_found");

    Click(Find("yes"));
    ASSERT_TRUE(StepUntilGlobal("answer", "yes")) << LogText();
    EXPECT_EQ(Global("depth"), "1") << "only the screen is left";

    // A button command set in the description runs with its button's name.
    Run("return function() answer = DoModal('question.lua') end");
    Click(Find("no"));
    ASSERT_TRUE(StepUntilGlobal("answer", "no")) << LogText();
    EXPECT_EQ(Global("pressedNo"), "no");
}

TEST_F(WindowDialogTest, CloseMessagesQueuedWhileTheScriptIsBusyAreServedLater)
{
    // The inner dialog holds a single button that closes it.
    WriteAsset("inner.lua", "MakeDialog({ Button({ name = 'shut', close = true, w = 20, h = 20 })"
                            " })\n");
    // Both dialogs close at once; the outer one's close message arrives while the inner one
    // is still awaited.
    Run("return function()\n"
        "  outer = PushModal('outer')\n"
        "  inner = PushModal('inner.lua')\n"
        "  ReadFile('inner.lua')\n"
        "  SetCommand('shut', function() DoPopModal(outer) end)\n"
        "  WaitForCloseMessage(inner); innerClosed = true\n"
        "  WaitForCloseMessage(outer); outerClosed = true\n"
        "end");
    // The click closes the inner dialog, and the button's command pops the outer one in the same
    // step. The script must still see both close messages, in the order it waits for them.
    Click(Find("shut"));
    ASSERT_TRUE(StepUntilGlobal("outerClosed", "true")) << LogText();
    EXPECT_EQ(Global("innerClosed"), "true");
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
}

TEST_F(WindowDialogTest, TextEntryTakesCharactersBackspaceAndEnter)
{
    WriteAsset("name.lua", R"(
MakeDialog({
  TextEdit({ name = 'player', x = 10, y = 10, w = 200, h = 30, length = 6 }),
  Button({ name = 'ok', close = true, default = true, x = 10, y = 50, w = 60, h = 30 }),
})
SetFocus('player')
)");
    Run("return function()\n"
        "  local id = PushModal('name.lua'); ReadFile('name.lua'); changes = 0\n"
        "  while true do\n"
        "    local m = WaitForMessage()\n"
        "    if m and m.type == kTextEditChanged and m.name == 'player' then\n"
        "      changes = changes + 1; typed = GetLabel('player')\n"
        "    elseif m and m.type == kModalClosed and m.name == id then break end\n"
        "  end\n"
        "  answer = gReturnValue\n"
        "end");
    ASSERT_NE(dynamic_cast<TTextEdit*>(mManager->GetFocus()), nullptr) << LogText();
    // "Annax" gives 5 changes, the two Backspaces 2 more and "e" 1 more: 8 changes, leaving
    // "Anne".
    Type("Annax");
    Type("\b\b");
    Type("e");
    ASSERT_TRUE(StepUntilGlobal("typed", "Anne")) << LogText();
    EXPECT_EQ(Global("changes"), "8");
    Type("longer"); // refused past the field's length of six
    ASSERT_TRUE(StepUntilGlobal("typed", "Annelo"));
    // Code 13 is Enter. The field refuses Enter, so Type passes it to the dialog, and the default
    // "ok" button closes it and makes gReturnValue "ok".
    Type("\r");
    ASSERT_TRUE(StepUntilGlobal("answer", "ok")) << LogText();
}

TEST_F(WindowDialogTest, ADraggedSliderReportsTheEndOfTheDrag)
{
    // A 20-wide thumb on the 300-wide slider leaves 280 pixels of travel. As in the slider unit
    // test, a press at x 5 followed by a move to x 145 gives 140 / 280 = 0.5.
    WriteImage("thumb.png", 20, 20);
    WriteAsset("volume.lua", "MakeDialog({ Slider({ name = 'volume', x = 0, y = 0, w = 300, h = 20,"
                             " sliderimage = 'thumb.png' }) })\n");
    Run("return function()\n"
        "  PushModal('volume.lua'); ReadFile('volume.lua')\n"
        "  local m\n"
        "  repeat m = WaitForMessage() until m and m.type == kSliderMouseUp\n"
        "  released = m.name\n"
        "end");
    auto* slider = dynamic_cast<TSlider*>(Find("volume"));
    ASSERT_NE(slider, nullptr) << LogText();
    ASSERT_TRUE(slider->IsHorizontal());
    slider->OnMouseDown(TPoint{5, 10});
    slider->OnMouseMove(TPoint{145, 10});
    EXPECT_NEAR(slider->GetValue(), 0.5f, 0.01f);
    slider->OnMouseMove(TPoint{900, 10}); // past the end
    slider->OnMouseUp(TPoint{900, 10});
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    ASSERT_TRUE(StepUntilGlobal("released", "volume"));
}

TEST_F(WindowDialogTest, ASplashWithoutAMovieShowsItsImageUntilItsTimeIsUp)
{
    WriteImage("splash.png", 64, 48);
    // The time passed to DisplaySplash is compared against GetTimer below, so "took" must be at
    // least 300.
    Run("return function() started = GetTimer(); DisplaySplash('intro', 'splash.png', 300);"
        "  took = GetTimer() - started end");
    TWindow* image = nullptr;
    // The splash dialog appears only after the script runs, so frames are pumped until its image
    // exists.
    ASSERT_TRUE(StepUntil([&] { return (image = Find("splashimage")) != nullptr; }));
    auto* shown = dynamic_cast<TImage*>(image);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->GetTexture(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Global("took") != "nil"; }));
    EXPECT_GE(std::atof(Global("took").c_str()), 300.0);
    EXPECT_EQ(mManager->GetTopModal(), mScreen) << "the splash dialog is gone";
    // With no movie available, the splash logs this and falls back to its image.
    EXPECT_NE(LogText().find("movies are not available"), std::string::npos);

    // A key ends it early; without an image it ends at once.
    Run("return function() DisplaySplash('', 'splash.png', 60000); early = true end");
    ASSERT_TRUE(StepUntil([&] { return Find("splashimage") != nullptr; }));
    Step();
    // The 60000 limit is far beyond what the steps take, so reaching "early" shows that the key
    // message ended the splash.
    mScript->DeliverMessage(new TMessage(kPressAnyKey, "", nullptr), nullptr);
    ASSERT_TRUE(StepUntilGlobal("early", "true"));
    // With a nil image, the splash returns without waiting, and the screen is left as the top
    // window.
    Run("return function() DisplaySplash('', nil, 60000); none = true end");
    ASSERT_TRUE(StepUntilGlobal("none", "true"));
    EXPECT_EQ(mManager->GetTopModal(), mScreen);
}
