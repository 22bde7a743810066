// What collecting does inside the components: the find sound of a listed item, the game's hook
// for a roulette item, and the shared hit test.

#include "tests/game/entities/EntitiesTestSupport.h"

#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "tests/support/game/RecordingAudio.h"

#include <string>
#include <vector>

using namespace TS50;

namespace
{

class TRecordingAction : public FncEntityAction
{
public:
    explicit TRecordingAction(std::vector<kxIEntity*>& seen) : mSeen(seen) {}
    void operator()(kxIEntity* entity) override { mSeen.push_back(entity); }

private:
    std::vector<kxIEntity*>& mSeen;
};

class Collecting : public entitiestest::FactoryTest
{
protected:
    void SetUp() override { FactoryTest::SetUp(); }
    void TearDown() override
    {
        gRouletteAction.reset();
        FactoryTest::TearDown();
    }

    // Every collectable of the entity collected, as the collect flow does it.
    static void Collect(kxIEntity* entity)
    {
        for (kxIComponent* component : GetComponents<kxCCollectableComponent>(entity))
        {
            auto* collectable = static_cast<kxCCollectableComponent*>(component);
            collectable->collected = true;
            collectable->OnCollected();
        }
    }

    gametest::RecordingAudio mAudio;
};

TEST_F(Collecting, OnlyListedItemsPlayTheFindSound)
{
    auto lamp = MakeEntity("REQ-lamp");
    Collect(lamp.get());
    EXPECT_EQ(mAudio.calls, std::vector<std::string>{"play audio/sfx/find.ogg group 0"});

    mAudio.calls.clear();
    for (const char* name : {"PRE-key-door", "INV-key", "BNS-coin"})
        Collect(MakeEntity(name).get());
    EXPECT_TRUE(mAudio.calls.empty());
}

TEST_F(Collecting, RouletteItemsGoToTheGamesHook)
{
    auto cup = MakeEntity("TOTL-cup");
    Collect(cup.get()); // no hook yet: nothing happens
    std::vector<kxIEntity*> seen;
    gRouletteAction = std::make_unique<TRecordingAction>(seen);
    Collect(cup.get());
    EXPECT_EQ(seen, std::vector<kxIEntity*>{cup.get()});
    EXPECT_TRUE(mAudio.calls.empty()) << "a roulette item makes no sound of its own";
}

TEST_F(Collecting, NothingIsHitWithoutAShownSprite)
{
    auto lamp = MakeEntity("REQ-lamp");
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(lamp.get(), collectable));
    EXPECT_TRUE(collectable->IsClickable({0, 0}));
    // The sprite component has no sprite yet, so it is not shown.
    EXPECT_FALSE(collectable->HitTest({0, 0}, -1));

    kxCHOGEntity bare;
    kxCCollectableComponent alone(&bare);
    EXPECT_FALSE(alone.HitTest({0, 0}, -1));
}

} // namespace
