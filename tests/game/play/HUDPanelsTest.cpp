// The level HUD on the OpenGL renderer: the find list's rows, counts, strike-through and
// sentence, the HUD window's rows and slot markers, the inventory strip's slots, labels and
// scrolling, the switch between the two panels, the hint buttons' recharge and the mini-game
// HUD's help text, all from layouts built by the game's own menu factory.
#include "ElementTestSupport.h"
#include "LevelTestSupport.h"

#include "game/entities/RandomSelection.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGComponentFactory.h"
#include "game/entities/kxCHOGEntity.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIHintManager.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCDelayedTextButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxISprite.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCCursorManager.h"
#include "game/play/kxCGUI.h"
#include "game/play/kxCHOGGUI.h"
#include "game/play/kxCHOGMiniGameGUI.h"
#include "game/play/kxCHOGPlayServices.h"
#include "game/play/kxCLevelWindowServices.h"

#include <memory>
#include <string>
#include <vector>

using namespace TS50;

namespace
{

// A hint manager that answers with its answer field, so a test decides whether a hint counts as
// shown.
class AnsweringHints : public kxIHintManager
{
public:
    bool ShowHint() override { return answer; }
    bool answer = false;
};

// The HUD layout's pieces: rows item1..itemN, slot markers inv1..invM 60 pixels apart.
struct HUDShape
{
    // Number of row boxes item<firstRow> onwards.
    int rows = 3;
    // Number of slot markers inv1..invM; zero leaves the strip with no slot positions.
    int slots = 0;
    // Number of the first row box; a case below expects 0 rows when it is 2.
    int firstRow = 1;
    // Adds the journal and both scroll buttons; without them the strip's scroll-left button is
    // null.
    bool journalAndScroll = true;
};

// Registers the game's menus and components, installs recording audio, the answering hint manager
// and the play and level window services, and writes the images the layouts name. TearDown undoes
// all globals, including the strip's static slot positions and scroll offset and the find-list row
// count, which building a HUD changes and which would otherwise carry into the next test.
class HUDPanels : public frameworktest::ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        // Registration output is captured only to keep it out of the test log; both strings are
        // dropped.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ProvideFrameworkMenus();
        mMenus.RegisterMenus();
        mComponents.RegisterComponents();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        gMenuFactory = &mMenus;
        gComponentFactory = &mComponents;
        gAudioManager = &mAudio;
        gHintManager = &mHints;
        InstallPlayServices();
        InstallLevelWindowServices();
        // The strike image is 8 pixels wide; what the tests check is its drawn width after
        // scaling.
        WriteImage(kxCHOGListPanel::kStrikeImage, 8, 4);
        WriteImage("gui/graphics/hud/bar.png", 1024, 150);
        WriteImage("gui/graphics/hud/panel.png", 600, 100);
        WriteImage("gui/graphics/hud/button.png", 40, 40);
    }
    void TearDown() override
    {
        mHUD.reset();
        mItems.clear();
        SetLevelWindowServices(nullptr);
        SetPlayServices(nullptr);
        gHintManager = nullptr;
        gAudioManager = nullptr;
        gComponentFactory = nullptr;
        gMenuFactory = nullptr;
        kxCHOGInventoryPanel::sSlotPositions.clear();
        kxCHOGInventoryPanel::sScrollOffset = 0;
        // Put back to 12, since building a HUD sets the count from its row boxes.
        gFindListRowCount = 12;
        ElementTest::TearDown();
    }

    // A button block of the given type and name with the 40 by 40 button image.
    static std::string Button(const char* type, const std::string& name)
    {
        return std::string(type) + "\n{\n name = " + name +
               "\n imageUp = gui/graphics/hud/button.png\n}\n";
    }
    // A kxCGUI layout at yPos 300 with background, list and inventory panels, the rows, the
    // singleItem box, slot markers, hint and options buttons and, if asked, journal and scroll
    // buttons. Row n sits at xPos -200 and yPos n * 30 - 60 (row 1 at -30, row 3 at 30); marker n
    // at xPos n * 60 - 300 (marker 1 at -240).
    static std::string Layout(const HUDShape& shape)
    {
        std::string text =
            "kxCHOGGUI\n{\n name = HOGGUIWindow\n yPos = 300\n"
            "Panel\n{\n name = HOGGUIBackground\n image = gui/graphics/hud/bar.png\n}\n"
            "Panel\n{\n name = HOGGUIListPanel\n image = gui/graphics/hud/panel.png\n}\n"
            "Panel\n{\n name = HOGGUIInvPanel\n image = gui/graphics/hud/panel.png\n}\n";
        // Row names follow the shape's first number, so a shape starting at 2 has no item1.
        for (int n = shape.firstRow; n < shape.firstRow + shape.rows; ++n)
            text += "TextBox\n{\n name = item" + std::to_string(n) +
                    "\n lineSize = 20\n width = 200\n height = 24\n xPos = -200\n yPos = " +
                    std::to_string(n * 30 - 60) + "\n}\n";
        text += "TextBox\n{\n name = singleItem\n lineSize = 20\n width = 500\n height = 24\n}\n";
        for (int n = 1; n <= shape.slots; ++n)
            text += "Panel\n{\n name = inv" + std::to_string(n) +
                    "\n width = 40\n height = 40\n xPos = " + std::to_string(n * 60 - 300) +
                    "\n}\n";
        text +=
            Button("DelayedTextButton", "GUIHintButton") + Button("Button", "HOGGUIOptionsButton");
        if (shape.journalAndScroll)
            text += Button("Button", "HOGGUIJournalButton") +
                    Button("Button", "HOGGUIInvScrollLeft") +
                    Button("Button", "HOGGUIInvScrollRight");
        return text + "}\n";
    }
    // Builds a HUD from a freshly written layout through the level window services, then lets the
    // window manager settle so the HUD's windows can be found by name.
    kxCGUI* MakeHUD(const HUDShape& shape = {})
    {
        // The strip finds its buttons anywhere in the tree: the last HUD goes first.
        mHUD.reset();
        // The update lets the old HUD's windows leave the tree before the new ones are made, so
        // lookups by name find only the new ones.
        gWindowManager->UpdateWindows(0);
        WriteText("gui/layouts/game/hud.txt", Layout(shape));
        // Set up again so the rewritten layout file is the one read.
        InitFileSystem();
        // The level path "levels/attic.txt" gives "attic", which turns up in the sentence labels
        // of the single-item test.
        mHUD.reset(static_cast<kxCGUI*>(GetLevelWindowServices()->CreateHUD(
            "gui/layouts/game/hud.txt", nullptr, "levels/attic.txt")));
        gWindowManager->UpdateWindows(0);
        return mHUD.get();
    }
    std::string Text(const char* name)
    {
        auto* box = Find<kxCTextBox>(name);
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "<none>";
    }
    std::string Row(int n) { return Text(("item" + std::to_string(n)).c_str()); }
    // An item of that name with a 32 by 32 sprite, owned by the test.
    kxIEntity* MakeItem(const char* name)
    {
        auto entity = std::make_unique<kxCHOGEntity>();
        auto* attributes = new kxCAttributeComponent(entity.get());
        attributes->AddStringAttribute("name", name, true);
        entity->InsertComponent(kxCAttributeComponent::StaticTypeId(), attributes);
        auto* sprite = new kxCSpriteComponent(entity.get());
        sprite->CreateBlankSprite(32, 32, true);
        entity->InsertComponent(kxCSpriteComponent::StaticTypeId(), sprite);
        mItems.push_back(std::move(entity));
        return mItems.back().get();
    }
    // Width on screen rounded to the nearest pixel: image width times horizontal scale plus 0.5,
    // or -1 for another sprite type. The 8-pixel strike image drawn 30 wide gives 30.
    static int DrawnWidth(const std::shared_ptr<kxISprite>& sprite)
    {
        auto* image = dynamic_cast<kxCSpriteCV*>(sprite.get());
        return image ? static_cast<int>(image->GetWidth() * image->GetScaleX() + 0.5f) : -1;
    }
    static kxCSpriteComponent* SpriteOf(kxIEntity* item)
    {
        kxCSpriteComponent* sprite = nullptr;
        GetComponent(item, sprite);
        return sprite;
    }

    kxCHOGMenuFactory mMenus;
    kxCHOGComponentFactory mComponents;
    leveltest::RecordingAudio mAudio;
    AnsweringHints mHints;
    std::unique_ptr<kxCGUI> mHUD;
    std::vector<std::unique_ptr<kxIEntity>> mItems;
};

// Each added copy raises the count shown in the row and each find lowers it: three adds give
// "key(3)", finds give "key(2)" and then "key", and only the third find strikes the row. Adding
// the name again takes the strike away.
TEST_F(HUDPanels, TheFindListCountsRepeatedNamesAndStrikesOffTheFoundOnes)
{
    kxCHOGListPanel& list = MakeHUD()->GetList();
    // Checked on every step: the row's strike sprite exists even while it is not shown.
    const auto& strike = [&] { return list.Find("key")->strike; };
    const struct
    {
        bool add;
        const char* row;
        bool struck;
    } steps[] = {
        {true, "key", false},
        {true, "key(2)", false},
        {true, "key(3)", false},
        {false, "key(2)", false},
        {false, "key", false},
        {false, "key", true},
        // An item that comes back is no longer struck off.
        {true, "key", false},
    };
    int step = 0;
    for (const auto& s : steps)
    {
        if (s.add)
            list.AddItem("key");
        else
            list.MarkFound("key");
        EXPECT_EQ(Row(1), s.row) << "step " << step;
        ASSERT_TRUE(strike()) << "step " << step;
        EXPECT_EQ(strike()->IsInScene(), s.struck) << "step " << step;
        if (s.struck)
        {
            // Three characters at least, each half the row's line size wide.
            EXPECT_EQ(DrawnWidth(strike()), 3 * 10);
            // The strike is placed at the row's own position.
            EXPECT_EQ(strike()->GetPosition(), Find<kxCWindow>("item1")->GetPosition());
        }
        ++step;
    }
    list.AddItem("old lamp");
    list.AddItem("old lamp");
    list.MarkFound("old lamp");
    list.MarkFound("old lamp");
    // "old lamp" has 8 characters: 8 * 10 = 80 pixels.
    EXPECT_EQ(DrawnWidth(list.Find("old lamp")->strike), 8 * 10);

    // A name that is not listed is ignored; a fourth name has no row on three rows.
    list.MarkFound("nothing");
    list.AddItem("cup");
    list.AddItem("coin");
    // "nothing" adds no entry, so key, old lamp, cup and coin make four; coin, the fourth, has no
    // row and gives (0, 0) like an unlisted name.
    EXPECT_EQ(list.GetEntryCount(), 4);
    EXPECT_EQ(Row(3), "cup");
    EXPECT_EQ(list.GetItemPosition("coin"), TVec2i(0, 0));
    EXPECT_EQ(list.GetItemPosition("nothing"), TVec2i(0, 0));
    EXPECT_EQ(list.GetItemPosition("cup"), Find<kxCWindow>("item3")->GetPosition());
    list.MarkFound("coin");
    // The count still goes down for an entry without a row.
    EXPECT_EQ(list.Find("coin")->remaining, 0);
    // Found once more than listed: the count stays at nothing.
    list.MarkFound("key");
    list.MarkFound("key");
    // The count does not go below zero, and the row reads plain "key".
    EXPECT_EQ(list.Find("key")->remaining, 0);
    EXPECT_EQ(Row(1), "key");

    // Clearing leaves the rows as they are until the list is refreshed.
    list.Clear();
    EXPECT_EQ(Row(1), "key");
    list.Refresh();
    // After the refresh both the rows and the sentence are blank.
    EXPECT_EQ(Row(1), "");
    EXPECT_EQ(Text("singleItem"), "");
}

// With only one name listed, Refresh switches to a sentence in singleItem: "find", the count left,
// the level name with Plural or Single (Single only at 1), and "inTheScene"; the rows stay empty.
// Each find updates the sentence without another Refresh.
TEST_F(HUDPanels, OneKindOfItemReadsAsASentenceFromThenOn)
{
    kxCHOGListPanel& list = MakeHUD()->GetList();
    for (int i = 0; i < 4; ++i)
        list.AddItem("coin");
    list.Refresh();
    // The string table here answers every label with itself.
    const char* sentences[] = {
        "find 4 atticPlural inTheScene", "find 3 atticPlural inTheScene",
        "find 2 atticPlural inTheScene", "find 1 atticSingle inTheScene",
        "find 0 atticPlural inTheScene",
    };
    for (int found = 0; found <= 4; ++found)
    {
        if (found > 0)
            list.MarkFound("coin");
        EXPECT_EQ(Text("singleItem"), sentences[found]) << found;
        EXPECT_EQ(Row(1), "") << found;
    }
    EXPECT_TRUE(list.IsSentenceMode());

    // Several entries blank the sentence and keep their rows.
    list.Clear();
    list.AddItem("cup");
    list.AddItem("coin");
    list.Refresh();
    EXPECT_EQ(Text("singleItem"), "");
    // Each name takes its own row in the order added, so coin is in row 2.
    EXPECT_EQ(Row(2), "coin");
}

TEST_F(HUDPanels, AListFilledInStepsEndsInItsRowsWithTheFoundOnesStruck)
{
    kxCHOGListPanel& list = MakeHUD()->GetList();
    // A close-up with one item to find reads as a sentence until its inventory item is listed.
    list.AddItem("ring");
    list.Refresh();
    EXPECT_TRUE(list.IsSentenceMode());
    list.AddItem("key");
    list.Refresh();
    // A second name plus a refresh leaves sentence mode and fills the rows.
    EXPECT_FALSE(list.IsSentenceMode());
    EXPECT_EQ(Row(1), "ring");
    EXPECT_EQ(Row(2), "key");
    EXPECT_EQ(Text("singleItem"), "");

    // Back in the hall: the items found before come back struck off, each in its own row.
    list.Clear();
    for (const char* name : {"lamp", "cup"})
    {
        list.AddItem(name);
        list.MarkFound(name);
    }
    list.AddItem("vase");
    list.Refresh();
    // The second refresh keeps the strikes: lamp and cup stay struck, vase does not.
    list.Refresh();
    EXPECT_EQ(Row(1), "lamp");
    EXPECT_EQ(Row(2), "cup");
    EXPECT_EQ(Row(3), "vase");
    EXPECT_TRUE(list.Find("lamp")->strike->IsInScene());
    EXPECT_TRUE(list.Find("cup")->strike->IsInScene());
    EXPECT_FALSE(list.Find("vase")->strike->IsInScene());
}

// The row count is the number of row boxes when they start at item1, else 0. Each slot position is
// 512 plus its marker's xPos (slot 1: 512 + 60 - 300 = 272), and the markers leave the tree once
// read.
TEST_F(HUDPanels, TheHUDWindowCountsItsRowsAndReadsItsSlotMarkers)
{
    const struct
    {
        HUDShape shape;
        int rows;
    } cases[] = {
        {{8, 0, 1, true}, 8},
        {{3, 6, 1, true}, 3},
        // Rows must start at 1.
        {{4, 0, 2, true}, 0},
        // Without a journal button or scroll buttons the HUD sets up all the same.
        {{2, 2, 1, false}, 2},
    };
    for (const auto& c : cases)
    {
        kxCGUI* hud = MakeHUD(c.shape);
        EXPECT_EQ(gFindListRowCount, c.rows);
        const auto& slots = kxCHOGInventoryPanel::sSlotPositions;
        ASSERT_EQ(slots.size(), size_t(c.shape.slots));
        for (int n = 1; n <= c.shape.slots; ++n)
        {
            EXPECT_EQ(slots[n - 1].x, 512 + n * 60 - 300) << n;
            EXPECT_EQ(Find<kxCWindow>(("inv" + std::to_string(n)).c_str()), nullptr) << n;
        }
        auto* menu = dynamic_cast<kxCHOGGUI*>(hud->GetWindow());
        ASSERT_NE(menu, nullptr);
        // The hint and options buttons are bound in every shape.
        EXPECT_NE(Find<kxCWindow>("GUIHintButton")->GetAction(), nullptr);
        EXPECT_NE(Find<kxCWindow>("HOGGUIOptionsButton")->GetAction(), nullptr);
        // The strip has a scroll-left button only when the layout holds one.
        EXPECT_EQ(hud->GetStrip().GetScrollLeftButton() != nullptr, c.shape.journalAndScroll);
    }
}

// Eight items on six slots: the offset moves one item per press, item i shows in slot i - offset,
// left is on when the offset is above 0 and right while items lie past the last slot (offset 2
// shows items 2 to 7, so right goes off).
TEST_F(HUDPanels, TheStripFillsItsSlotsAndScrolls)
{
    kxCGUI* hud = MakeHUD({3, 6, 1, true});
    kxCHOGInventoryPanel& strip = hud->GetStrip();
    kxCButton* left = strip.GetScrollLeftButton();
    kxCButton* right = strip.GetScrollRightButton();
    // Shown first, because the strip's buttons stay off while the list panel shows.
    hud->ShowInventoryPanel();
    std::vector<kxIEntity*> items;
    for (int i = 0; i < 8; ++i)
    {
        items.push_back(MakeItem(("item" + std::to_string(i)).c_str()));
        strip.AddItem(items.back());
    }
    const auto& slots = kxCHOGInventoryPanel::sSlotPositions;
    auto expectShown = [&](int first, bool leftOn, bool rightOn)
    {
        for (int i = 0; i < 8; ++i)
        {
            const bool shown = i >= first && i < first + 6;
            EXPECT_EQ(SpriteOf(items[i])->IsShown(), shown) << "offset " << first << " item " << i;
            if (shown)
            {
                EXPECT_EQ(SpriteOf(items[i])->position, slots[i - first]) << i;
            }
        }
        EXPECT_EQ(left->IsEnabled(), leftOn) << first;
        EXPECT_EQ(right->IsEnabled(), rightOn) << first;
    };
    expectShown(0, false, true);
    // The buttons' own actions move the strip.
    right->GetAction()->Run();
    expectShown(1, true, true);
    right->GetAction()->Run();
    expectShown(2, true, false);
    left->GetAction()->Run();
    expectShown(1, true, true);

    // A dragged item goes back to its slot.
    SpriteOf(items[2])->MoveTo(TVec2i(5, 5));
    strip.ReturnItemToSlot(items[2]);
    // At offset 1, item 2 belongs in slot 1 (2 - 1).
    EXPECT_EQ(SpriteOf(items[2])->position, slots[1]);

    // A second item of a name held already is counted on its icon and takes no slot.
    kxIEntity* twin = MakeItem("item3");
    strip.AddItem(twin);
    // Still eight entries: entry 3 holds the twin as a count of 2 with the label "2", and the
    // twin's sprite stays hidden.
    ASSERT_EQ(strip.GetEntries().size(), 8u);
    ASSERT_TRUE(strip.GetEntries()[3].countLabel);
    EXPECT_EQ(strip.GetEntries()[3].count, 2);
    EXPECT_STREQ(strip.GetEntries()[3].countLabel->GetText().CStr(), "2");
    EXPECT_FALSE(SpriteOf(twin)->IsShown());

    // Removing the entries that did not fit brings the strip back to its start.
    strip.RemoveItem(items[7]);
    // Seven entries at offset 1 fill the six slots with items 1 to 6, so the offset stays; with
    // six entries all fit, the offset drops to 0 and both buttons go off.
    EXPECT_EQ(kxCHOGInventoryPanel::sScrollOffset, 1);
    strip.RemoveItem(items[6]);
    EXPECT_EQ(kxCHOGInventoryPanel::sScrollOffset, 0);
    EXPECT_FALSE(SpriteOf(items[6])->IsShown());
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());
}

// The HUD starts with neither panel visible. Showing the strip enables scroll-right (3 items on 2
// slots); going back to the list hides the strip, empties its entries, hides their sprites and
// disables the button.
TEST_F(HUDPanels, OnlyOneOfTheTwoPanelsShows)
{
    kxCGUI* hud = MakeHUD({3, 2, 1, true});
    // A panel's visibility is read from its window's main sprite.
    auto visible = [](kxCWindow* panel)
    { return dynamic_cast<kxIWindowElement*>(panel)->GetMainSprite()->IsVisible(); };
    EXPECT_FALSE(visible(hud->GetListPanelWindow()));
    EXPECT_FALSE(visible(hud->GetInventoryPanelWindow()));
    kxCHOGInventoryPanel& strip = hud->GetStrip();
    for (int i = 0; i < 3; ++i)
        strip.AddItem(MakeItem(("tool" + std::to_string(i)).c_str()));
    // While the list shows, the strip's buttons stay off whatever it holds.
    EXPECT_FALSE(strip.GetScrollRightButton()->IsEnabled());

    hud->ShowInventoryPanel();
    EXPECT_TRUE(visible(hud->GetInventoryPanelWindow()));
    EXPECT_FALSE(visible(hud->GetListPanelWindow()));
    EXPECT_TRUE(strip.IsShown());
    EXPECT_TRUE(strip.GetScrollRightButton()->IsEnabled());
    EXPECT_TRUE(SpriteOf(strip.GetEntries()[0].item)->IsShown());

    kxIEntity* first = strip.GetEntries()[0].item;
    hud->ShowListPanel();
    EXPECT_FALSE(visible(hud->GetInventoryPanelWindow()));
    EXPECT_TRUE(visible(hud->GetListPanelWindow()));
    EXPECT_FALSE(strip.IsShown());
    EXPECT_TRUE(strip.GetEntries().empty());
    EXPECT_FALSE(SpriteOf(first)->IsShown());
    EXPECT_FALSE(strip.GetScrollRightButton()->IsEnabled());

    // The bar takes the pointer where it is drawn, and nowhere else.
    EXPECT_TRUE(hud->HitTest(TVec2i(512, 690)));
    EXPECT_FALSE(hud->HitTest(TVec2i(512, 100)));
}

// For both the level HUD and the mini-game HUD, the hint button's action asks the hint manager: a
// shown hint resets the elapsed time from 5000 to 0 and plays the hint sound in group 0; a refused
// one leaves 5000 and plays nothing.
TEST_F(HUDPanels, AHintShownRechargesTheHintButtonOfEitherHUD)
{
    for (bool miniGame : {false, true})
    {
        if (miniGame)
        {
            // The old HUD goes first, so Find returns the mini-game's hint button and not the old
            // one.
            mHUD.reset();
            gWindowManager->UpdateWindows(0);
            Load("kxCHOGMiniGameGUI\n{\n name = miniGameGUI\n" +
                 Button("DelayedTextButton", "GUIHintButton") + "}\n");
        }
        else
        {
            MakeHUD();
        }
        auto* button = Find<kxCDelayedTextButton>("GUIHintButton");
        ASSERT_NE(button, nullptr);
        for (bool shown : {false, true})
        {
            mHints.answer = shown;
            mAudio.calls.clear();
            button->SetElapsed(5000);
            button->GetAction()->Run();
            EXPECT_EQ(button->GetElapsed(), shown ? 0 : 5000) << miniGame << shown;
            EXPECT_EQ(mAudio.calls,
                      shown ? std::vector<std::string>{"play audio/sfx/hint.ogg group 0"}
                            : std::vector<std::string>{})
                << miniGame << shown;
        }
    }
}

TEST_F(HUDPanels, TheMiniGameHUDShowsTheLevelsHelpTextOrNone)
{
    // No options button: the others are bound all the same.
    auto* gui = dynamic_cast<kxCHOGMiniGameGUI*>(Load(
        "kxCHOGMiniGameGUI\n{\n name = miniGameGUI\n"
        "TextBox\n{\n name = GUIMinigameHelpText\n lineSize = 20\n width = 400\n height = 60\n}\n" +
        Button("Button", "GUIMinigameSkipButton") + Button("DelayedTextButton", "GUIHintButton") +
        "}\n"));
    ASSERT_NE(gui, nullptr);
    EXPECT_NE(Find<kxCWindow>("GUIMinigameSkipButton")->GetAction(), nullptr);
    EXPECT_NE(Find<kxCWindow>("GUIHintButton")->GetAction(), nullptr);
    auto* help = Find<kxCTextBox>("GUIMinigameHelpText");
    const struct
    {
        const char* label;
        bool shown;
    } cases[] = {{"rotateHelp", true}, {"", false}, {"jigsawHelp", true}};
    for (const auto& c : cases)
    {
        // A shown label after an empty one must bring the text back.
        GetLevelWindowServices()->ShowMiniGameHelp(c.label);
        EXPECT_EQ(help->GetTextSprite()->IsInScene(), c.shown) << c.label;
        if (c.shown)
        {
            EXPECT_EQ(Text("GUIMinigameHelpText"), c.label);
        }
    }
}

// A string table that knows only the name of the key.
class KeyOnlyStrings : public kxIStringTable
{
public:
    // Only "INV-key" has a text; every other name gets the missing marker, which makes the
    // roll-over fall back on the name.
    TString GetString(const TString& label) override
    {
        return label == "INV-key" ? TString("Brass key") : GetMissingStringMarker();
    }
};

// The label sits 55 above the item ((300, 400) gives (300, 345)), its text is also stored as the
// item's lzdName attribute, and SetDefaultCursor takes the text out of the scene.
TEST_F(HUDPanels, TheRollOverLabelNamesTheItemAboveIt)
{
    WriteImage("gui/graphics/misc/rollover.png", 200, 30);
    WriteText(
        kxCCursorManager::kRollOverLayout,
        "Panel\n{\n name = RollOverDialogue\n image = gui/graphics/misc/rollover.png\n"
        "TextBox\n{\n name = rollOverText\n lineSize = 18\n width = 200\n height = 26\n}\n}\n");
    InitFileSystem();
    KeyOnlyStrings strings;
    // Swapped for this test and put back to the fixture's table at the end, before the local table
    // goes out of scope.
    gStringTable = &strings;
    kxCCursorManager cursors;
    // The update comes before the roll-over window and its text box are looked up; the text starts
    // out of the scene.
    gWindowManager->UpdateWindows(0);
    kxCWindow* label = cursors.GetRollOverWindow();
    ASSERT_NE(label, nullptr);
    auto* text = Find<kxCTextBox>("rollOverText");
    EXPECT_FALSE(text->GetTextSprite()->IsInScene());

    const struct
    {
        const char* name;
        TVec2i at;
        const char* shown;
    } cases[] = {
        // Without a text in the table: the words after the last '-', blanks for '_'.
        {"REQ-old_brass_lamp", {300, 400}, "old brass lamp"},
        // Shown for a second item it only changes its text and place.
        {"INV-key", {600, 200}, "Brass key"},
        {"HOT-x-tall_clock", {100, 500}, "tall clock"},
    };
    for (const auto& c : cases)
    {
        kxIEntity* item = MakeItem(c.name);
        SpriteOf(item)->MoveTo(c.at);
        // The point passed in does not decide the label's place: the expected position depends
        // only on the item's.
        cursors.ShowRollOver(item, TVec2i(1, 2));
        EXPECT_EQ(Text("rollOverText"), c.shown) << c.name;
        EXPECT_EQ(label->GetPosition(), TVec2i(c.at.x, c.at.y - 55)) << c.name;
        EXPECT_TRUE(text->GetTextSprite()->IsInScene()) << c.name;
        kxCAttributeComponent* attributes = nullptr;
        ASSERT_TRUE(GetComponent(item, attributes));
        EXPECT_STREQ(attributes->GetStringAttribute("lzdName").CStr(), c.shown) << c.name;
    }
    cursors.SetDefaultCursor(TVec2i(0, 0));
    EXPECT_FALSE(text->GetTextSprite()->IsInScene());
    gStringTable = &mStrings;
}

} // namespace
