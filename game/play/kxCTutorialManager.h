#pragma once

// The level's tutorial. A tutorial entity "TUT-<prefix>" teaches the scene objects whose names
// begin with that prefix (TUT-INV- teaches the INV- objects). Tutorial entities stay hidden
// until their turn: after more than 5 seconds of play without a dialogue in the way the first
// one shows with the tutorial dialogue, whose text is "tutorial-<prefix>" from the string
// table. A kind counts as learned as soon as the player clicks any object of it, shown or not;
// learned prefixes go into the player's "tutorialsSeen" and are not taught again. Only players
// in casual mode are taught.

#include "core/platform/TString.h"
#include "game/entities/kxITutorialManager.h"

namespace TS50
{

class kxCTutorialManager : public kxITutorialManager
{
public:
    enum State
    {
        kNothingToTeach = 0,
        kWaiting = 1,
        kDialogueOpened = 2,
        kTextShown = 3,
    };
    static constexpr unsigned kWaitMs = 5000;
    static constexpr const char* kDialogueLayout = "gui/layouts/game/tutorialDialogue.txt";
    static constexpr const char* kDialogueName = "TutorialDialogueWindow";
    static constexpr const char* kDialogueTextName = "TutorialDialogueTextBox";

    // Starts from the current player's learned prefixes.
    kxCTutorialManager();
    // Closes the dialogue when it is open.
    ~kxCTutorialManager() override;

    // Takes the scene's tutorial entities (hidden), less those already learned; none unless
    // the player plays in casual mode.
    void SetUp(const std::vector<kxIEntity*>& entities) override;
    void Update(int ms) override;
    // A click on an entity that is no tutorial entity: a shown tutorial ends, and the
    // entity's kind is learned.
    void OnClick(kxCAttributeComponent* attributes) override;

    int GetState() const { return mState; }
    unsigned GetTimer() const { return mTimer; }
    const TString& GetSeen() const { return mSeen; }
    const std::vector<kxIEntity*>& GetTutorials() const { return mTutorials; }

    // A modal window other than the level or the main menu is on top.
    static bool IsTutorialPaused();

private:
    // The listed tutorial entities that teach prefix leave the list (not hidden).
    void DropTutorialsFor(const TString& prefix);

    std::vector<kxIEntity*> mTutorials;
    TString mSeen;
    int mState = kNothingToTeach;
    unsigned mTimer = 0;
};

} // namespace TS50
