// The tutorial: tutorial entities wait hidden for their turn, show after more than five seconds
// of play without a dialogue in the way, and go once the player clicks an object of the kind
// they teach; learned kinds stay in the player's data, and only casual players are taught.
#include "EntityManagerTestSupport.h"
#include "PlayTestSupport.h"

#include "game/entities/kxCTutorialComponent.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/kxCTutorialManager.h"

using namespace TS50;

namespace
{

// An entity type with nothing of its own, so the tests can create plain entities; Make gives each
// one its components.
class TEntity : public kxIEntity
{
};

// Each test builds its own player, manager and entities through NewPlayer, and TearDown releases
// them. The third test calls TearDown and SetUp itself to start over with another player.
class TutorialManager : public playtest::PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        kxCProfileManager::Create();
        // The dialogue's text is looked up by "tutorial-" plus the kind taught. For example, the
        // first test expects the HOT- text once TUT-HOT- shows.
        strings.texts = {{"tutorial-HOT-", "Click the glowing places."},
                         {"tutorial-INV-", "Drag items from the strip."}};
    }
    void TearDown() override
    {
        // The manager goes before the entities it was given. Anything it does on destruction, such
        // as closing its dialogue, then runs while they still exist.
        mManager.reset();
        for (kxIEntity* entity : mEntities)
            delete entity;
        mEntities.clear();
        delete gProfileManager;
        // Nulled so that the TearDown and SetUp pair in the third test creates a fresh profile
        // manager rather than reusing a deleted one.
        gProfileManager = nullptr;
        PlayTest::TearDown();
    }

    void NewPlayer(bool casual, const char* seen = "")
    {
        ASSERT_TRUE(gProfileManager->NewProfile("Ada", casual));
        // The seen kinds and the casual flag are set before the manager exists, because its SetUp
        // drops kinds already learned. It also teaches nothing to a player who is not casual.
        gProfileManager->GetCurrentPlayer()->SetTutorialsSeen(seen);
        mManager = std::make_unique<kxCTutorialManager>();
        // The order matters: Waiting() lists the tutorials in this order, "TUT-INV- TUT-HOT-".
        // Background belongs to no kind.
        for (const char* name : {"Background", "TUT-INV-", "INV-key", "TUT-HOT-", "HOT-door"})
            mEntities.push_back(Make(name));
        mManager->SetUp(mEntities);
    }
    // A tutorial's kind is what follows "TUT-": "TUT-INV-" teaches "INV-", and a click on
    // "INV-key" learns "INV-". Every sprite is added to the scene, so any tutorial that is hidden
    // was hidden by the manager.
    static kxIEntity* Make(const char* name)
    {
        auto* entity = new TEntity();
        auto* attributes = new kxCAttributeComponent(entity);
        attributes->AddStringAttribute("name", name, true);
        entity->InsertComponent(kxCAttributeComponent::StaticTypeId(), attributes);
        auto* sprite = new kxCSpriteComponent(entity);
        sprite->sprite = std::make_shared<entitiestest::TRectSprite>(10, 10);
        sprite->sprite->AddToScene();
        entity->InsertComponent(kxCSpriteComponent::StaticTypeId(), sprite);
        if (std::string(name).starts_with("TUT-"))
            entity->InsertComponent(kxCTutorialComponent::StaticTypeId(),
                                    new kxCTutorialComponent(entity));
        return entity;
    }
    kxIEntity* Named(const char* name) const
    {
        for (kxIEntity* entity : mEntities)
            if (GetEntityName(entity) == name)
                return entity;
        return nullptr;
    }
    void Click(const char* name)
    {
        kxCAttributeComponent* attributes = nullptr;
        // The manager is handed the clicked entity's attribute component, not a screen position. A
        // name with no entity fails the test here.
        ASSERT_TRUE(GetComponent(Named(name), attributes));
        mManager->OnClick(attributes);
    }
    bool Shown(const char* name) const
    {
        kxCSpriteComponent* sprite = nullptr;
        // False also for an unknown name or for an entity without a sprite.
        return GetComponent(Named(name), sprite) && sprite->IsShown();
    }
    // The names of the tutorials still to teach.
    std::string Waiting() const
    {
        std::string names;
        for (kxIEntity* tutorial : mManager->GetTutorials())
            names += (names.empty() ? "" : " ") + std::string(GetEntityName(tutorial).CStr());
        return names;
    }
    static std::string DialogueText()
    {
        auto* box = dynamic_cast<kxCTextBox*>(Find(kxCTutorialManager::kDialogueTextName));
        // "(none)" stands in when the box or its text sprite is missing, so a failed comparison
        // still prints something readable.
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static std::string StoredSeen()
    {
        // Reads the player's data file rather than the manager, to check that the learned kinds
        // were written through to the profile.
        return gProfileManager->GetCurrentPlayer()
            ->GetDataFile()
            ->GetString("tutorialsSeen")
            .CStr();
    }

    std::unique_ptr<kxCTutorialManager> mManager;
    std::vector<kxIEntity*> mEntities;
};

TEST_F(TutorialManager, AKindClickedEarlyIsNotTaughtAndTheNextWaitsFiveSecondsInAll)
{
    OpenLevel();
    NewPlayer(true);
    EXPECT_FALSE(Shown("TUT-INV-"));
    EXPECT_FALSE(Shown("TUT-HOT-"));
    EXPECT_TRUE(Shown("INV-key"));
    EXPECT_EQ(Waiting(), "TUT-INV- TUT-HOT-");
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kWaiting);

    // Time spent while INV- was still waiting counts towards the next tutorial. The clock is not
    // restarted by the early click.
    mManager->Update(2000);
    Click("INV-key");
    EXPECT_EQ(Waiting(), "TUT-HOT-");
    EXPECT_EQ(mManager->GetSeen(), "INV-");
    EXPECT_EQ(StoredSeen(), "INV-");
    // 2000 + 3000 = 5000 ms is not yet more than five seconds. One more millisecond, 5001, opens
    // the dialogue.
    mManager->Update(3000);
    EXPECT_EQ(Find(kxCTutorialManager::kDialogueName), nullptr);
    mManager->Update(1);
    EXPECT_TRUE(Shown("TUT-HOT-"));
    EXPECT_NE(Find(kxCTutorialManager::kDialogueName), nullptr);
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kDialogueOpened);
    // The text arrives one frame after the dialogue opens. This is the step from kDialogueOpened
    // to kTextShown.
    mManager->Update(16);
    EXPECT_EQ(DialogueText(), "Click the glowing places.");
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kTextShown);

    // A click on the kind taught ends the shown tutorial and learns the kind.
    Click("HOT-door");
    EXPECT_FALSE(Shown("TUT-HOT-"));
    EXPECT_EQ(Find(kxCTutorialManager::kDialogueName), nullptr);
    EXPECT_EQ(Waiting(), "");
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kNothingToTeach);
    EXPECT_EQ(StoredSeen(), "INV- HOT-");
    EXPECT_EQ(gProfileManager->GetCurrentPlayer()->GetTutorialsSeen(), "INV- HOT-");
}

TEST_F(TutorialManager, ADialogueOnTopStopsTheClock)
{
    NewPlayer(true);
    OpenLevel();
    kxCWindow* pause =
        gWindowManager->LoadLayout("gui/layouts/menus/pauseMenu.txt", true, gRootWindow);
    // Attaches the loaded pause menu to the window tree. Without this, the manager's update would
    // not find a dialogue on top.
    gWindowManager->AttachPending();
    mManager->Update(6000);
    // All 6000 ms passed under the pause menu and none were counted.
    EXPECT_EQ(mManager->GetTimer(), 0u);
    gWindowManager->CloseWindow(false, pause);
    mManager->Update(5001);
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kDialogueOpened);
    EXPECT_TRUE(Shown("TUT-INV-"));
    // A level left with the dialogue open closes it.
    mManager.reset();
    EXPECT_EQ(Find(kxCTutorialManager::kDialogueName), nullptr);
}

TEST_F(TutorialManager, LearnedKindsAreNotTaughtAgainAndOnlyCasualPlayersAreTaught)
{
    NewPlayer(true, "INV-");
    EXPECT_EQ(Waiting(), "TUT-HOT-");
    EXPECT_FALSE(Shown("TUT-INV-"));
    // Clicking a kind already learned does not add it a second time.
    Click("INV-key");
    EXPECT_EQ(StoredSeen(), "INV-");
    // Background carries no kind prefix, so the seen list is unchanged.
    Click("Background");
    EXPECT_EQ(mManager->GetSeen(), "INV-");

    TearDown();
    SetUp();
    NewPlayer(false);
    EXPECT_EQ(Waiting(), "");
    EXPECT_EQ(mManager->GetState(), kxCTutorialManager::kNothingToTeach);
    mManager->Update(10000);
    EXPECT_EQ(Find(kxCTutorialManager::kDialogueName), nullptr);
    // The player is not casual and is never shown a tutorial, yet clicking a kind still records it
    // as learned.
    Click("HOT-door");
    EXPECT_EQ(StoredSeen(), "HOT-");
}

} // namespace
