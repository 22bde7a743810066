// The mini-game pieces on real framework sprites (fake graphics device) in a game scene: rotate
// with a linked partner and its scrambles, pairs, jigsaw order, full reset and tolerances,
// flipsaw swaps, join-the-dots blinking and resets, spot the difference, and every piece's save
// lines.

#include "EntitiesTestSupport.h"
#include "FrameworkTestSupport.h"
#include "TextureTestSupport.h"

#include "game/entities/kxCFlipsawComponent.h"
#include "game/entities/kxCJigsawComponent.h"
#include "game/entities/kxCJoinTheDotsComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCPairsComponent.h"
#include "game/entities/kxCRotateComponent.h"
#include "game/entities/kxCSpotTheDiffComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/GameRandom.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"

#include <string>
#include <utility>
#include <vector>

using namespace TS50;

namespace
{

using Groups = kxISelectableMiniGameComponent::PieceGroups;
using Sounds = std::vector<std::string>;

// Counts the effects the pieces play.
class RecordingAudio : public kxIAudioManager
{
public:
    // Only Play is recorded; the other calls do nothing, so music and volume requests from pieces
    // leave no trace.
    void PlayMusic(TString) override {}
    void Stop(TString) override {}
    bool IsPlaying(TString) override { return false; }
    void StopAll(bool) override {}
    void SetGroupVolume(float, int) override {}
    void SetMasterVolume(float) override {}
    // Every piece effect is expected as a one-shot, non-streamed sound in group 0. A loop, a
    // stream or any other group fails the test at the call itself.
    void Play(TString file, bool loop, bool stream, int group) override
    {
        EXPECT_FALSE(loop);
        EXPECT_FALSE(stream);
        EXPECT_EQ(group, 0);
        played.push_back(file.CStr());
    }
    // What was played since the last call.
    Sounds Take() { return std::exchange(played, {}); }

    // Holds file names in play order until Take empties it.
    Sounds played;
};

// Each test gets a platform scene set as the game scene, the recording audio manager and a fixed
// random seed, so scrambles and scatters draw the same numbers on every run.
class Pieces : public entitiestest::FactoryTestOn<entitiestest::ScratchTextureTest>
{
protected:
    void SetUp() override
    {
        FactoryTestOn::SetUp();
        mScene = kxCPlatformCV::CreateScene();
        SetGameScene(mScene.get());
        gAudioManager = &mAudio;
        // Tests that need a particular random sequence set their own seed after this.
        gRandomSeed = 12345;
    }
    void TearDown() override
    {
        // Entities are released first, while the scene and audio manager they were created against
        // are still set.
        mOwned.clear();
        gAudioManager = nullptr;
        SetGameScene(nullptr);
        mScene.reset();
        // The particle manager singleton is deleted each time, so every test begins without one.
        kxCParticleManager::DeleteInstance();
        FactoryTestOn::TearDown();
    }

    // An entity of the name's kind with a shown 8x8 sprite at (x, y).
    kxIEntity* Spawn(const char* name, int x = 0, int y = 0)
    {
        // The factory chooses an entity's components from the name's prefix, as the first test
        // checks. mOwned keeps ownership, so the returned pointer stays valid until TearDown.
        mOwned.emplace_back(gEntityFactory->CreateEntity(name));
        kxIEntity* entity = mOwned.back().get();
        kxCAttributeComponent* attributes = nullptr;
        EXPECT_TRUE(GetComponent(entity, attributes));
        // unLinked starts false here; the jigsaw test checks that a start place turns it true.
        attributes->AddStringAttribute("name", name, true);
        attributes->AddBoolAttribute("unLinked", false);
        kxCSpriteComponent* sprite = Sprite(entity);
        // A blank 8x8 sprite is enough for positions and textures. It starts shown, so any hiding
        // done by a piece shows up in Shown.
        sprite->CreateBlankSprite(8, 8, true);
        sprite->MoveTo({x, y});
        sprite->Show();
        return entity;
    }

    // A missing component fails the expectation and yields null.
    template <class T> static T* Piece(kxIEntity* entity)
    {
        T* piece = nullptr;
        EXPECT_TRUE(GetComponent(entity, piece));
        return piece;
    }
    static kxCSpriteComponent* Sprite(kxIEntity* entity)
    {
        return Piece<kxCSpriteComponent>(entity);
    }
    static TVec2i At(kxIEntity* entity) { return Sprite(entity)->position; }
    static bool Shown(kxIEntity* entity) { return Sprite(entity)->IsShown(); }
    // Downcasts to the platform sprite to read rotation, texture and layer. The result is null if
    // the sprite is of another kind.
    static kxCSpriteCV* Platform(kxIEntity* entity)
    {
        return dynamic_cast<kxCSpriteCV*>(Sprite(entity)->sprite.get());
    }
    static TColor Tint(kxIEntity* entity)
    {
        // The tint is read from the engine sprite's local colour, which the flipsaw selection
        // changes.
        return Platform(entity)->GetEngineSprite()->mLocal.color;
    }
    static bool Sparkling(kxIEntity* entity)
    {
        // A piece counts as sparkling only while its sparkle component is in the playing state.
        return Piece<kxCMinigameSparkleComponent>(entity)->state ==
               kxCMinigameSparkleComponent::kPlaying;
    }
    // Takes the last of the entity's boomerang components that casts to the selectable interface
    // and clicks it with 40 by 40 tolerances. selection is the entity already selected, or null.
    // The return value is the piece's answer to whether it stays selected.
    static bool Select(kxIEntity* entity, Groups& groups, kxIEntity* selection = nullptr)
    {
        kxISelectableMiniGameComponent* piece = nullptr;
        for (kxIComponent* component : GetComponents<kxIBoomerangComponent>(entity))
            piece = dynamic_cast<kxISelectableMiniGameComponent*>(component);
        EXPECT_NE(piece, nullptr);
        return piece->Select(groups, selection, 40, 40);
    }

    std::shared_ptr<kxIScene> mScene;
    RecordingAudio mAudio;
    // Every spawned entity lives here until TearDown, including those left over when a test
    // rebuilds its pieces.
    std::vector<std::unique_ptr<kxIEntity>> mOwned;
};

// ---- Kinds ----

TEST_F(Pieces, EveryPieceKindCarriesItsPiece)
{
    const struct
    {
        const char* name;
        const char* piece;
    } cases[] = {
        {"ROT-wheel", "kxCRotateComponent"},   {"PRS-cup1", "kxCPairsComponent"},
        {"JIG-p1", "kxCJigsawComponent"},      {"FLP-tile", "kxCFlipsawComponent"},
        {"JTD-d1", "kxCJoinTheDotsComponent"}, {"DIF-lamp-a", "kxCSpotTheDiffComponent"},
    };
    // Each prefix must give exactly one boomerang component, and its type name must match.
    for (const auto& c : cases)
    {
        const std::vector<kxIComponent*> pieces =
            GetComponents<kxIBoomerangComponent>(Spawn(c.name));
        ASSERT_EQ(pieces.size(), 1u) << c.name;
        EXPECT_EQ(pieces[0]->GetTypeName(), c.piece);
        // Pieces are created fresh by a clone, whatever they held.
        kxCHOGEntity other;
        // The clone is given a different owner to check that it attaches to that owner and keeps
        // the type id.
        std::unique_ptr<kxIComponent> clone(pieces[0]->Clone(&other));
        EXPECT_EQ(clone->GetOwner(), &other);
        EXPECT_EQ(clone->GetTypeId(), pieces[0]->GetTypeId());
    }
}

// ---- Rotate ----

TEST_F(Pieces, RotateClicksTurnThePieceOnAndItsPartnerBack)
{
    kxIEntity* wheel = Spawn("ROT-wheel");
    kxIEntity* gear = Spawn("ROT-gear");
    // LinkInRing links each piece to the next and the last back to the first. With two pieces,
    // each is the other's partner.
    kxCRotateComponent::LinkInRing({wheel, gear});
    auto* piece = Piece<kxCRotateComponent>(wheel);
    auto* partner = Piece<kxCRotateComponent>(gear);
    ASSERT_EQ(piece->linkedPiece, partner);
    ASSERT_EQ(partner->linkedPiece, piece);
    piece->step = 1;
    Groups groups{{wheel, gear}};

    // With the default 4 steps, each click adds one to the piece and takes one from the partner,
    // modulo 4. The piece goes 1→2→3→0 and the partner goes 0→3→2→1, so only the piece ends at
    // home.
    const int partnerSteps[] = {3, 2, 1};
    const int pieceSteps[] = {2, 3, 0};
    for (int click = 0; click < 3; ++click)
    {
        EXPECT_FALSE(Select(wheel, groups)); // a rotate piece never stays selected
        EXPECT_EQ(piece->step, pieceSteps[click]);
        EXPECT_EQ(partner->step, partnerSteps[click]);
        EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fit.ogg"});
    }
    EXPECT_TRUE(piece->IsSolved());
    EXPECT_FALSE(partner->IsSolved());

    // The turn is animated the short way at one turn a second; the partner's too.
    kxCSpriteComponent* sprite = Sprite(gear);
    // The partner ended on step 1 of 4, so it aims at a quarter turn.
    EXPECT_FLOAT_EQ(sprite->targetAngle, kxCSpriteComponent::kTwoPi / 4);
    EXPECT_FLOAT_EQ(sprite->turnSpeed, kxCRotateComponent::kTurnSpeed);
    // The loop allows up to 200 frames of 16 ms and stops as soon as the angle equals the target.
    // The angle must land exactly, not merely close.
    for (int frame = 0; frame < 200 && sprite->angle != sprite->targetAngle; ++frame)
        sprite->Update(16);
    EXPECT_EQ(sprite->angle, sprite->targetAngle);
    // The platform sprite must show the same angle as the component's target.
    EXPECT_FLOAT_EQ(Platform(gear)->GetRotation(), sprite->targetAngle);

    // A locked piece ignores clicks: its step stays at 1 and no sound plays.
    partner->locked = true;
    EXPECT_FALSE(Select(gear, groups));
    EXPECT_EQ(partner->step, 1);
    EXPECT_TRUE(mAudio.Take().empty());
}

// A missing step count, or any value below 2 (including negative ones), falls back to 4. Values of
// 2 and above are kept.
TEST_F(Pieces, RotateStepsFromTheLevelSettings)
{
    const struct
    {
        const char* steps; // null: not set
        int expected;
    } cases[] = {{nullptr, 4}, {"0", 4}, {"1", 4}, {"-3", 4}, {"2", 2}, {"6", 6}};
    for (const auto& c : cases)
    {
        kxCAttributeSet settings;
        if (c.steps)
            settings.Set("steps", c.steps);
        // A fresh wheel is spawned per case, so InitLua never sees the steps from an earlier case.
        auto* piece = Piece<kxCRotateComponent>(Spawn("ROT-wheel"));
        piece->InitLua(&settings);
        EXPECT_EQ(piece->steps, c.expected) << (c.steps ? c.steps : "missing");
    }
}

// The coin has no rotate piece, so the ring holds only one rotate piece, and that piece stays
// unlinked rather than pointing at itself.
TEST_F(Pieces, RotateLinksNeverPairAPieceWithItself)
{
    kxIEntity* lone = Spawn("ROT-lone");
    kxCRotateComponent::LinkInRing({lone, Spawn("BNS-coin")});
    EXPECT_EQ(Piece<kxCRotateComponent>(lone)->linkedPiece, nullptr);

    kxIEntity* a = Spawn("ROT-a");
    kxIEntity* b = Spawn("ROT-b");
    kxIEntity* c = Spawn("ROT-c");
    // With three pieces the links run a→b, b→c and c→a.
    kxCRotateComponent::LinkInRing({a, b, c});
    EXPECT_EQ(Piece<kxCRotateComponent>(a)->linkedPiece, Piece<kxCRotateComponent>(b));
    EXPECT_EQ(Piece<kxCRotateComponent>(c)->linkedPiece, Piece<kxCRotateComponent>(a));

    auto* piece = Piece<kxCRotateComponent>(a);
    // Linking a piece to itself clears its link instead of storing it.
    piece->LinkTo(piece);
    EXPECT_EQ(piece->linkedPiece, nullptr);
}

// For each step count and each seed, including 0 and the largest value, Scramble must leave the
// piece and any partner off step 0.
TEST_F(Pieces, ScrambleNeverLeavesAPieceOrItsPartnerHome)
{
    const struct
    {
        const char* what;
        int steps;
        int partnerSteps; // 0: no partner
        bool selfLinked;
    } cases[] = {
        {"alone, 4 steps", 4, 0, false},           {"alone, 2 steps", 2, 0, false},
        {"steps below 2 count as 4", 1, 0, false}, {"linked, 4 and 4", 4, 4, false},
        {"linked, 2 and 2", 2, 2, false},          {"linked, 3 and 5", 3, 5, false},
        {"linked to itself by hand", 4, 0, true},
    };
    for (const auto& c : cases)
        for (uint32_t seed : {0u, 1u, 7u, 4242u, 0xFFFFFFFFu})
        {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            gRandomSeed = seed;
            // New entities are spawned for every case and seed. The earlier ones stay in mOwned
            // but take no part.
            auto* piece = Piece<kxCRotateComponent>(Spawn("ROT-a"));
            piece->steps = c.steps;
            kxCRotateComponent* partner = nullptr;
            if (c.partnerSteps)
            {
                partner = Piece<kxCRotateComponent>(Spawn("ROT-b"));
                partner->steps = c.partnerSteps;
                piece->LinkTo(partner);
            }
            // A self link set directly, which LinkTo would refuse, must still leave the piece off
            // home.
            if (c.selfLinked)
                piece->linkedPiece = piece;
            piece->Scramble();
            EXPECT_NE(piece->step, 0);
            if (partner)
            {
                EXPECT_NE(partner->step, 0);
            }
            // Scrambled pieces stand at their steps at once.
            kxCSpriteComponent* sprite = Sprite(piece->GetOwner());
            // Scramble sets the angle and the target together, so there is nothing left to
            // animate.
            EXPECT_EQ(sprite->angle, sprite->targetAngle);
            EXPECT_FLOAT_EQ(Platform(piece->GetOwner())->GetRotation(), sprite->angle);
        }
}

TEST_F(Pieces, ScrambleEndsWhenThePairCanNeverLeaveHomeTogether)
{
    // Two steps each, one at home and one a step off: every step moves both, so one of them is
    // always home. The scramble gives up after its bounded rounds.
    auto* piece = Piece<kxCRotateComponent>(Spawn("ROT-a"));
    auto* partner = Piece<kxCRotateComponent>(Spawn("ROT-b"));
    piece->steps = partner->steps = 2;
    partner->step = 1;
    piece->LinkTo(partner);
    piece->Scramble();
    // Every click flips both two-step pieces: (0,1) becomes (1,0) and then (0,1) again. So exactly
    // one piece is at home whichever round the scramble stops in.
    EXPECT_NE(piece->step == 0, partner->step == 0);
}

// ---- Pairs ----

TEST_F(Pieces, PairsTurnUpMismatchAndTurnDown)
{
    // Cards that share a stem, such as cup1 and cup2, match each other; cup1 and vase1 do not.
    kxIEntity* cup1 = Spawn("PRS-cup1");
    kxIEntity* vase1 = Spawn("PRS-vase1");
    kxIEntity* cup2 = Spawn("PRS-cup2");
    Groups groups{{cup1, vase1, cup2}};
    // All cards start face down.
    for (kxIEntity* card : groups[0])
        Piece<kxCPairsComponent>(card)->ShowFace(false);

    // Turning a card up plays fit and returns false, so a pairs card never stays selected.
    EXPECT_FALSE(Select(cup1, groups));
    EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fit.ogg"});
    EXPECT_TRUE(Shown(cup1));
    // Clicking a face-up card does nothing.
    EXPECT_FALSE(Select(cup1, groups));
    EXPECT_TRUE(mAudio.Take().empty());

    EXPECT_FALSE(Select(vase1, groups));
    // The second card of a mismatch plays fit for turning up and then fail. Both cards stay up
    // until the next click.
    EXPECT_EQ(mAudio.Take(), (Sounds{"audio/sfx/fit.ogg", "audio/sfx/fail.ogg"}));
    EXPECT_TRUE(Shown(vase1));

    // The third click turns both down first, then turns up the third card.
    EXPECT_FALSE(Select(cup2, groups));
    // Turning a card down clears its revealed flag as well as hiding the sprite.
    EXPECT_FALSE(Piece<kxCPairsComponent>(cup1)->revealed);
    EXPECT_FALSE(Shown(cup1));
    EXPECT_FALSE(Shown(vase1));
    EXPECT_TRUE(Shown(cup2));
    EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fit.ogg"});
}

TEST_F(Pieces, PairsMatchPartnersForGood)
{
    // A match plays fit for each card and then find. Both cards become solved and start sparkling.
    kxIEntity* cup1 = Spawn("PRS-cup1");
    kxIEntity* cup2 = Spawn("PRS-cup2");
    kxIEntity* vase1 = Spawn("PRS-vase1");
    kxIEntity* vase2 = Spawn("PRS-vase2");
    Groups groups{{cup1, cup2, vase1, vase2}};
    for (kxIEntity* card : groups[0])
        Piece<kxCPairsComponent>(card)->ShowFace(false);

    Select(cup2, groups);
    Select(cup1, groups);
    EXPECT_EQ(mAudio.Take(),
              (Sounds{"audio/sfx/fit.ogg", "audio/sfx/fit.ogg", "audio/sfx/find.ogg"}));
    EXPECT_TRUE(Piece<kxCPairsComponent>(cup1)->IsSolved());
    EXPECT_TRUE(Piece<kxCPairsComponent>(cup2)->IsSolved());
    EXPECT_TRUE(Sparkling(cup1));
    EXPECT_TRUE(Sparkling(cup2));

    // Later mismatches turn down only the unmatched cards.
    Select(vase1, groups);
    // The click on the already matched cup1 leaves vase1 waiting, so vase2 still completes the
    // vase pair. The matched cups stay up throughout.
    Select(cup1, groups);
    Select(vase2, groups);
    for (kxIEntity* card : {cup1, cup2})
        EXPECT_TRUE(Shown(card));
    EXPECT_TRUE(Piece<kxCPairsComponent>(vase2)->matched);

    // Entering the scene again shows each card by its flag.
    auto* loose = Piece<kxCPairsComponent>(Spawn("PRS-box1"));
    // RefreshState applies visibility from the revealed flag, so a card flagged face down is
    // hidden.
    loose->revealed = false;
    loose->RefreshState();
    EXPECT_FALSE(Shown(loose->GetOwner()));
}

// ---- Jigsaw ----

class Jigsaw : public Pieces
{
protected:
    // Three pieces at home (100, 100), (200, 100), (300, 100), each with its start place below
    // it, set up as a fresh level does and waiting at their starts.
    void SetUpPuzzle(unsigned char ordered, unsigned char fullReset)
    {
        // The pieces stand 100 px apart along y = 100, and each start place is straight below its
        // piece at y = 600.
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = std::string("JIG-p") + char('1' + i);
            kxIEntity* piece = Spawn(name.c_str(), 100 * (i + 1), 100);
            kxIEntity* start = Spawn((name + "-start").c_str(), 100 * (i + 1), 600);
            // The rule bytes use the same layout as the dots below: byte 0 is the ordered rule,
            // byte 2 full reset, byte 3 tip reset and byte 4 mask reveal. Byte 1 is set to 1 here.
            const unsigned char rules[5] = {ordered, 1, fullReset, 0, 0};
            for (kxIEntity* entity : {piece, start})
            {
                auto* jigsaw = Piece<kxCJigsawComponent>(entity);
                jigsaw->InitLua(nullptr);
                jigsaw->SetRules(rules);
            }
            Piece<kxCJigsawComponent>(piece)->anchor = start;
            Piece<kxCJigsawComponent>(start)->Init();
            Piece<kxCJigsawComponent>(piece)->MoveToAnchor();
            Piece<kxCJigsawComponent>(piece)->Init();
            mPieces.push_back(piece);
            mStarts.push_back(start);
        }
        // There is one group with the pieces in index order, which is the order the ordered rule
        // follows.
        mGroups = {mPieces};
    }
    // Picks the piece up and drops it dx, dy off home.
    void DropNearHome(int index, int dx, int dy)
    {
        auto* piece = Piece<kxCJigsawComponent>(mPieces[index]);
        // If the pickup fails, the assertion returns from the helper before any drop.
        ASSERT_TRUE(piece->PickUp());
        Sprite(mPieces[index])->MoveTo({piece->homeX + dx, piece->homeY + dy});
        // Drop compares the position with home using 40 by 40 tolerances. The piece either snaps
        // home or goes back to its start.
        piece->Drop(mGroups, 40, 40);
    }
    bool Placed(int index) { return Piece<kxCJigsawComponent>(mPieces[index])->placed; }
    // A piece is back at its start when its sprite position equals the start entity's.
    bool AtStart(int index) { return At(mPieces[index]) == At(mStarts[index]); }

    std::vector<kxIEntity*> mPieces;
    std::vector<kxIEntity*> mStarts;
    Groups mGroups;
};

TEST_F(Jigsaw, StartPlacesHoldThePicturesUntilPickedUp)
{
    SetUpPuzzle(0, 0);
    kxIEntity* start = mStarts[0];
    // The start place is marked unLinked and has no sparkle component, while the piece has one.
    EXPECT_TRUE(Piece<kxCAttributeComponent>(start)->GetBoolAttribute("unLinked"));
    EXPECT_EQ(start->GetComponent(kxCMinigameSparkleComponent::StaticTypeId()), nullptr);
    EXPECT_NE(mPieces[0]->GetComponent(kxCMinigameSparkleComponent::StaticTypeId()), nullptr);

    // pieceTexture is read from the start place, which holds the picture until pickup; after
    // PickUp the piece must show that same texture.
    const kxCTexturePtr pieceTexture = Platform(mStarts[0])->GetTexture();
    const kxCTexturePtr startTexture = Platform(mPieces[0])->GetTexture();
    ASSERT_NE(pieceTexture, startTexture);
    EXPECT_TRUE(Piece<kxCJigsawComponent>(mPieces[0])->PickUp());
    EXPECT_EQ(Platform(mPieces[0])->GetTexture(), pieceTexture);
    EXPECT_TRUE(Shown(mPieces[0]));

    // A piece within 5 pixels of home is solved and no longer clickable.
    auto* piece = Piece<kxCJigsawComponent>(mPieces[0]);
    // A piece counts as solved within 5 px on each axis, so (5, -5) is solved and (6, 0) and (0,
    // -6) are not. A piece is clickable exactly when it is unsolved.
    const struct
    {
        int dx;
        int dy;
        bool nearHome;
    } cases[] = {{0, 0, true}, {5, -5, true}, {6, 0, false}, {0, -6, false}};
    for (const auto& c : cases)
    {
        Sprite(mPieces[0])->MoveTo({piece->homeX + c.dx, piece->homeY + c.dy});
        EXPECT_EQ(piece->IsSolved(), c.nearHome) << c.dx << "," << c.dy;
        EXPECT_EQ(piece->IsClickable({0, 0}), !c.nearHome) << c.dx << "," << c.dy;
    }
}

// The tolerance is 40 px per axis, inclusive: ±40 fits and 41 on either axis misses. A fit snaps
// exactly home on layer 0, sparkles and plays fit. A miss returns the piece to its start with
// fail.
TEST_F(Jigsaw, DropsWithinTheTolerancesSnapHome)
{
    const struct
    {
        int dx;
        int dy;
        bool fits;
    } cases[] = {{40, 40, true}, {-40, -40, true}, {0, 0, true},
                 {41, 0, false}, {0, -41, false},  {-300, 200, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The puzzle is rebuilt so each case starts with fresh pieces waiting at their starts.
        mPieces.clear();
        mStarts.clear();
        SetUpPuzzle(0, 0);
        DropNearHome(0, c.dx, c.dy);
        EXPECT_EQ(Placed(0), c.fits);
        const auto* piece = Piece<kxCJigsawComponent>(mPieces[0]);
        if (c.fits)
        {
            EXPECT_TRUE(At(mPieces[0]) == (TVec2i{piece->homeX, piece->homeY}));
            EXPECT_EQ(Platform(mPieces[0])->GetLayer(), 0);
            EXPECT_TRUE(Sparkling(mPieces[0]));
            EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fit.ogg"});
        }
        else
        {
            EXPECT_TRUE(AtStart(0));
            EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fail.ogg"});
        }
    }
}

// Under the ordered rule, piece 1 is refused and sent back until piece 0 is placed; after that it
// fits.
TEST_F(Jigsaw, OrderedPiecesGoInGroupOrder)
{
    SetUpPuzzle(1, 0);
    DropNearHome(1, 0, 0);
    EXPECT_FALSE(Placed(1));
    EXPECT_TRUE(AtStart(1));
    EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/fail.ogg"});

    DropNearHome(0, 3, 3);
    DropNearHome(1, 0, 0);
    EXPECT_TRUE(Placed(0));
    EXPECT_TRUE(Placed(1));
    // A piece in no group may never be placed under the ordered rule.
    Groups none;
    EXPECT_FALSE(Piece<kxCJigsawComponent>(mPieces[2])->MayBePlaced(none));
}

// With full reset, one drop 100 px off home (beyond 40) sends every placed piece back to its
// start. Without the rule, piece 0 stays placed.
TEST_F(Jigsaw, FullResetSendsEveryPlacedPieceBack)
{
    SetUpPuzzle(0, 1);
    DropNearHome(0, 0, 0);
    DropNearHome(2, 0, 0);
    ASSERT_TRUE(Placed(0) && Placed(2));
    DropNearHome(1, 100, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(Placed(i)) << i;
        EXPECT_TRUE(AtStart(i)) << i;
    }
    // Without the rule a wrong drop leaves the others alone.
    mPieces.clear();
    mStarts.clear();
    SetUpPuzzle(0, 0);
    DropNearHome(0, 0, 0);
    DropNearHome(1, 100, 0);
    EXPECT_TRUE(Placed(0));
}

// Scatter places the piece at the stack origin plus a random offset below each range, drawing x
// before y. Resetting the seed to 99 makes the expected values come from the same two draws.
TEST_F(Jigsaw, ScatterDrawsFromTheStackArea)
{
    kxCAttributeSet settings;
    for (auto [key, value] : {std::pair{"stackOriginX", "700"},
                              {"stackOriginY", "500"},
                              {"xRange", "200"},
                              {"yRange", "100"}})
        settings.Set(key, value);
    auto* piece = Piece<kxCJigsawComponent>(Spawn("JIG-p1", 10, 20));
    gRandomSeed = 99;
    const uint32_t x = NextRandom();
    const uint32_t y = NextRandom();
    gRandomSeed = 99;
    piece->Scatter(&settings);
    EXPECT_EQ(piece->scatterX, int(x % 200 + 700));
    EXPECT_EQ(piece->scatterY, int(y % 100 + 500));
    EXPECT_TRUE(At(piece->GetOwner()) == (TVec2i{piece->scatterX, piece->scatterY}));

    // No range: the piece stays where the scene put it.
    settings.Set("yRange", "0");
    // With yRange at 0 the piece stays where it was spawned, even though xRange is still 200.
    auto* still = Piece<kxCJigsawComponent>(Spawn("JIG-p2", 10, 20));
    still->Scatter(&settings);
    EXPECT_TRUE(At(still->GetOwner()) == (TVec2i{10, 20}));
}

// ---- Flipsaw ----

TEST_F(Pieces, FlipsawSelectsTintsAndSwapsHome)
{
    // a and b stand on each other's homes, while home already stands on its own. Only b stays
    // shown once it is home.
    kxIEntity* a = Spawn("FLP-a", 300, 100);
    kxIEntity* b = Spawn("FLP-b", 100, 100);
    kxIEntity* home = Spawn("FLP-c", 500, 100);
    Piece<kxCFlipsawComponent>(a)->homeX = 100;
    Piece<kxCFlipsawComponent>(b)->homeX = 300;
    for (kxIEntity* piece : {a, b, home})
    {
        Piece<kxCFlipsawComponent>(piece)->homeY = 100;
        Piece<kxCFlipsawComponent>(piece)->hideWhenHome = piece != b;
    }
    Piece<kxCFlipsawComponent>(home)->homeX = 500;
    Groups groups{{a, b, home}};

    // Selecting a flipsaw piece keeps it selected (returns true) and tints it magenta (0.8, 0,
    // 0.8).
    EXPECT_TRUE(Select(a, groups));
    const TColor magenta = Tint(a);
    EXPECT_FLOAT_EQ(magenta.r, 0.8f);
    EXPECT_FLOAT_EQ(magenta.g, 0.0f);
    EXPECT_FLOAT_EQ(magenta.b, 0.8f);

    // A piece already home only clears the selection's tint.
    EXPECT_FALSE(Select(home, groups, a));
    // Green back at 1 shows that the magenta tint is gone.
    EXPECT_FLOAT_EQ(Tint(a).g, 1.0f);
    EXPECT_TRUE(At(a) == (TVec2i{300, 100}));
    EXPECT_TRUE(mAudio.Take().empty());

    // Clicking the selected piece again only clears its tint too.
    EXPECT_TRUE(Select(a, groups));
    EXPECT_FALSE(Select(a, groups, a));
    EXPECT_FLOAT_EQ(Tint(a).g, 1.0f);
    EXPECT_TRUE(At(a) == (TVec2i{300, 100}));

    EXPECT_TRUE(Select(a, groups));
    // Clicking b while a is selected swaps their positions, so both are home. Each plays find and
    // sparkles; a hides because of hideWhenHome, and b stays shown.
    EXPECT_FALSE(Select(b, groups, a));
    EXPECT_TRUE(At(a) == (TVec2i{100, 100}));
    EXPECT_TRUE(At(b) == (TVec2i{300, 100}));
    EXPECT_FLOAT_EQ(Tint(a).g, 1.0f);
    EXPECT_EQ(mAudio.Take(), (Sounds{"audio/sfx/find.ogg", "audio/sfx/find.ogg"}));
    EXPECT_TRUE(Sparkling(a) && Sparkling(b));
    EXPECT_FALSE(Shown(a)); // hidden when home
    EXPECT_TRUE(Shown(b));
    EXPECT_TRUE(Piece<kxCFlipsawComponent>(a)->IsSolved());

    // The set-up's shuffle swaps silently.
    kxCFlipsawComponent::SwapPieces(a, b, false);
    EXPECT_TRUE(At(a) == (TVec2i{300, 100}));
    EXPECT_TRUE(mAudio.Take().empty());
}

// hideWhenHome is false when the setting is missing and true for "1". A repeated InitLua reads the
// setting again.
TEST_F(Pieces, FlipsawHideWhenHomeFromTheLevelSettings)
{
    kxCAttributeSet settings;
    auto* piece = Piece<kxCFlipsawComponent>(Spawn("FLP-a"));
    piece->InitLua(&settings);
    EXPECT_FALSE(piece->hideWhenHome);
    settings.Set("hideWhenHome", "1");
    piece->InitLua(&settings);
    EXPECT_TRUE(piece->hideWhenHome);
}

// ---- Join the dots ----

class Dots : public Pieces
{
protected:
    // Each dot is given the mask of the same number by FindMask, as the check on Dot(0)->mask
    // confirms. Only the reset and mask rules are set.
    void SetUpDots(unsigned char fullReset, unsigned char tipReset, unsigned char maskReveal)
    {
        std::vector<kxIEntity*> scene;
        for (const char* name : {"MASK d1", "MASK d2", "MASK d3"})
            scene.push_back(mMasks.emplace_back(Spawn(name)));
        const unsigned char rules[5] = {0, 0, fullReset, tipReset, maskReveal};
        for (const char* name : {"JTD-d1", "JTD-d2", "JTD-d3"})
        {
            kxIEntity* dot = mDots.emplace_back(Spawn(name));
            Piece<kxCJoinTheDotsComponent>(dot)->SetRules(rules);
            Piece<kxCJoinTheDotsComponent>(dot)->FindMask(scene);
        }
        mGroups = {mDots};
    }
    kxCJoinTheDotsComponent* Dot(int i) { return Piece<kxCJoinTheDotsComponent>(mDots[i]); }

    std::vector<kxIEntity*> mMasks;
    std::vector<kxIEntity*> mDots;
    Groups mGroups;
};

// Each in-order click returns true, solves the dot, hides its mask and shows the next dot's mask.
// With mask reveal the dot itself hides too, and every join plays correct.
TEST_F(Dots, InOrderEachDotUncoversItsMask)
{
    for (unsigned char maskReveal : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "mask reveal " << int(maskReveal));
        // Rebuilding leaves the earlier entities in mOwned, but they belong to no group.
        mDots.clear();
        mMasks.clear();
        SetUpDots(0, 0, maskReveal);
        EXPECT_EQ(Dot(0)->mask, mMasks[0]);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(Select(mDots[i], mGroups));
            EXPECT_TRUE(Dot(i)->IsSolved());
            EXPECT_FALSE(Shown(mMasks[i]));
            EXPECT_EQ(Shown(mDots[i]), !maskReveal);
            if (i < 2)
            {
                EXPECT_TRUE(Shown(mMasks[i + 1]));
            }
            EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/correct.ogg"});
        }
        // A joined dot takes no more clicks.
        EXPECT_FALSE(Select(mDots[0], mGroups));
    }
}

TEST_F(Dots, OutOfOrderWithTipResetBlinksTwoSeconds)
{
    SetUpDots(1, 1, 1);
    ASSERT_TRUE(Select(mDots[0], mGroups));
    // Clicking the third dot after the first is out of order: it returns false and starts a 2000
    // ms blink on the clicked dot.
    EXPECT_FALSE(Select(mDots[2], mGroups));
    EXPECT_EQ(Dot(2)->blinkTime, 2000);
    EXPECT_TRUE(Dot(0)->joined); // tip reset wins over full reset
    // Clicks on any dot are ignored while one blinks.
    EXPECT_FALSE(Select(mDots[1], mGroups));
    EXPECT_FALSE(Dot(1)->joined);

    // Shown and hidden in turns of 256 ms of the time left; the mask blinks with it.
    const struct
    {
        int ms;
        int left;
        bool shown;
    } frames[] = {{744, 1256, false}, {256, 1000, true}, {745, 255, false}, {255, 0, true}};
    // The expected frames fit left / 256: 1256 gives 4 and the dot is hidden, 1000 gives 3 and it
    // is shown, 255 gives 0 and it is hidden. Reaching 0 ends the blink with the dot shown.
    for (const auto& f : frames)
    {
        Dot(2)->Update(f.ms);
        EXPECT_EQ(Dot(2)->blinkTime, f.left);
        EXPECT_EQ(Shown(mDots[2]), f.shown) << f.left;
        EXPECT_EQ(Shown(mMasks[2]), f.shown) << f.left;
    }
    // Landing exactly on 0 ends shown, and the dots take clicks again.
    EXPECT_TRUE(Select(mDots[1], mGroups));
}

// With full reset but no tip reset, the wrong click starts no blink. Instead it unjoins the first
// dot and shows that dot and its mask again.
TEST_F(Dots, OutOfOrderWithFullResetUnjoinsEveryDot)
{
    SetUpDots(1, 0, 1);
    ASSERT_TRUE(Select(mDots[0], mGroups));
    ASSERT_FALSE(Shown(mDots[0]));
    EXPECT_FALSE(Select(mDots[2], mGroups));
    EXPECT_EQ(Dot(2)->blinkTime, 0);
    EXPECT_FALSE(Dot(0)->joined);
    EXPECT_TRUE(Shown(mDots[0]));
    EXPECT_TRUE(Shown(mMasks[0]));
    // Without either rule nothing happens.
    mDots.clear();
    mMasks.clear();
    SetUpDots(0, 0, 0);
    ASSERT_TRUE(Select(mDots[0], mGroups));
    EXPECT_FALSE(Select(mDots[2], mGroups));
    EXPECT_TRUE(Dot(0)->joined);
    EXPECT_EQ(Dot(2)->blinkTime, 0);
}

// ---- Spot the difference ----

TEST_F(Pieces, SpotTheDifferenceMarksBothAreasOnce)
{
    // Areas are named stem-a and stem-b, and PartnerName gives the other letter. lone has no
    // entity named as its partner.
    kxIEntity* a = Spawn("DIF-lamp-a", 100, 100);
    kxIEntity* b = Spawn("DIF-lamp-b", 600, 100);
    kxIEntity* lone = Spawn("DIF-vase-a");
    Groups groups{{a, b, lone}};
    EXPECT_STREQ(Piece<kxCSpotTheDiffComponent>(b)->PartnerName().CStr(), "DIF-lamp-a");
    EXPECT_STREQ(Piece<kxCSpotTheDiffComponent>(a)->PartnerName().CStr(), "DIF-lamp-b");

    // Selecting either area marks both: each becomes solved and gets a marker, and find plays
    // once.
    EXPECT_TRUE(Select(b, groups));
    EXPECT_EQ(mAudio.Take(), Sounds{"audio/sfx/find.ogg"});
    for (kxIEntity* area : {a, b})
    {
        EXPECT_TRUE(Piece<kxCSpotTheDiffComponent>(area)->IsSolved());
        EXPECT_NE(Piece<kxCSpotTheDiffComponent>(area)->marker, nullptr);
    }
    const auto marker = Piece<kxCSpotTheDiffComponent>(a)->marker;
    // Further clicks still return true but play nothing, and the existing marker is kept.
    EXPECT_TRUE(Select(a, groups));
    EXPECT_TRUE(Select(b, groups));
    EXPECT_TRUE(mAudio.Take().empty());
    EXPECT_EQ(Piece<kxCSpotTheDiffComponent>(a)->marker, marker);

    // Without a partner the click still counts, but nothing is marked.
    EXPECT_TRUE(Select(lone, groups));
    EXPECT_FALSE(Piece<kxCSpotTheDiffComponent>(lone)->found);
    EXPECT_EQ(Piece<kxCSpotTheDiffComponent>(lone)->marker, nullptr);
}

// After Load reads "1", the next Init keeps found and RefreshState creates the marker. Any later
// Init, or an Init with no load before it, clears found.
TEST_F(Pieces, SpotTheDifferenceKeepsFoundThroughARestore)
{
    auto* restored = Piece<kxCSpotTheDiffComponent>(Spawn("DIF-lamp-a"));
    TString text("1\n");
    ASSERT_TRUE(restored->Load(text));
    restored->Init();
    EXPECT_TRUE(restored->found);
    restored->RefreshState();
    EXPECT_NE(restored->marker, nullptr);

    // A fresh level starts unfound, and so does the next set-up after a restore.
    auto* fresh = Piece<kxCSpotTheDiffComponent>(Spawn("DIF-lamp-b"));
    fresh->found = true;
    fresh->Init();
    EXPECT_FALSE(fresh->found);
    restored->Init();
    EXPECT_FALSE(restored->found);
}

// ---- Save lines ----

struct SPieceLines
{
    const char* what;
    const char* lines;
    kxIComponentFactory::CreateFunction create;
};

// Each entry holds a valid save text for one kind, with its description naming the fields line by
// line.
const SPieceLines kPieceLines[] = {
    {"rotate: the step", "2\n", kxCRotateComponent::Create},
    {"pairs: revealed, matched", "1,0\n", kxCPairsComponent::Create},
    {"jigsaw: scatter, placed, home, rules", "-40,300,1\n512,384\n7\n", kxCJigsawComponent::Create},
    {"flipsaw: hide when home, home, rules", "true,100,200\n0\n", kxCFlipsawComponent::Create},
    {"join the dots: home, rules, joined", "100,-200\n5\n1\n", kxCJoinTheDotsComponent::Create},
    {"spot the difference: found", "1\n", kxCSpotTheDiffComponent::Create},
};

// Load must consume exactly its own lines and leave "next\n" in the stream, and Save must give
// back the same text. Every shorter prefix, including cuts in mid-line and the empty text, must be
// refused.
TEST(PieceSaveLines, EveryPieceReadsItsLinesBackAndStopsAtACut)
{
    for (const SPieceLines& c : kPieceLines)
    {
        SCOPED_TRACE(c.what);
        kxCHOGEntity owner;
        std::unique_ptr<kxIComponent> loaded(c.create(&owner));
        TString stream = TString(c.lines) + "next\n";
        ASSERT_TRUE(loaded->Load(stream));
        EXPECT_STREQ(stream.CStr(), "next\n");
        TString saved;
        loaded->Save(saved);
        EXPECT_STREQ(saved.CStr(), c.lines);

        const std::string lines = c.lines;
        // The cut runs from 0 up to one short of the full length, so only truncated texts are
        // tried.
        for (size_t cut = 0; cut < lines.size(); ++cut)
        {
            std::unique_ptr<kxIComponent> cutLoad(c.create(&owner));
            TString text(lines.substr(0, cut).c_str());
            const TString before = text;
            EXPECT_FALSE(cutLoad->Load(text)) << "cut at " << cut;
            // A refused load must leave its input unconsumed.
            EXPECT_TRUE(text == before) << "cut at " << cut;
        }
    }
}

// A negative or non-numeric value, a number beyond int range, or a missing rule line must make
// Load return false.
TEST(PieceSaveLines, DamagedValuesAreRefused)
{
    const SPieceLines damaged[] = {
        {"a negative rotate step", "-1\n", kxCRotateComponent::Create},
        {"a rotate step that is no number", "two\n", kxCRotateComponent::Create},
        {"pairs flags that are no numbers", "x,y\n", kxCPairsComponent::Create},
        {"a jigsaw home beyond int", "0,0,1\n99999999999,0\n0\n", kxCJigsawComponent::Create},
        {"a flipsaw without its rule line", "true,1,2\n", kxCFlipsawComponent::Create},
    };
    for (const SPieceLines& c : damaged)
    {
        kxCHOGEntity owner;
        std::unique_ptr<kxIComponent> component(c.create(&owner));
        TString text(c.lines);
        EXPECT_FALSE(component->Load(text)) << c.what;
    }
}

} // namespace
