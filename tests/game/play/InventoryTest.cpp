// The player's inventory: items collected at once or held back while the find list has rows,
// assembled from parts, handed over with the collect-inventory screen, picked up, combined,
// used on locks, revealing what waited for them, and kept in the save text.
#include "CodeLevelTestSupport.h"

#include "game/entities/EntityScene.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/kxCHOGCollectInventoryScreen.h"
#include "game/play/kxCHOGInventory.h"

using namespace TS50;

namespace
{

using Log = entitiestest::Log;

class InventoryFlow : public codeleveltest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        strings.texts["collect-key"] = "A small brass key";
        MakeManager(1, &hud);
    }

    kxCHOGInventory& Items() { return *static_cast<kxCHOGInventory*>(manager->GetInventory()); }
    static std::vector<std::string> Names(const std::vector<kxIEntity*>& entities)
    {
        std::vector<std::string> names;
        for (const kxIEntity* entity : entities)
            names.push_back(GetEntityName(entity).CStr());
        return names;
    }
    static kxCInventoryComponent* InventoryOf(kxIEntity* entity)
    {
        kxCInventoryComponent* inventory = nullptr;
        GetComponent(entity, inventory);
        return inventory;
    }
    static kxCWindow* Screen()
    {
        return gWindowManager->FindWindow(kxCHOGCollectInventoryScreen::kWindowName);
    }
    static std::string ScreenText()
    {
        auto* text = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow("CollectInventoryTxt"));
        return text && text->GetTextSprite() ? text->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static void CloseScreen() { gWindowManager->CloseWindow(false, Screen()); }
    // The held item gets a sprite of its own, shown at x, y, as the strip would show it.
    static void ShowInStrip(kxIEntity* item, int x, int y)
    {
        kxCSpriteComponent* sprite = nullptr;
        ASSERT_TRUE(GetComponent(item, sprite));
        auto rect = std::make_shared<entitiestest::TRectSprite>(40, 40);
        rect->inScene = true;
        sprite->sprite = rect;
        sprite->MoveTo({x, y});
    }
    // Collects and adds an entity of the scene as the entity manager does.
    kxIEntity* Find(int scene, const char* name)
    {
        kxIEntity* entity = Add(scene, name);
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity, attributes))
            attributes->AddStringAttribute("folder", "levels/hall/", true);
        Items().AddItem(entity);
        return entity;
    }

    entitiestest::THUD hud;
};

TEST_F(InventoryFlow, CollectingWithAnEmptyFindListKeepsCopiesAndShowsTheScreen)
{
    Find(0, "INV-key");
    EXPECT_EQ(Names(Items().GetItems()), std::vector<std::string>({"INV-key"}));
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(ScreenText(), "A small brass key");
    CloseScreen();

    // The same single item again: a second copy.
    Find(0, "INV-key");
    EXPECT_EQ(Items().GetItems().size(), 2u);
    EXPECT_NE(Items().GetItems()[0], Items().GetItems()[1]);
    CloseScreen();

    // A second part of a three-part item counts on the first copy.
    Find(0, "INV-gem-3");
    CloseScreen();
    Find(0, "INV-gem-3");
    EXPECT_EQ(Names(Items().GetItems()),
              std::vector<std::string>({"INV-key", "INV-key", "INV-gem-3"}));
    EXPECT_EQ(InventoryOf(Items().GetItems()[2])->partsHeld, 2);
    EXPECT_NE(Screen(), nullptr);
    CloseScreen();

    // Something that is no inventory item is not kept.
    Find(0, "REQ-lamp");
    EXPECT_EQ(Items().GetItems().size(), 3u);
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(InventoryFlow, ItemsFoundDuringASearchAreHandedOverOneByOneWhenItEnds)
{
    hud.list.rows = {"lamp"};
    Find(0, "INV-key");
    Find(0, "INV-gem-2");
    Find(0, "INV-gem-2");
    Add(1, "INV-ring");
    EXPECT_TRUE(Items().GetItems().empty());
    EXPECT_EQ(Names(Items().GetPendingItems()), std::vector<std::string>({"INV-key", "INV-gem-2"}));
    EXPECT_EQ(InventoryOf(Items().GetPendingItems()[1])->partsHeld, 2);
    EXPECT_EQ(Screen(), nullptr);

    hud.list.rows.clear();
    EntityScene* hall = manager->GetScenes()[0];
    EntityScene* drawer = manager->GetScenes()[1];
    // Nothing of the drawer is pending.
    EXPECT_TRUE(Items().ShowNextPendingItem(drawer));
    EXPECT_FALSE(Items().ShowNextPendingItem(hall));
    EXPECT_EQ(Names(Items().GetItems()), std::vector<std::string>({"INV-key"}));
    EXPECT_EQ(ScreenText(), "A small brass key");
    // The next waits until the player closes the screen.
    EXPECT_FALSE(Items().ShowNextPendingItem(hall));
    EXPECT_EQ(Items().GetItems().size(), 1u);
    CloseScreen();
    EXPECT_FALSE(Items().ShowNextPendingItem(hall));
    EXPECT_EQ(Names(Items().GetItems()), std::vector<std::string>({"INV-key", "INV-gem-2"}));
    EXPECT_FALSE(Items().ShowNextPendingItem(hall));
    CloseScreen();
    EXPECT_TRUE(Items().ShowNextPendingItem(hall));
}

TEST_F(InventoryFlow, DraggedItemsOpenLocksThatNeedThem)
{
    strings.texts["hint-gem-chest"] = "The chest needs a gem";
    strings.texts["hint-key-gem-box"] = "The box needs more";
    struct Case
    {
        const char* item; // null: nothing dragged
        int partsHeld;    // of the item; 0 leaves it as found
        const char* lock;
        bool opened;
        const char* lockAfter;
        bool usedUp;
        Log log;
    };
    const Case cases[] = {
        {"INV-key", 0, "PRE-key-door", true, "PRE-door", true, {}},
        // A tool opens it and stays.
        {"TLZ-hammer", 0, "PRE-hammer-crate", true, "PRE-crate", false, {}},
        // One of two needs crossed off: not open yet.
        {"INV-key", 0, "PRE-key-gem-box", false, "PRE-gem-box", true, {}},
        // An unassembled part does not fit; the lock's hint shows.
        {"INV-gem-3",
         1,
         "PRE-gem-chest",
         false,
         "PRE-gem-chest",
         false,
         {"hint The chest needs a gem"}},
        {"INV-pearl-3", 3, "PRE-pearl-chest", true, "PRE-chest", true, {}},
        {"INV-ring",
         0,
         "PRE-gem-chest",
         false,
         "PRE-gem-chest",
         false,
         {"hint The chest needs a gem"}},
        {nullptr,
         0,
         "PRE-key-gem-box",
         false,
         "PRE-key-gem-box",
         false,
         {"hint The box needs more"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.item ? c.item : "nothing") + " on " + c.lock);
        log.clear();
        kxIEntity* lock = Add(0, c.lock);
        SetShown(lock, true);
        kxIEntity* item = nullptr;
        if (c.item)
        {
            Find(0, c.item);
            CloseScreen();
            item = Items().GetItems().back();
            if (c.partsHeld)
                InventoryOf(item)->partsHeld = c.partsHeld;
        }
        Items().SetDraggedItem(item);
        const bool opened = Items().UseDraggedItemOn(
            manager->GetScenes(), manager->GetCurrentScene(), lock, manager.get());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(GetEntityName(lock), c.lockAfter);
        // An opened lock is collected (its picture leaves the scene).
        EXPECT_EQ(
            static_cast<kxCCollectableComponent*>(GetComponents<kxCCollectableComponent>(lock)[0])
                ->collected,
            c.opened);
        if (item)
        {
            EXPECT_EQ(InventoryOf(item)->usedUp, c.usedUp);
        }
        EXPECT_EQ(log, c.log);
        Items().CancelDrag();
    }
}

TEST_F(InventoryFlow, AClickOnTheStripPicksUpOrCombines)
{
    Find(0, "INV-hook");
    CloseScreen();
    Find(0, "INV-hook-rope");
    CloseScreen();
    Find(0, "INV-lamp");
    CloseScreen();
    kxIEntity* hook = Items().GetItems()[0];
    kxIEntity* rope = Items().GetItems()[1];
    kxIEntity* lamp = Items().GetItems()[2];
    ShowInStrip(hook, 100, 700);
    ShowInStrip(rope, 200, 700);
    ShowInStrip(lamp, 300, 700);

    // Nothing under the pointer: not taken.
    EXPECT_FALSE(Items().OnPanelClick(false, {500, 700}));
    // A touch release over an item with nothing in hand is not taken either.
    EXPECT_FALSE(Items().OnPanelClick(true, {100, 700}));
    EXPECT_EQ(Items().GetDraggedItem(), nullptr);

    EXPECT_TRUE(Items().OnPanelClick(false, {100, 700}));
    EXPECT_EQ(Items().GetDraggedItem(), hook);
    // The dragged item itself is never under the pointer.
    EXPECT_EQ(Items().ItemAt({100, 700}), nullptr);
    Items().MoveDraggedItem({250, 400});
    EXPECT_EQ(Sprite(hook)->position, TVec2i(250, 400));

    // The lamp does not fit: the drag goes on (a touch release is not taken).
    EXPECT_TRUE(Items().OnPanelClick(false, {300, 700}));
    EXPECT_FALSE(Items().OnPanelClick(true, {300, 700}));
    EXPECT_EQ(Items().GetDraggedItem(), hook);

    // The rope waits for the hook: they combine and the hook is used up.
    EXPECT_TRUE(Items().OnPanelClick(false, {200, 700}));
    EXPECT_EQ(Items().GetDraggedItem(), nullptr);
    EXPECT_TRUE(InventoryOf(hook)->usedUp);
    EXPECT_EQ(GetEntityName(rope), "INV-rope");
}

TEST_F(InventoryFlow, AUsedUpItemShowsWhatWaitedForItAndHidesWhatStoodUntilIt)
{
    kxIEntity* ghost = Add(0, "CMN-key-ghost");
    kxIEntity* wall = Add(0, "CMN-key-wall");
    kxIEntity* elsewhere = Add(1, "CMN-key-statue");
    kxIEntity* other = Add(0, "CMN-gem-shelf");
    for (kxIEntity* hidden : {ghost, elsewhere})
    {
        kxCAttributeComponent* attributes = nullptr;
        GetComponent(hidden, attributes);
        attributes->SetBoolAttribute("unLinked", true);
    }
    SetShown(wall, true);
    SetShown(other, true);
    Find(0, "INV-key");
    CloseScreen();
    kxIEntity* key = Items().GetItems()[0];

    // Not used up yet: nothing changes.
    Items().RevealCompletedItems(manager->GetScenes(), manager->GetScenes()[0]);
    EXPECT_EQ(GetEntityName(ghost), "CMN-key-ghost");

    InventoryOf(key)->usedUp = true;
    Items().RevealCompletedItems(manager->GetScenes(), manager->GetScenes()[0]);
    EXPECT_TRUE(Shown(ghost));
    EXPECT_FALSE(Shown(wall));
    EXPECT_FALSE(Shown(elsewhere));
    EXPECT_TRUE(Shown(other));
    for (kxIEntity* entity : {ghost, wall, elsewhere})
        EXPECT_LT(FindSubstring(GetEntityName(entity), "key"), 0) << GetEntityName(entity).CStr();
    // The statue shows when its scene is entered.
    kxCAttributeComponent* attributes = nullptr;
    GetComponent(elsewhere, attributes);
    EXPECT_FALSE(attributes->GetBoolAttribute("unLinked"));
    EXPECT_TRUE(attributes->GetBoolAttribute("picked"));
}

TEST_F(InventoryFlow, ItemsAndPendingItemsRoundTripThroughTheSaveText)
{
    Find(0, "INV-key");
    CloseScreen();
    Find(0, "INV-gem-3");
    CloseScreen();
    Find(0, "INV-gem-3");
    CloseScreen();
    InventoryOf(Items().GetItems()[0])->usedUp = true;
    hud.list.rows = {"lamp"};
    Find(0, "TLZ-hammer");

    TString items;
    TString pending;
    Items().SaveItems(items);
    Items().SavePendingItems(pending);
    ASSERT_TRUE(items.IsNotEmpty());
    ASSERT_TRUE(pending.IsNotEmpty());

    kxCHOGInventory restored(&hud);
    EXPECT_TRUE(restored.LoadItems(items));
    EXPECT_TRUE(restored.LoadPendingItems(pending));
    EXPECT_EQ(Names(restored.GetItems()), std::vector<std::string>({"INV-key", "INV-gem-3"}));
    EXPECT_EQ(Names(restored.GetPendingItems()), std::vector<std::string>({"TLZ-hammer"}));
    EXPECT_TRUE(InventoryOf(restored.GetItems()[0])->usedUp);
    EXPECT_EQ(InventoryOf(restored.GetItems()[1])->partsHeld, 2);
    EXPECT_TRUE(InventoryOf(restored.GetPendingItems()[0])->isTool);
    TString again;
    restored.SaveItems(again);
    EXPECT_EQ(again, items);

    // Empty texts give empty lists; a cut text keeps what came before the cut.
    kxCHOGInventory empty(&hud);
    EXPECT_TRUE(empty.LoadItems(TString()));
    EXPECT_TRUE(empty.GetItems().empty());
    kxCHOGInventory cut(&hud);
    EXPECT_FALSE(cut.LoadItems(items.Substring(0, items.Length() - 3)));
    EXPECT_EQ(Names(cut.GetItems()), std::vector<std::string>({"INV-key"}));
}

} // namespace
