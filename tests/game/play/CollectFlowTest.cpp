// The collect flow over entities of each kind: what is collected, what leaves the scene, what
// is struck off the find list, which collection actions run, and which story, conversation or
// hint follows.
#include "tests/game/play/CodeLevelTestSupport.h"

#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCBonusComponent.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/play/CollectFlow.h"

using namespace TS50;

namespace
{

using Log = entitiestest::Log;

// Records each entity action as "<kind> <entity name>" in the shared log, so a test can compare
// the whole sequence of actions with one expected list.
class TRecordingAction : public FncEntityAction
{
public:
    TRecordingAction(Log& log, const char* kind) : mLog(log), mKind(kind) {}
    void operator()(kxIEntity* entity) override
    {
        // The "listed" action run on REQ-lamp, for example, adds "listed REQ-lamp", the string the
        // cases below expect.
        mLog.push_back(mKind + " " + GetEntityName(entity).CStr());
    }

private:
    Log& mLog;
    std::string mKind;
};

// An animation that plays until the test stops it.
class TAnimation : public kxIAnimatingSprite
{
public:
    // Size, place and layer are fixed or ignored: the tests only look at scene membership, the
    // playing flag and the restart count.
    void SetScale(float) override {}
    unsigned GetHeight() override { return 10; }
    unsigned GetWidth() override { return 10; }
    int GetLayer() override { return 0; }
    void SetLayer(int) override {}
    void SetPosition(const TVec2i&) override {}
    TVec2i GetPosition() override { return {}; }
    void SetColour(std::shared_ptr<kxIColour>) override {}
    void SetVisible(bool) override {}
    bool IsVisible() override { return true; }
    bool IsInScene() override { return inScene; }
    void RemoveFromScene() override { inScene = false; }
    void AddToScene() override { inScene = true; }
    void Update(int) override {}
    void Reset() override {}
    int GetFrame() override { return 0; }
    bool IsFinished() override { return playing; }
    bool QueryMainTimeline() override { return false; }
    // Counted so the test can show that a second click during the animation does not restart it.
    void Restart() override { ++restarts; }
    void SetZoom(float, int, int) override {}

    // Starts out of the scene, so the test can see that the first click adds it.
    bool inScene = false;
    bool playing = true;
    int restarts = 0;
};

// Puts recording collection-list and bonus actions on top of the code-level setup and builds a
// manager with one recording HUD, whose find list is read back through hud.list.found.
class CollectFlow : public codeleveltest::CodeLevelTest
{
protected:
    void SetUp() override
    {
        CodeLevelTest::SetUp();
        // Both globals are replaced before the manager is made, so every action the flow runs
        // lands in the fixture's log.
        gCollectionListAction = std::make_unique<TRecordingAction>(log, "listed");
        gBonusAction = std::make_unique<TRecordingAction>(log, "bonus");
        MakeManager(1, &hud);
    }
    void TearDown() override
    {
        // Released before the base tear-down, which resets the manager and the window manager.
        gCollectionListAction.reset();
        gBonusAction.reset();
        CodeLevelTest::TearDown();
    }

    // Adds an entity with that name and puts its sprite in the scene, so each test can see whether
    // collecting takes it out.
    kxIEntity* AddShown(const char* name)
    {
        kxIEntity* entity = Add(0, name);
        SetShown(entity, true);
        return entity;
    }
    // Reads the flag of the first collectable component; an entity without one counts as not
    // collected.
    static bool Collected(kxIEntity* entity)
    {
        const auto collectables = GetComponents<kxCCollectableComponent>(entity);
        return !collectables.empty() &&
               static_cast<kxCCollectableComponent*>(collectables[0])->collected;
    }

    entitiestest::THUD hud;
};

// The prefix decides the kind: REQ names are collected and struck off by the part after the dash
// (REQ-lamp gives "lamp"), BNS runs the bonus action with nothing struck, MSG shows the text of
// "hint-sign", and CMN does nothing and stays shown.
TEST_F(CollectFlow, EachKindOfEntity)
{
    strings.texts["hint-sign"] = "Read the sign";
    struct Case
    {
        const char* name;
        bool remain;
        bool findable;
        bool collected;
        bool shownAfter;
        Log log;
        std::vector<std::string> struck;
    };
    const Case cases[] = {
        {"REQ-lamp", false, true, true, false, {"listed REQ-lamp"}, {"lamp"}},
        // Marked to remain: the sprite stays, the name is still struck off.
        {"REQ-cup", true, true, true, true, {"listed REQ-cup"}, {"cup"}},
        {"BNS-coin", false, true, true, false, {"bonus BNS-coin"}, {}},
        {"MSG-sign", false, false, false, true, {"hint Read the sign"}, {}},
        {"CMN-lantern", false, false, false, true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Log and found list are emptied for each case, so each row's expectations stand alone.
        log.clear();
        hud.list.found.clear();
        kxIEntity* entity = AddShown(c.name);
        kxCAttributeComponent* attributes = nullptr;
        ASSERT_TRUE(GetComponent(entity, attributes));
        // Set on every case, true only for REQ-cup, so the other rows also show that a false
        // "remain" changes nothing.
        attributes->SetBoolAttribute("remain", c.remain);

        // True for the findable kinds (REQ, BNS), false for the hint and common ones.
        EXPECT_EQ(CollectOrHint(entity, &hud.list), c.findable);
        EXPECT_EQ(Collected(entity), c.collected);
        EXPECT_EQ(Shown(entity), c.shownAfter);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(hud.list.found, c.struck);
    }
}

TEST_F(CollectFlow, WithoutAListTheActionsStillRun)
{
    kxIEntity* lamp = AddShown("REQ-lamp");
    // With no list nothing can be struck, but the entity is still collected and the list action
    // still runs.
    EXPECT_TRUE(CollectOrHint(lamp, nullptr));
    EXPECT_TRUE(Collected(lamp));
    EXPECT_EQ(log, Log({"listed REQ-lamp"}));
}

// The story text comes from "story-" plus the name after the prefix, and the picture is
// inventoryIcons/ plus that name with '_' for blanks and a B suffix ("old map" gives
// inventoryIcons/old_mapB.png). "story-cup" has no text, so REQ-cup falls back to its known
// conversation; REQ-lamp has neither.
TEST_F(CollectFlow, ACollectedEntityShowsItsStoryElseItsConversation)
{
    strings.texts["story-old map"] = "A map of the cellar";
    play.conversations = {"chat-cup"};
    struct Case
    {
        const char* name;
        Log log;
    };
    const Case cases[] = {
        {"REQ-old map",
         {"listed REQ-old map", "story A map of the cellar inventoryIcons/old_mapB.png"}},
        {"REQ-cup", {"listed REQ-cup", "conversation chat-cup"}},
        {"REQ-lamp", {"listed REQ-lamp"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        CollectOrHint(AddShown(c.name), &hud.list);
        EXPECT_EQ(log, c.log);
    }
}

// With an animating sprite the click only starts the animation; FinishEntityAnimation collects the
// entity after the animation has ended, and only once.
TEST_F(CollectFlow, AnEntityWithACollectAnimationIsCollectedWhenItEnds)
{
    kxIEntity* lamp = AddShown("REQ-lamp");
    lamp->AddComponent(kxCAnimatingSpriteComponent::StaticTypeId());
    kxCAnimatingSpriteComponent* animation = nullptr;
    ASSERT_TRUE(GetComponent(lamp, animation));
    auto sprite = std::make_shared<TAnimation>();
    animation->sprite = sprite;

    // Findable, so true, but not yet collected: the click only puts the animation sprite in the
    // scene.
    EXPECT_TRUE(CollectOrHint(lamp, &hud.list));
    EXPECT_TRUE(sprite->inScene);
    EXPECT_FALSE(Collected(lamp));
    // A second click while it plays changes nothing.
    EXPECT_TRUE(CollectOrHint(lamp, &hud.list));
    EXPECT_EQ(sprite->restarts, 0);

    // The pass state starts uncollected and carries the HUD's list; FinishEntityAnimation sets
    // collected when it collects.
    CollectPassState state{false, &hud.list};
    FinishEntityAnimation(state, lamp);
    EXPECT_FALSE(state.collected);
    EXPECT_FALSE(Collected(lamp));

    // Once playing is cleared, the next pass collects the lamp, takes the animation out of the
    // scene, deactivates the component and strikes "lamp" off.
    sprite->playing = false;
    FinishEntityAnimation(state, lamp);
    EXPECT_TRUE(state.collected);
    EXPECT_TRUE(Collected(lamp));
    EXPECT_FALSE(sprite->inScene);
    EXPECT_FALSE(animation->active);
    EXPECT_EQ(hud.list.found, std::vector<std::string>({"lamp"}));

    // Once collected it is not collected again.
    state.collected = false;
    // Collected stays false and the log still holds a single list action.
    FinishEntityAnimation(state, lamp);
    EXPECT_FALSE(state.collected);
    EXPECT_EQ(log, Log({"listed REQ-lamp"}));
}

} // namespace
