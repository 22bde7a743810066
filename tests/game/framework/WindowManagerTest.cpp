// The game window manager: building layout files into window trees (types, blocks, styles,
// layers), pending windows, closing, mouse routing and the mouse leaving the game area.
#include "tests/game/framework/WindowManagerTestSupport.h"

#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCWindowElementFactory.h"
#include "game/framework/kxCGame.h"

#include <string>
#include <vector>

using namespace TS50;
using frameworktest::FadeStandIn;

namespace
{

// The tree written "Name(layer)[children...]", with the attributes the base reads: only the
// name and the layer, enough to see what the builder made.
std::string Shape(kxCWindow* window)
{
    if (!window)
        return "null";
    std::string out =
        std::string(window->GetName().CStr()) + "(" + std::to_string(window->GetLayer()) + ")";
    if (window->GetChildren().empty())
        return out;
    out += "[";
    for (size_t i = 0; i < window->GetChildren().size(); ++i)
        out += (i ? "," : "") + Shape(window->GetChildren()[i]);
    return out + "]";
}

class Layouts : public frameworktest::WindowManagerTest
{
};

} // namespace

TEST_F(Layouts, TheBuilderFollowsTheFormat)
{
    Write("assets/gui/layouts/cycle.txt", "include = gui/layouts/cycle.txt\nPanel { name = C }");
    struct Case
    {
        const char* text;
        const char* shape;
        const char* logged; // a log line the case must write, or null
    } cases[] = {
        // The root's layer is -2 and nothing else is open: a top window gets -1.
        {"Panel { name = A Panel { name = B } }", "A(-1)[B(0)]", nullptr},
        {"name = ignored\nPanel\n{\n name = A\n}", "A(-1)", nullptr},
        {"Nothing { }\nPanel { name = A }", "A(-1)", "Unknown command:Nothing"},
        // "xPos -10" is two bare words: both are tried as child windows.
        {"Panel { name = A xPos -10 }", "A(-1)", "Unknown command:-10"},
        // An unknown child's block is skipped whole; the next sibling is built.
        {"Panel { name = A Gadget { name = G Panel { } } Panel { name = B } }", "A(-1)[B(0)]",
         "Unknown command:Gadget"},
        {"Panel{ name = A }", "null", "Unknown command:Panel{"},
        {"Panel { layer = 5 name = A Panel { name = B } }", "A(5)[B(6)]", nullptr},
        {"Panel { layer = 999 name = A }", "A(-1)", nullptr},
        {"Panel { name = A Panel { name = B layer = 7 } }", "A(-1)[B(0)]", nullptr},
        // The top window's layer is looked at when its first child starts.
        {"Panel { name = A Panel { name = B } layer = 7 }", "A(-1)[B(0)]", nullptr},
        {"Panel { name = A layer 4 }", "A(4)", nullptr},
        {"Panel { name = A }\nPanel { name = Second }", "A(-1)", nullptr},
        {"\xEF\xBB\xBFPanel { name = A#1 }", "A#1(-1)", nullptr},
        {"include = gui/layouts/cycle.txt", "C(-1)", "Layout include cycle: gui/layouts/cycle.txt"},
        {"name = only", "null", "Layout file names no known window type"},
        {"Panel { styleUse = Missing name = A }", "A(-1)", "Unknown layout style: Missing"},
    };
    for (const Case& c : cases)
    {
        kxCWindow* window = Load(c.text);
        EXPECT_EQ(Shape(window), c.shape) << c.text;
        if (c.logged)
        {
            EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.text;
        }
        gWindowManager->CloseWindow(false, window);
        EXPECT_EQ(gWindowManager->GetPendingCount(), 0);
    }
}

TEST_F(Layouts, ExplicitEmptyValuesAndStyles)
{
    kxCWindow* window = Load("styleDefine = Look { name = \"\" width 30 }\n"
                             "styleDefine = Look { width 99 }\n"
                             "Panel { styleUse = Look height = 20 Panel { name = \"\" } }");
    ASSERT_NE(window, nullptr);
    // A style keeps its explicit empty as the marker byte; a block stores the empty text.
    EXPECT_EQ(window->GetName(), "\x07");
    EXPECT_EQ(window->GetWidth(), 30);
    EXPECT_EQ(window->GetHeight(), 20);
    ASSERT_EQ(window->GetChildren().size(), 1u);
    EXPECT_EQ(window->GetChildren()[0]->GetName(), "");
}

TEST_F(Layouts, PositionsAreRelativeToTheParent)
{
    kxCWindow* window = Load("Panel { xPos = -100 yPos 20 Panel { xPos 5 yPos = -5 } }");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetPosition(), TVec2i(412, 404));
    EXPECT_EQ(window->GetChildren()[0]->GetPosition(), TVec2i(417, 399));
}

TEST_F(Layouts, MissingFileAndMenusSetUp)
{
    EXPECT_EQ(gWindowManager->LoadLayout("gui/layouts/none.txt", true, gRootWindow), nullptr);
    EXPECT_NE(LogText().find("Cannot open layout file: gui/layouts/none.txt"), std::string::npos);

    auto* menu = static_cast<FadeStandIn*>(Load("FadeStandIn { name = M FadeStandIn { } }"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->setUpRuns, 1);
    // A nested menu joins its parent (and is deleted with it), but is not set up.
    ASSERT_EQ(menu->GetChildren().size(), 1u);
    EXPECT_EQ(static_cast<FadeStandIn*>(menu->GetChildren()[0])->setUpRuns, 0);
}

TEST_F(Layouts, TheFactoryRegistersTheTenElements)
{
    const std::string log = LogText();
    const char* names[] = {
        "Panel",    "TextBox",     "Button", "TextButton",    "DelayedTextButton",
        "CheckBox", "RadioButton", "Slider", "AnimatedPanel", "ParticlePanel"};
    size_t at = 0;
    for (const char* name : names)
    {
        at = log.find(std::string("Registering window element: ") + name + "\n", at);
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_TRUE(gElementFactory->IsRegistered(HashString(name))) << name;
    }
    EXPECT_EQ(kxCPanel::StaticTypeId(), HashString("Panel"));
    EXPECT_EQ(gElementFactory->CreateElement(HashString("Gadget"), gRootWindow, false), nullptr);
}

class Windows : public frameworktest::WindowManagerTest
{
};

TEST_F(Windows, PendingWindowsAreFoundBeforeTheyAreAttached)
{
    kxCWindow* menu = Load("Panel { name = Menu Panel { name = Inner } }", true);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetParent(), nullptr);
    EXPECT_EQ(gWindowManager->FindWindow("Inner"), menu->GetChildren()[0]);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(), menu);
    EXPECT_EQ(gWindowManager->GetTopLayer(), 0);
    // A second layout stacks above the pending one.
    kxCWindow* second = Load("Panel { name = Second }", false);
    EXPECT_EQ(second->GetLayer(), 1);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(), menu);

    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->GetPendingCount(), 0);
    EXPECT_EQ(menu->GetParent(), gRootWindow);
    EXPECT_EQ(gWindowManager->FindWindow("Second"), second);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(), menu);
    EXPECT_EQ(gWindowManager->FindWindow("Nobody"), nullptr);
}

TEST_F(Windows, ClosingDuringAnUpdateWithTheFadeAndAtOnce)
{
    FadeStandIn* fade = LoadFade();
    kxCWindow* a = Load("Panel { name = A }");
    kxCWindow* b = Load("Panel { name = B }");
    gWindowManager->UpdateWindows(16);

    // While the tree updates a close only flags the window; the step's sweep deletes it.
    gWindowManager->SetUpdating(true);
    gWindowManager->CloseWindow(false, a);
    EXPECT_TRUE(a->IsClosing());
    gWindowManager->SetUpdating(false);
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->FindWindow("A"), nullptr);

    // Waiting for the fade keeps the window until the screen is covered.
    gWindowManager->CloseWindow(true, b);
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->FindWindow("B"), b);
    fade->value = 400;
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->FindWindow("B"), b); // the target is not covered yet
    fade->target = 400;
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(gWindowManager->FindWindow("B"), nullptr);

    // Covered already, or not waiting: deleted at once, also before being attached.
    kxCWindow* c = Load("Panel { name = C }");
    gWindowManager->CloseWindow(true, c);
    EXPECT_EQ(gWindowManager->FindWindow("C"), nullptr);
    EXPECT_EQ(gWindowManager->GetPendingCount(), 0);
    gWindowManager->CloseWindow(false, nullptr);
}

namespace
{

// A game object that counts the mouse leaving and coming back.
class EdgeCountingGame : public kxCGame
{
public:
    void OnMouseLeave() override { ++leaves; }
    void OnMouseReenter() override { ++reentries; }
    int leaves = 0;
    int reentries = 0;
};

// A window that takes every press and remembers where.
class Catcher : public kxCWindow
{
public:
    bool OnMouseDown(const TVec2i& position) override
    {
        last = position;
        ++presses;
        return true;
    }
    TVec2i last;
    int presses = 0;
};

} // namespace

TEST_F(Windows, MouseIsSwallowedWhileLockedAndDroppedWhileFading)
{
    FadeStandIn* fade = LoadFade();
    auto* catcher = new Catcher();
    gRootWindow->AddChild(catcher);

    EXPECT_TRUE(gWindowManager->OnMouseDown({2000, -3}));
    EXPECT_EQ(catcher->last, TVec2i(1023, 0)); // clamped to the game area
    EXPECT_EQ(gWindowManager->GetMousePosition(), TVec2i(1023, 0));

    gWindowManager->SetInputLocked(true);
    EXPECT_TRUE(gWindowManager->OnMouseDown({10, 10}));
    EXPECT_EQ(catcher->presses, 1);
    gWindowManager->SetInputLocked(false);

    fade->fading = true;
    EXPECT_FALSE(gWindowManager->OnMouseDown({20, 20}));
    EXPECT_FALSE(gWindowManager->OnMouseMove({20, 20}));
    EXPECT_FALSE(gWindowManager->OnMouseUp({20, 20}));
    EXPECT_EQ(catcher->presses, 1);
    EXPECT_EQ(gWindowManager->GetMousePosition(), TVec2i(1023, 0));

    // With nothing under the mouse the modal root still takes the event.
    fade->fading = false;
    gRootWindow->RemoveChild(catcher);
    delete catcher;
    EXPECT_TRUE(gWindowManager->OnMouseUp({20, 20}));
}

TEST_F(Windows, LeavingAndReenteringTheGameAreaRunOnceEach)
{
    EdgeCountingGame game;
    gGame = &game;

    struct Step
    {
        TVec2i position;
        int leaves;
        int reentries;
    } steps[] = {
        {{500, 300}, 0, 0},  {{-5, 300}, 1, 0}, {{-50, 20}, 1, 0},   {{100, 300}, 1, 1},
        {{1024, 768}, 1, 1}, {{1025, 5}, 2, 1}, {{1024, 767}, 2, 1}, {{1023, 767}, 2, 2},
    };
    for (const Step& step : steps)
    {
        gWindowManager->OnMouseMove(step.position);
        EXPECT_EQ(game.leaves, step.leaves) << step.position.x << "," << step.position.y;
        EXPECT_EQ(game.reentries, step.reentries) << step.position.x << "," << step.position.y;
    }
    gGame = nullptr;
}
