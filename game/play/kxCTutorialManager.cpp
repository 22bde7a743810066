/*
 * Runs the level's tutorial as a state machine over a queue of hidden tutorial entities. SetUp
 * fills the queue and drops entries whose taught prefix is already in the player's seen string.
 * Update counts play time while waiting, then shows the front entity and loads the dialogue, and
 * fills its text a frame later. OnClick ends a shown tutorial, adds the clicked object's prefix to
 * the seen string (saved to the player right away) and drops queued tutorials for it.
 */
#include "game/play/kxCTutorialManager.h"

#include "game/entities/EntityPasses.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCTutorialComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/MenuControls.h"
#include "game/play/kxCHOGQuitMenu.h"

#include <algorithm>

namespace TS50
{

namespace
{

kxCUserSettings* CurrentPlayer()
{
    return gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
}

// The name from its first "-" on; empty without one.
TString FromFirstDash(const TString& name)
{
    const int dash = FindSubstring(name, "-");
    return dash < 0 ? TString() : name.Substring(dash);
}

// The prefix a tutorial entity teaches: its name after the first "-".
TString TaughtPrefix(const kxIEntity* tutorial)
{
    // For "TUT-INV-" the rest is "-INV-" and dropping its dash gives "INV-"; a name without a dash
    // gives empty, which SetUp never counts as learned.
    const TString rest = FromFirstDash(GetEntityName(tutorial));
    return rest.IsEmpty() ? rest : rest.Substring(1);
}

std::vector<kxIEntity*> CollectTutorialEntities(const std::vector<kxIEntity*>& entities)
{
    std::vector<kxIEntity*> tutorials;
    for (kxIEntity* entity : entities)
        if (entity->GetComponent(kxCTutorialComponent::StaticTypeId()))
            tutorials.push_back(entity);
    return tutorials;
}

} // namespace

kxCTutorialManager::kxCTutorialManager()
{
    if (kxCUserSettings* player = CurrentPlayer())
        mSeen = player->GetTutorialsSeen();
}

kxCTutorialManager::~kxCTutorialManager()
{
    CloseWindowNamed(kDialogueName);
}

void kxCTutorialManager::SetUp(const std::vector<kxIEntity*>& entities)
{
    mTutorials = CollectTutorialEntities(entities);
    for (kxIEntity* tutorial : mTutorials)
        ShowSceneComponents(tutorial, false);
    // Entities are hidden before filtering, so learned tutorials stay hidden even though they
    // leave the queue.
    std::erase_if(mTutorials,
                  [this](kxIEntity* tutorial)
                  {
                      const TString prefix = TaughtPrefix(tutorial);
                      return prefix.IsNotEmpty() && FindSubstring(mSeen, prefix) >= 0;
                  });
    kxCUserSettings* player = CurrentPlayer();
    // Without a player or outside casual mode the queue empties, so Update shows nothing, though
    // clicks still record prefixes.
    if (!player || !player->IsCasualMode())
        mTutorials.clear();
    mState = mTutorials.empty() ? kNothingToTeach : kWaiting;
}

bool kxCTutorialManager::IsTutorialPaused()
{
    return kxCHOGQuitMenu::IsOtherWindowOnTop();
}

void kxCTutorialManager::Update(int ms)
{
    if (IsTutorialPaused() || mTutorials.empty())
        return;
    if (mState == kWaiting)
    {
        // Negative frame times count as zero. The dialogue opens on the first frame whose total
        // passes 5000, e.g. 4990 then 20 gives 5010.
        mTimer += static_cast<unsigned>(std::max(ms, 0));
        if (mTimer <= kWaitMs)
            return;
        ShowSceneComponents(mTutorials.front(), true);
        if (gWindowManager)
            gWindowManager->LoadLayout(kDialogueLayout, false, gRootWindow);
        mState = kDialogueOpened;
        mTimer = 0;
    }
    else if (mState == kDialogueOpened)
    {
        // The dialogue is filled a frame after it opened, once it is in the tree.
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(mTutorials.front(), attributes) && gWindowManager)
            if (auto* box =
                    dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(kDialogueTextName)))
                box->SetTextId(TString("tutorial") +
                               FromFirstDash(attributes->GetStringAttribute("name")));
        // The state advances even if the attributes or the text box are missing, so a click can
        // still close the dialogue.
        mState = kTextShown;
    }
}

void kxCTutorialManager::OnClick(kxCAttributeComponent* attributes)
{
    if (mState == kTextShown && !mTutorials.empty())
    {
        ShowSceneComponents(mTutorials.front(), false);
        mTutorials.erase(mTutorials.begin());
        CloseWindowNamed(kDialogueName);
    }
    if (attributes)
    {
        const TString name = attributes->GetStringAttribute("name");
        const int dash = FindSubstring(name, "-");
        // A name without "-" names no kind, and an empty prefix would match every text.
        const TString prefix = dash < 0 ? TString() : name.Substring(0, dash + 1);
        if (prefix.IsNotEmpty() && FindSubstring(mSeen, prefix) < 0)
        {
            // Prefixes are kept space-separated and are found by substring search.
            mSeen = mSeen.IsEmpty() ? prefix : mSeen + " " + prefix;
            if (kxCUserSettings* player = CurrentPlayer())
                player->SetTutorialsSeen(mSeen);
            DropTutorialsFor(prefix);
        }
    }
    // The timer is reset only when a dialogue opens, so time already waited carries over clicks
    // made while waiting.
    mState = mTutorials.empty() ? kNothingToTeach : kWaiting;
}

void kxCTutorialManager::DropTutorialsFor(const TString& prefix)
{
    std::erase_if(mTutorials, [&](kxIEntity* tutorial)
                  { return FindSubstring(GetEntityName(tutorial), prefix) >= 0; });
}

} // namespace TS50
