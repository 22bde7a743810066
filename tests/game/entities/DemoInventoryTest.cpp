// The demo level's key on the generated content: found in the drawer, handed over with the
// collect-inventory screen once the drawer's search is over, then picked from the HUD's strip in
// the door's close-up, which has no find list, and dropped on the door, whose lock opens.
#include "DemoLevelFixture.h"

#include "game/entities/kxCCollectableComponent.h"

#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIFindList.h"
#include "game/entities/kxIInventory.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/kxISprite.h"
#include "game/play/kxCHOGInventory.h"
#include "game/play/kxCHOGInventoryPanel.h"

#include <functional>

using namespace demoleveltest;

namespace
{

class DemoInventory : public DemoLevel
{
protected:
    // One frame of the game: the movie's timers and the window tree.
    void Frame()
    {
        Advance(16);
        gWindowManager->UpdateWindows(16);
    }
    // Frames until done() holds, for at most ten seconds of game time.
    template <class Done> bool RunUntil(Done done)
    {
        for (int frame = 0; frame < 625 && !done(); ++frame)
            Frame();
        return done();
    }
    // A point of the entity's picture where a click reaches it (above the HUD's bar); (-1, -1)
    // when there is none.
    static TVec2i PointOn(kxIEntity* entity, const std::function<bool(const TVec2i&)>& hits)
    {
        kxCSpriteComponent* sprite = nullptr;
        if (!GetComponent(entity, sprite) || !sprite->sprite)
            return {-1, -1};
        const TVec2i centre = sprite->sprite->GetPosition();
        const int width = static_cast<int>(sprite->sprite->GetWidth());
        const int height = static_cast<int>(sprite->sprite->GetHeight());
        for (int step = 0; step <= 8; ++step)
            for (int across = 0; across <= 8; ++across)
            {
                // From the middle outwards.
                const int dx = (across % 2 ? -1 : 1) * (across + 1) / 2 * width / 10;
                const int dy = (step % 2 ? -1 : 1) * (step + 1) / 2 * height / 10;
                const TVec2i point{centre.x + dx, centre.y + dy};
                if (hits(point))
                    return point;
            }
        return {-1, -1};
    }
    kxCEntityManager* Manager() { return mLevel->GetEntityManager(); }
    kxCHOGInventory* Inventory()
    {
        return static_cast<kxCHOGInventory*>(Manager()->GetInventory());
    }
    // Clicks the entity of the current scene; false when no point of it can be clicked.
    bool ClickEntity(const char* name)
    {
        kxIEntity* entity = FindEntity(Manager()->GetCurrentScene(), name);
        const TVec2i point =
            PointOn(entity, [&](const TVec2i& p)
                    { return p.y < 600 && Manager()->FindEntityUnderPointer(p) == entity; });
        if (point.x < 0)
            return false;
        Click(point.x, point.y);
        Frame();
        return true;
    }
    static bool ScreenOpen()
    {
        return gWindowManager->FindWindow("CollectInventoryWindow") != nullptr;
    }
};

TEST_F(DemoInventory, TheKeyFromTheDrawerOpensTheDoorFromTheStrip)
{
    Open();
    ASSERT_NE(Manager(), nullptr);
    ASSERT_TRUE(mLevel->GetMovie());
    mLevel->GetMovie()->Stop();
    Frame();

    // The hall's search.
    ASSERT_TRUE(ClickEntity("REQ-lamp")) << Log();
    ASSERT_TRUE(ClickEntity("REQ-cup"));
    RunUntil([&] { return Manager()->GetCollectTrails().empty(); });

    // The drawer: the key is found during the drawer's search and waits for its end.
    ASSERT_TRUE(ClickEntity("SUB1-drawer"));
    ASSERT_EQ(Manager()->GetCurrentSceneIndex(), 1);
    ASSERT_TRUE(ClickEntity("INV-key"));
    EXPECT_FALSE(ScreenOpen());
    ASSERT_TRUE(ClickEntity("REQ-ring"));
    ASSERT_TRUE(RunUntil(ScreenOpen));
    ASSERT_EQ(Inventory()->GetItems().size(), 1u);
    kxIEntity* key = Inventory()->GetItems()[0];
    EXPECT_EQ(GetEntityName(key), "INV-key");

    auto* done = dynamic_cast<kxCButton*>(gWindowManager->FindWindow("CollectInventoryDoneButton"));
    ASSERT_NE(done, nullptr);
    done->Click();
    ASSERT_TRUE(RunUntil([] { return !ScreenOpen(); }));
    ASSERT_TRUE(RunUntil([&] { return Manager()->GetCurrentSceneIndex() == 0; }));

    // The hall keeps its struck-off rows, so the strip stays hidden there.
    ASSERT_FALSE(kxCHOGInventoryPanel::sSlotPositions.empty());
    EXPECT_EQ(Inventory()->ItemAt(kxCHOGInventoryPanel::sSlotPositions.front()), nullptr);
    ASSERT_TRUE(ClickEntity("SUB3-door"));
    ASSERT_EQ(Manager()->GetCurrentSceneIndex(), 3);
    EXPECT_EQ(Manager()->GetListPanel()->GetEntryCount(), 0);

    // The close-up has no find list: the strip shows the key; a click picks it up, a click on
    // the door uses it.
    const TVec2i onKey =
        PointOn(key, [&](const TVec2i& p) { return Inventory()->ItemAt(p) == key; });
    ASSERT_GE(onKey.x, 0) << "the key is not in the strip";
    Click(onKey.x, onKey.y);
    Frame();
    ASSERT_EQ(Inventory()->GetDraggedItem(), key);

    kxIEntity* door = FindEntity(Manager()->GetCurrentScene(), "PRE-key-door");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(ClickEntity("PRE-key-door"));
    EXPECT_EQ(GetEntityName(door), "PRE-door");
    kxCCollectableComponent* lock = nullptr;
    ASSERT_TRUE(GetComponent(door, lock));
    EXPECT_TRUE(lock->collected);
    EXPECT_EQ(Inventory()->GetDraggedItem(), nullptr);

    // The opened door finishes its close-up, which hands the player back to the hall.
    EXPECT_TRUE(RunUntil([&] { return Manager()->GetCurrentSceneIndex() == 0; }));
}

} // namespace
