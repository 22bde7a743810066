// The level-wide mini-game rules: the rule keys, the jigsaw's draw order while a piece is held,
// the selection after a click, the join-the-dots links on entering a scene, the differences
// counter and the cross of a wrong click.

#include "tests/game/entities/MiniGameTestSupport.h"

#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/play/MiniGameRules.h"

#include <algorithm>
#include <array>

using namespace TS50;

namespace
{

using MiniGameRules = minigametest::MiniGameTest;

// Each case reads its keys into a fresh controller and compares the five bytes GetRules points at.
// A numeric value other than 0 sets its byte to 1: "2" and "-1" do, and "true" does not. A later 0
// never clears a byte, and both jigsaw keys share byte 0.
TEST_F(MiniGameRules, RuleKeysOnlyEverSwitchTheirByteOn)
{
    const struct
    {
        // Set on the attribute set in this order before ReadRules reads it, so a case can show
        // what a later key does to an earlier one.
        std::vector<std::pair<const char*, const char*>> keys;
        // The expected rule bytes, compared in order with the first five bytes at GetRules.
        std::array<unsigned char, 5> bytes;
    } cases[] = {
        {{}, {0, 0, 0, 0, 0}},
        {{{"JIGLayerOrdered", "1"}}, {1, 0, 0, 0, 0}},
        {{{"JIGOrdered", "1"}}, {1, 0, 0, 0, 0}},
        // "JIGOrdered" at 0 does not clear what "JIGLayerOrdered" set.
        {{{"JIGOrdered", "0"}, {"JIGLayerOrdered", "2"}}, {1, 0, 0, 0, 0}},
        {{{"FullReset", "1"}, {"JTDTipReset", "1"}, {"JTDMaskReveal", "-1"}}, {0, 0, 1, 1, 1}},
        {{{"FullReset", "true"}}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // A new controller each time, so a byte set by one case cannot carry over into the next.
        kxCHOGLevelController controller(nullptr);
        kxCAttributeSet settings;
        for (const auto& [key, value] : c.keys)
            settings.Set(key, value);
        controller.ReadRules(settings);
        // The key count is streamed to show which case failed, since the cases carry no names.
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), controller.GetRules()))
            << c.keys.size() << " keys";
    }
}

// Picking up a piece moves it to the end of scene.entities, so it is drawn last and on top. The
// order from before the pick-up is saved. When the piece fits on put-down, only the ordered rule
// puts the saved order back. Without that rule the piece stays last.
TEST_F(MiniGameRules, AHeldJigsawPieceDrawsOnTopAndTheOrderedRuleRestoresTheOrder)
{
    for (const bool ordered : {true, false})
    {
        // A new controller for each pass, so the rule bytes and the saved order of the first pass
        // do not leak into the second.
        mController = std::make_unique<kxCHOGLevelController>(nullptr);
        EntityScene& scene = AddScene();
        kxIEntity* back = Spawn(scene, "Background");
        kxIEntity* piece = Spawn(scene, "JIG-a1", 300, 200);
        kxIEntity* start = Spawn(scene, "JIG-a1-start", 40, 600);
        kxIEntity* sign = Spawn(scene, "MSG-sign");
        kxCAttributeSet settings;
        settings.Set("JIGOrdered", ordered ? "1" : "0");
        Controller().ReadRules(settings);
        Controller().SetUpSceneMiniGames(&scene, &settings, false);
        // Spawn order before any pick-up: back, piece, start, sign.
        const std::vector<kxIEntity*> before = scene.entities;

        // The sign has no jigsaw piece, so it is refused, and the scene order is left unchanged
        // for the next check.
        EXPECT_FALSE(Controller().PickUpJigsawPiece(sign, &scene));
        ASSERT_TRUE(Controller().PickUpJigsawPiece(piece, &scene));
        // Only the piece moves, from second place to last, and the other three keep their relative
        // order.
        EXPECT_EQ(scene.entities, (std::vector<kxIEntity*>{back, start, sign, piece}));
        // The saved order is the snapshot taken before the pick-up.
        EXPECT_EQ(Controller().GetSavedSceneOrder(), before);

        // Put down near home: it fits.
        Sprite(piece)->MoveTo({310, 190});
        EXPECT_FALSE(Controller().PutDownJigsawPiece(sign, &scene));
        // The piece's home is (300, 200), where it was spawned. At (310, 190) it is 10 pixels off
        // on each axis, which this test expects to fit and mark as placed.
        ASSERT_TRUE(Controller().PutDownJigsawPiece(piece, &scene));
        EXPECT_TRUE(Piece<kxCJigsawComponent>(piece)->placed);
        const std::vector<kxIEntity*> raised{back, start, sign, piece};
        EXPECT_EQ(scene.entities, ordered ? before : raised);
    }
}

// The order saved at pick-up in the hall holds hall entities. Putting the piece down with the
// drawer passed as its scene must not write that order over the drawer's list, and the hall must
// keep both of its entities.
TEST_F(MiniGameRules, AnOrderKeptInAnotherSceneNeverReplacesAScenesEntities)
{
    mSettings.Set("JIGOrdered", "1");
    Controller().ReadRules(mSettings);
    EntityScene& hall = AddScene();
    kxIEntity* piece = Spawn(hall, "JIG-a1", 300, 200);
    Spawn(hall, "JIG-a1-start", 40, 600);
    EntityScene& drawer = AddScene();
    Spawn(drawer, "Background-m1");
    Spawn(drawer, "INV-key");
    Controller().SetUpSceneMiniGames(&hall, &mSettings, false);
    ASSERT_TRUE(Controller().PickUpJigsawPiece(piece, &hall));
    // The piece is put down after the player went to the drawer.
    const std::vector<kxIEntity*> drawerEntities = drawer.entities;
    ASSERT_TRUE(Controller().PutDownJigsawPiece(piece, &drawer));
    EXPECT_EQ(drawer.entities, drawerEntities);
    // The hall still holds the piece and its start place, so nothing was moved between the scenes'
    // lists.
    EXPECT_EQ(hall.entities.size(), 2u);
}

// Covers each piece family's answer to SelectPiece. A dot that is already joined is refused and
// keeps the selection. A pairs card clears it. A spot-the-difference area, or its partner, takes
// it.
TEST_F(MiniGameRules, ARefusedClickKeepsTheSelectionOnlyOnADot)
{
    EntityScene& scene = AddScene();
    kxIEntity* first = Spawn(scene, "JTD-d1");
    kxIEntity* second = Spawn(scene, "JTD-d2");
    kxIEntity* card = Spawn(scene, "PRS-cup1");
    kxIEntity* area = Spawn(scene, "DIF-lamp-a");
    Spawn(scene, "DIF-lamp-b");
    Controller().SetUpSceneMiniGames(&scene, &mSettings, false);

    Controller().SelectPiece(first);
    EXPECT_EQ(Controller().GetSelection(), first);
    // Joined already: refused, the selection stays.
    Controller().SelectPiece(first);
    EXPECT_EQ(Controller().GetSelection(), first);
    Controller().SelectPiece(second);
    EXPECT_EQ(Controller().GetSelection(), second);
    // A pairs card never keeps the selection, and clears it.
    Controller().SelectPiece(card);
    EXPECT_EQ(Controller().GetSelection(), nullptr);
    Controller().SelectPiece(area);
    EXPECT_EQ(Controller().GetSelection(), area);
    // The last entity spawned is DIF-lamp-b, the partner of area, so it replaces area as the
    // selection.
    Controller().SelectPiece(scene.entities.back());
    EXPECT_EQ(Controller().GetSelection(), scene.entities.back());

    // Entering the scene again forgets the selection and joins the joined dots again.
    Controller().ResetSelections(&scene);
    EXPECT_EQ(Controller().GetSelection(), nullptr);
    // Selecting the two dots joined both of them, and ResetSelections leaves them joined.
    EXPECT_TRUE(Piece<kxCJoinTheDotsComponent>(first)->joined);
    EXPECT_TRUE(Piece<kxCJoinTheDotsComponent>(second)->joined);
}

// Areas are spawned in pairs named spotNa and spotNb, and the counter shows found pairs of all
// pairs. With 8 areas and found = 2, spot0a and spot0b are found, which gives "1 of 4". With found
// = 1, only spot0a is found, and half a pair counts as none, which gives "0 of 4".
TEST_F(MiniGameRules, TheDifferencesCounterCountsPairs)
{
    const struct
    {
        int areas;
        int found;
        const char* text;
    } cases[] = {
        {0, 0, "differences 0 of 0"},
        {8, 2, "differences 1 of 4"},
        {8, 1, "differences 0 of 4"},
        {8, 8, "differences 4 of 4"},
    };
    for (const auto& c : cases)
    {
        // A new controller per case, so the groups of earlier scenes do not add to the count.
        mController = std::make_unique<kxCHOGLevelController>(nullptr);
        EntityScene& scene = AddScene();
        Spawn(scene, "Background");
        for (int i = 0; i < c.areas; ++i)
        {
            // With i = 0, 1 and 2 the names are DIF-spot0a, DIF-spot0b and DIF-spot1a, so each
            // pair of neighbours shares a spot number.
            const std::string name = "DIF-spot" + std::to_string(i / 2) + (i % 2 ? "b" : "a");
            kxIEntity* area = Spawn(scene, name.c_str());
            // As a save restored them.
            Piece<kxCSpotTheDiffComponent>(area)->found = i < c.found;
            Piece<kxCSpotTheDiffComponent>(area)->loaded = true;
        }
        // The scene is restored rather than set up, as after loading a save, so the found flags
        // set above are what the counter reads.
        Controller().RestoreSceneMiniGames(&scene);
        EXPECT_EQ(DifferencesText(Controller()), c.text);
    }
}

// A scene with no spot-the-difference area shows no cross and plays no sound. In a scene with one,
// each wrong click plays the fail sound, and the single cross is moved to the click point.
TEST_F(MiniGameRules, AWrongClickInASpotTheDifferenceSceneShowsOneCross)
{
    EntityScene& plain = AddScene();
    Spawn(plain, "Background");
    Controller().ShowWrongDifference({10, 10}, &plain);
    EXPECT_EQ(Controller().GetWrongDifferenceCross(), nullptr);
    // Nothing was played for the refused click in the plain scene.
    EXPECT_TRUE(mAudio.played.empty());

    EntityScene& spot = AddScene();
    Spawn(spot, "DIF-lamp-a");
    Controller().ShowWrongDifference({100, 120}, &spot);
    kxIAnimatingSprite* cross = Controller().GetWrongDifferenceCross();
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(cross->IsInScene());
    EXPECT_EQ(cross->GetPosition().x, 100);
    Controller().ShowWrongDifference({300, 320}, &spot);
    // The second click reuses the first cross rather than making another, and only its position
    // changes.
    EXPECT_EQ(Controller().GetWrongDifferenceCross(), cross);
    EXPECT_EQ(cross->GetPosition().y, 320);
    EXPECT_EQ(mAudio.calls, (std::vector<std::string>{"play audio/sfx/fail.ogg group 0",
                                                      "play audio/sfx/fail.ogg group 0"}));
}

} // namespace
