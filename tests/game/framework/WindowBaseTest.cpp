// The game window base: the window tree's searches, positions and mouse routing, the sweep of
// closed windows against the screen fade, and the fade overlay.

#include "FrameworkTestSupport.h"

#include "core/sprites/TSprite.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/wrappers/kxCSceneCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"

#include <cstring>
#include <string>
#include <vector>

namespace TS50
{
namespace
{

// A window that notes its mouse events and its deletion.
class NotingWindow : public kxCWindow
{
public:
    // Name and layer are set here, so each window in a test tree takes one call to build.
    NotingWindow(const char* name, int layer, bool modal, std::vector<std::string>* notes)
        : kxCWindow(modal), mNotes(notes)
    {
        SetName(name);
        SetLayer(layer);
    }
    // This body runs before the base destructor deletes the children, which is why a parent's note
    // comes before its children's notes.
    ~NotingWindow() override
    {
        if (mNotes)
            mNotes->push_back(std::string("deleted ") + GetName().CStr());
    }
    bool OnMouseDown(const TVec2i& position) override
    {
        if (mNotes)
            mNotes->push_back(std::string("down ") + GetName().CStr());
        // Every press it receives is noted; it is claimed if takesMouse is set, otherwise the base
        // handler decides.
        return takesMouse || kxCWindow::OnMouseDown(position);
    }

    bool takesMouse = false;

private:
    // Null for the stack roots, whose own deletion at the end of a test need not be noted.
    std::vector<std::string>* mNotes;
};

// A fade window whose value and target a test sets.
class HandFade : public kxIScreenFade
{
public:
    // The fade counts as running while value differs from target; the tests move both by hand.
    bool IsFading() const override { return value != target; }
    int GetFadeValue() const override { return value; }
    int GetFadeTarget() const override { return target; }
    void StartFade(int t) override { target = t; }
    void SetOpaque() override { value = target = kCovered; }
    void ShowSavingMessage(int) override {}
    void RemoveInputBlocker() override {}

    int value = 0;
    int target = 0;
};

// The finder lambda in the sweep test captures nothing, so it reaches that test's local fade
// through this pointer.
HandFade* gHandFade = nullptr;

class WindowBase : public frameworktest::FolderTest
{
protected:
    void TearDown() override
    {
        // The finder and the pointer are cleared when the fixture ends, so no later test finds a
        // fade that was a local of an earlier test.
        SetScreenFadeFinder(nullptr);
        gHandFade = nullptr;
        FolderTest::TearDown();
    }

    // A child of parent (null: no parent) that notes into notes.
    NotingWindow* Child(kxCWindow* parent, const char* name, int layer = 0, bool modal = false)
    {
        // Allocated on the heap because a parent deletes its children along with itself; every
        // call gives a parent, so each tree is freed with its stack root.
        auto* window = new NotingWindow(name, layer, modal, &notes);
        if (parent)
            parent->AddChild(window);
        return window;
    }

    std::vector<std::string> notes;
};

TEST_F(WindowBase, FindTopModalPrefersDescendantsAndEarlierChildrenAtEqualLayers)
{
    NotingWindow root("root", 0, false, nullptr);
    NotingWindow* first = Child(&root, "first", 3, true);
    NotingWindow* second = Child(&root, "second", 3, true);
    // first and second share layer 3, and the earlier child wins.
    EXPECT_EQ(root.FindTopModal(), first);

    // A modal child of the second on the same layer beats its parent, but not the earlier
    // sibling; one layer up it wins outright.
    NotingWindow* inner = Child(second, "inner", 3, true);
    // At an equal layer a modal descendant beats the window itself.
    EXPECT_EQ(second->FindTopModal(), inner);
    EXPECT_EQ(root.FindTopModal(), first);
    inner->SetLayer(4);
    EXPECT_EQ(root.FindTopModal(), inner);

    NotingWindow plain("plain", 9, false, nullptr);
    // A window that is not modal and has no children yields null.
    EXPECT_EQ(plain.FindTopModal(), nullptr);
}

TEST_F(WindowBase, ClosingAndExcludedSubtreesCountAsLayerMinusTwo)
{
    NotingWindow root("root", 1, false, nullptr);
    NotingWindow* menu = Child(&root, "menu", 5);
    Child(menu, "button", 7);
    NotingWindow* fade = Child(&root, "fade", 9);
    // The top layer is the highest layer anywhere in the subtree, here fade's 9.
    EXPECT_EQ(root.GetTopLayer(), 9);
    fade->SetExcluded(true);
    // With fade excluded, the highest layer left is the button's 7, below menu; the excluded
    // window itself reports -2.
    EXPECT_EQ(root.GetTopLayer(), 7);
    EXPECT_EQ(fade->GetTopLayer(), -2);
    // Closing menu drops both its 5 and its button's 7, leaving root's own layer 1.
    menu->SetClosing(true);
    EXPECT_EQ(root.GetTopLayer(), 1) << "the closing menu's button does not count either";
}

TEST_F(WindowBase, LayoutPositionsBecomeScreenPositionsAndMovesReachOnlyChildren)
{
    NotingWindow root("root", 0, false, nullptr);
    root.SetPosition({100, 50});
    NotingWindow* panel = Child(&root, "panel");
    panel->SetPosition({10, 20});
    NotingWindow* button = Child(panel, "button");
    button->SetPosition({1, 2});

    // The top window of a layout takes the parent given; below it each uses its own.
    NotingWindow layoutTop("top", 0, false, nullptr);
    layoutTop.SetPosition({5, 5});
    // (5, 5) plus root's (100, 50) gives (105, 55).
    layoutTop.OffsetByParent(&root);
    EXPECT_EQ(layoutTop.GetPosition(), TVec2i(105, 55));
    // Given null, the panel offsets by its own parent, root: (10 + 100, 20 + 50). Its child then
    // offsets from the panel's new position: (1 + 110, 2 + 70).
    panel->OffsetByParent(nullptr);
    EXPECT_EQ(panel->GetPosition(), TVec2i(110, 70));
    EXPECT_EQ(button->GetPosition(), TVec2i(111, 72));

    // The move is the difference from the old position, (100, 50). It is added to the root and to
    // each direct child, so panel goes from (110, 70) to (210, 120).
    root.MoveTo({200, 100});
    EXPECT_EQ(root.GetPosition(), TVec2i(200, 100));
    EXPECT_EQ(panel->GetPosition(), TVec2i(210, 120));
    EXPECT_EQ(button->GetPosition(), TVec2i(111, 72)) << "grandchildren stay";
}

TEST_F(WindowBase, MouseGoesFrontFirstAndModalWindowsStopIt)
{
    NotingWindow root("root", 0, false, nullptr);
    NotingWindow* back = Child(&root, "back");
    NotingWindow* front = Child(&root, "front");
    // front was added last and gets the press first; neither child claims it and root is not
    // modal, so the result is false.
    EXPECT_FALSE(root.OnMouseDown({0, 0}));
    EXPECT_EQ(notes, (std::vector<std::string>{"down front", "down back"}));

    notes.clear();
    front->SetModal(true);
    // A modal front window claims the press, and back never sees it.
    EXPECT_TRUE(root.OnMouseDown({0, 0}));
    EXPECT_EQ(notes, (std::vector<std::string>{"down front"}));

    notes.clear();
    front->SetModal(false);
    back->takesMouse = true;
    // back claims the press, but front, being in front, is still asked first.
    EXPECT_TRUE(root.OnMouseDown({0, 0}));
    EXPECT_EQ(notes, (std::vector<std::string>{"down front", "down back"}));
}

TEST_F(WindowBase, FindByNameSearchesDepthFirstInChildOrder)
{
    NotingWindow root("root", 0, false, nullptr);
    NotingWindow* a = Child(&root, "a");
    NotingWindow* deep = Child(a, "twin");
    Child(&root, "twin");
    // The search goes depth-first, so the twin under a is found before root's own twin; the window
    // the search starts from can match too.
    EXPECT_EQ(root.FindByName("twin"), deep);
    EXPECT_EQ(root.FindByName("root"), &root);
    EXPECT_EQ(root.FindByName("none"), nullptr);
    EXPECT_TRUE(deep->IsDescendantOf(&root));
    EXPECT_FALSE(root.IsDescendantOf(deep));
}

TEST_F(WindowBase, DeletingAWindowDeletesItsChildrenAndUnlinksItFromItsParent)
{
    NotingWindow root("root", 0, false, nullptr);
    NotingWindow* menu = Child(&root, "menu");
    Child(menu, "a");
    Child(menu, "b");
    // The deletion also unlinks menu from root, so root has no children left when the test ends.
    delete menu;
    EXPECT_EQ(notes, (std::vector<std::string>{"deleted menu", "deleted a", "deleted b"}));
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST_F(WindowBase, TheSweepKeepsAWindowWaitingForTheFadeUntilTheScreenIsCovered)
{
    NotingWindow root("root", 0, false, nullptr);
    NotingWindow* open = Child(&root, "open");
    Child(open, "nested")->SetClosing(true);
    NotingWindow* waiting = Child(&root, "waiting");
    waiting->SetClosing(true);
    waiting->SetWaitForFade(true);
    Child(waiting, "waitingChild")->SetClosing(true);
    Child(&root, "closed")->SetClosing(true);

    HandFade fade;
    gHandFade = &fade;
    SetScreenFadeFinder([]() -> kxIScreenFade* { return gHandFade; });
    // Value 200 heading to 400 is not covered, so the waiting window must stay.
    fade.value = 200;
    fade.target = 400;
    // The sweep deletes closing windows at any depth, in child order: nested under open first,
    // then closed. A waiting window is kept whole, its own closing child included.
    root.RemoveClosedChildren();
    EXPECT_EQ(notes, (std::vector<std::string>{"deleted nested", "deleted closed"}));
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(root.GetChildren()[1], waiting) << "kept, its own closing child too";
    EXPECT_EQ(waiting->GetChildren().size(), 1u);

    // Value at 400 with the target elsewhere is not covered either.
    fade.value = 400;
    fade.target = 0;
    root.RemoveClosedChildren();
    EXPECT_EQ(root.GetChildren().size(), 2u);
    // Only value and target both at 400 count as covered, and the waiting window goes.
    fade.target = 400;
    root.RemoveClosedChildren();
    EXPECT_EQ(root.GetChildren().size(), 1u);

    // Without a fade window nothing waits for it.
    notes.clear();
    SetScreenFadeFinder(nullptr);
    NotingWindow* late = Child(&root, "late");
    late->SetClosing(true);
    late->SetWaitForFade(true);
    // With no finder, the wait flag is ignored and late is deleted at once.
    root.RemoveClosedChildren();
    EXPECT_EQ(notes, (std::vector<std::string>{"deleted late"}));
    EXPECT_FALSE(IsScreenFading());
}

TEST_F(WindowBase, LayoutAttributesAndTheFadeOverlay)
{
    kxCSceneCV scene;
    // The overlay sprites join this scene. The scene is a local, so it is unset at the end of the
    // test.
    SetGameScene(&scene);
    const struct
    {
        const char* text;
        bool overlay;
        float alpha;
    } cases[] = {
        {"name = dim, xPos = 3, yPos = 4, width = 30, height = 20, fadeAlphaPercentage = 0", false,
         0},
        {"name = dim, fadeAlphaPercentage = -5", false, 0},
        {"name = dim, xPos = 3, fadeAlphaPercentage = 100", true, 1.0f},
        {"name = dim, fadeAlphaPercentage = 40", true, 0.4f},
    };
    for (const auto& c : cases)
    {
        kxCAttributeSet attributes;
        // Each case parses into a fresh set. A fadeAlphaPercentage of zero or below gives no
        // overlay.
        kxCAttributeSet::LoadFromText(c.text, std::strlen(c.text), &attributes);
        kxCWindow window(false);
        // The layer is set before the attributes load, and the overlay's sprite carries that same
        // layer, 6.
        window.SetLayer(6);
        window.LoadAttributes(&attributes);
        EXPECT_EQ(window.GetName(), TString("dim"));
        EXPECT_EQ(window.HasFadeOverlay(), c.overlay) << c.text;
        if (!c.overlay)
            continue;
        auto* overlay = static_cast<kxCSpriteCV*>(window.GetFadeOverlay().get());
        const TSpritePtr& engine = overlay->GetEngineSprite();
        ASSERT_TRUE(engine);
        EXPECT_EQ(engine->mLayer, 6);
        EXPECT_FLOAT_EQ(engine->mLocal.alpha, c.alpha) << c.text;
        EXPECT_EQ(engine->mLocal.color.r, 1.0f);
        // The percentage is alpha * 100 rounded: 0.4 gives int(40.5), which is 40, and 1.0 gives
        // 100.
        EXPECT_EQ(window.GetFadePercentage(), int(c.alpha * 100 + 0.5f));
        EXPECT_EQ(overlay->GetPosition(), window.GetPosition());
        // The overlay joins and leaves the scene with its window.
        window.AddToScene();
        EXPECT_TRUE(overlay->IsInScene());
        window.RemoveFromScene();
        EXPECT_FALSE(overlay->IsInScene());
        // The window is added back before it leaves scope, so the check after the loop shows that
        // destroying it takes its overlay out of the scene.
        window.AddToScene();
    }
    EXPECT_TRUE(scene.GetRoot()->Children().Size() == 0) << "deleted windows left the scene";

    // A size set before (by an image) wins over the layout's.
    kxCAttributeSet sized;
    sized.Set("width", "30");
    sized.Set("height", "20");
    kxCWindow image(false);
    image.SetSize(64, 48);
    // The 64 by 48 set beforehand stays; the layout's 30 and 20 are not applied.
    image.LoadAttributes(&sized);
    EXPECT_EQ(image.GetWidth(), 64);
    EXPECT_EQ(image.GetHeight(), 48);

    // The damaged-save message fades windows whose layout asked for no overlay.
    kxCWindow bare(false);
    // SetFadeAlpha builds an overlay on a window that had none, and 50 reads back as its
    // percentage.
    bare.SetFadeAlpha(50);
    ASSERT_TRUE(bare.HasFadeOverlay());
    EXPECT_EQ(bare.GetFadePercentage(), 50);
    SetGameScene(nullptr);
}

} // namespace
} // namespace TS50
