// The set-up of a level's mini-game scenes: six groups per scene in family order, the family
// group, the top layers, the jigsaw anchors, the shuffles that never leave a piece solved, the
// restore that keeps the saved layout, and the rotate links.

#include "tests/game/entities/MiniGameTestSupport.h"

#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/framework/kxISprite.h"
#include "game/play/MiniGameSetUp.h"

using namespace TS50;

namespace
{

class MiniGameSetUp : public minigametest::MiniGameTest
{
protected:
    static int Layer(kxIEntity* entity) { return Sprite(entity)->sprite->GetLayer(); }
    static bool AnyFlipsawHome(const std::vector<kxIEntity*>& pieces)
    {
        for (kxIEntity* piece : pieces)
            if (Piece<kxCFlipsawComponent>(piece)->IsSolved())
                return true;
        return false;
    }
};

TEST_F(MiniGameSetUp, EverySceneAppendsSixGroupsInFamilyOrderAndTheFirstFamilyGroupServes)
{
    EntityScene& hall = AddScene();
    kxIEntity* hallTop = Spawn(hall, "TOP-frame");
    Controller().SetUpSceneMiniGames(&hall, &mSettings, false);
    ASSERT_EQ(Controller().GetGroups().size(), 6u);
    for (const auto& group : Controller().GetGroups())
        EXPECT_TRUE(group.empty());
    // A level without pieces (so far) leaves its top entities alone.
    EXPECT_EQ(Layer(hallTop), 0);

    EntityScene& box = AddScene();
    kxIEntity* flip = Spawn(box, "FLP-tile");
    kxIEntity* gear = Spawn(box, "ROT-gear");
    kxIEntity* card = Spawn(box, "PRS-cup1");
    kxIEntity* top = Spawn(box, "MSG-TOP-lid");
    Controller().SetUpSceneMiniGames(&box, &mSettings, false);
    const auto& groups = Controller().GetGroups();
    ASSERT_EQ(groups.size(), 12u);
    const std::vector<std::vector<kxIEntity*>> expected = {{gear}, {card}, {}, {}, {}, {flip}};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(groups[6 + i], expected[i]) << "group " << i;
    EXPECT_EQ(Layer(top), 1);

    // A third scene with rotate pieces: passes over the family keep working on the first.
    EntityScene& attic = AddScene();
    kxIEntity* wheel = Spawn(attic, "ROT-wheel");
    Controller().SetUpSceneMiniGames(&attic, &mSettings, false);
    EXPECT_EQ(FamilyGroup<kxCRotateComponent>(Controller().GetGroups()),
              &Controller().GetGroups()[6]);
    Controller().LockRotatePieces();
    EXPECT_TRUE(Piece<kxCRotateComponent>(gear)->locked);
    EXPECT_FALSE(Piece<kxCRotateComponent>(wheel)->locked);
    // And the wheel was not scrambled either: only the family group is.
    EXPECT_EQ(Piece<kxCRotateComponent>(wheel)->step, 0);
    EXPECT_NE(Piece<kxCRotateComponent>(gear)->step, 0);
}

TEST_F(MiniGameSetUp, FlipsawShufflesNeverLeaveAPieceHome)
{
    const struct
    {
        std::vector<TVec2i> places;
        // The pieces were moved, none left home; otherwise all stay where they were.
        bool shuffled;
    } cases[] = {
        // One piece has no partner.
        {{{100, 100}}, false},
        // Two pieces end on each other's places: every later swap back would put both home.
        {{{100, 100}, {200, 100}}, true},
        // Homes within 5 pixels: a swap leaves both home, so it is always undone.
        {{{100, 100}, {103, 102}}, false},
        // More pieces: nothing left home.
        {{{0, 0}, {50, 0}, {100, 0}, {0, 50}, {50, 50}, {100, 50}}, true},
    };
    for (const auto& c : cases)
    {
        mController = std::make_unique<kxCHOGLevelController>(nullptr);
        EntityScene& scene = AddScene();
        std::vector<kxIEntity*> pieces;
        for (const TVec2i& place : c.places)
            pieces.push_back(Spawn(scene, "FLP-tile", place.x, place.y));
        Controller().SetUpSceneMiniGames(&scene, &mSettings, false);
        EXPECT_EQ(AnyFlipsawHome(pieces), !c.shuffled) << c.places.size() << " pieces";
        if (c.places.size() == 2 && c.shuffled)
        {
            EXPECT_EQ(At(pieces[0]).x, 200);
            EXPECT_EQ(At(pieces[1]).x, 100);
        }
        if (!c.shuffled)
        {
            for (size_t i = 0; i < pieces.size(); ++i)
                EXPECT_EQ(At(pieces[i]).x, c.places[i].x);
        }
    }
}

TEST_F(MiniGameSetUp, JigsawPiecesWaitOnTheirStartPlacesOrAreScattered)
{
    mSettings.Set("JIGOrdered", "1");
    Controller().ReadRules(mSettings);
    EntityScene& scene = AddScene();
    kxIEntity* piece = Spawn(scene, "JIG-a1", 300, 200);
    kxIEntity* start = Spawn(scene, "JIG-a1-start", 40, 600);
    kxIEntity* loose = Spawn(scene, "JIG-a2", 310, 210);
    Controller().SetUpSceneMiniGames(&scene, &mSettings, false);

    EXPECT_EQ(Piece<kxCJigsawComponent>(piece)->anchor, start);
    EXPECT_EQ(At(piece).x, 40);
    EXPECT_EQ(At(piece).y, 600);
    // No start place and no stack area: it stays where the scene put it.
    EXPECT_EQ(Piece<kxCJigsawComponent>(loose)->anchor, nullptr);
    EXPECT_EQ(At(loose).x, 310);
    // The rules reached the pieces.
    EXPECT_EQ(Piece<kxCJigsawComponent>(piece)->ruleFlags,
              kxCJigsawComponent::kRuleOrdered | kxCJigsawComponent::kRulePostDrop);

    // With a stack area a loose piece lands inside it.
    mController = std::make_unique<kxCHOGLevelController>(nullptr);
    mSettings.Set("stackOriginX", "500");
    mSettings.Set("stackOriginY", "100");
    mSettings.Set("xRange", "50");
    mSettings.Set("yRange", "20");
    EntityScene& other = AddScene();
    kxIEntity* scattered = Spawn(other, "JIG-b1", 10, 10);
    Controller().SetUpSceneMiniGames(&other, &mSettings, false);
    EXPECT_GE(At(scattered).x, 500);
    EXPECT_LT(At(scattered).x, 550);
    EXPECT_GE(At(scattered).y, 100);
    EXPECT_LT(At(scattered).y, 120);
}

TEST_F(MiniGameSetUp, ARestoredSceneKeepsItsLayoutAndFlags)
{
    EntityScene& scene = AddScene();
    kxIEntity* a = Spawn(scene, "FLP-a", 100, 100);
    kxIEntity* b = Spawn(scene, "FLP-b", 200, 100);
    kxIEntity* gear = Spawn(scene, "ROT-gear");
    kxIEntity* card = Spawn(scene, "PRS-cup1");
    kxIEntity* dot = Spawn(scene, "JTD-d1");
    // As a save left them: swapped, turned, a card matched, a dot joined.
    kxCFlipsawComponent::SwapPieces(a, b, false);
    Piece<kxCRotateComponent>(gear)->step = 2;
    Piece<kxCPairsComponent>(card)->matched = true;
    Piece<kxCJoinTheDotsComponent>(dot)->joined = true;

    Controller().RestoreSceneMiniGames(&scene);
    EXPECT_EQ(Controller().GetGroups().size(), 6u);
    EXPECT_EQ(At(a).x, 200);
    EXPECT_EQ(At(b).x, 100);
    EXPECT_EQ(Piece<kxCRotateComponent>(gear)->step, 2);
    EXPECT_TRUE(Piece<kxCPairsComponent>(card)->matched);
    EXPECT_TRUE(Piece<kxCJoinTheDotsComponent>(dot)->joined);

    // The same with the layout kept on a fresh set-up.
    mController = std::make_unique<kxCHOGLevelController>(nullptr);
    Controller().SetUpSceneMiniGames(&scene, &mSettings, true);
    EXPECT_EQ(At(a).x, 200);
    EXPECT_EQ(Piece<kxCRotateComponent>(gear)->step, 2);
    EXPECT_TRUE(Piece<kxCJoinTheDotsComponent>(dot)->joined);
}

TEST_F(MiniGameSetUp, RotatePiecesAreLinkedInARingWhenTheLevelSaysLinked)
{
    const struct
    {
        const char* linked;
        bool links;
    } cases[] = {{nullptr, false}, {"false", false}, {"true", true}, {"untrue", true}};
    for (const auto& c : cases)
    {
        EntityScene& scene = AddScene();
        kxIEntity* first = Spawn(scene, "ROT-a");
        Spawn(scene, "MSG-between");
        kxIEntity* second = Spawn(scene, "ROT-b");
        kxCAttributeSet settings;
        if (c.linked)
            settings.Set("linked", c.linked);
        Controller().LinkRotatePieces(&scene, settings);
        auto* a = Piece<kxCRotateComponent>(first);
        auto* b = Piece<kxCRotateComponent>(second);
        EXPECT_EQ(a->linkedPiece, c.links ? b : nullptr) << (c.linked ? c.linked : "missing");
        EXPECT_EQ(b->linkedPiece, c.links ? a : nullptr);
    }
}

} // namespace
