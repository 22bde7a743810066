/*
 * Shows the level result. SetUp decides from the player's location whether this is a mini-game. It
 * then computes five values from stored player values, shows them and binds the continue button.
 * Continue starts a 4000 ms countdown and a rate of the total over 2000 ms. Each Update moves that
 * many points out of the total into the stored "score". Points already scored by plain items are
 * consumed first without being added again. When the countdown ends the screen closes itself; its
 * destructor unlocks input.
 */
#include "game/play/gamespecific/CWellDoneScreen.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/gui/kxIWindowElement.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/play/MenuControls.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/PlayerValues.h"

#include <algorithm>

namespace TS50
{

namespace
{

// A location containing any tag is a mini-game. "diff_" also marks spot-the-difference, which
// keeps its hint bonus.
constexpr const char* kMiniGameTags[] = {"diff_", "flp_", "jig_", "jtd_", "prs_", "rot_"};
constexpr const char* kPauseMenuName = "PauseMenuWindow";
constexpr int kMaxHintsForBonus = 5;

void Hide(const char* name)
{
    if (gWindowManager)
        SetElementVisible(gWindowManager->FindWindow(name), false);
}

int StoredInt(const char* key)
{
    return StdStringToInt(GetPlayerValue(key).CStr());
}

} // namespace

CWellDoneScreen::~CWellDoneScreen()
{
    if (gWindowManager)
        gWindowManager->SetInputLocked(false);
}

void CWellDoneScreen::SetUp()
{
    // Without a profile manager or player, the location is empty and the level scores as a normal
    // one.
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    const TString location = player ? player->GetCurrentLocation() : TString();
    for (const char* tag : kMiniGameTags)
        if (FindSubstring(location, tag) >= 0)
            mIsMiniGame = true;
    mIsSpotTheDifference = FindSubstring(location, "diff_") >= 0;
    ComputeValues();
    ShowValues();
    // The screen owns the action and binds it by raw pointer, so the binding lasts as long as the
    // screen.
    mContinueAction = std::make_unique<fncContinueAction>(this);
    BindAction(this, kContinueButtonName, mContinueAction.get());
    if (gGame)
        gGame->OnMouseReenter();
}

void CWellDoneScreen::ComputeValues()
{
    // ItemPoints also sets mAlreadyScored, which the transfer later relies on.
    mValues[kItemPoints] = ItemPoints();
    mValues[kBonus] = BonusPoints();
    // Ten points per second left: 95 seconds give 950.
    mValues[kTimeBonus] = TimeBonusFor(StoredInt("time"));
    mValues[kHintBonus] = HintPoints();
    mValues[kTotal] =
        TotalFor(mValues[kItemPoints], mValues[kBonus], mValues[kTimeBonus], mValues[kHintBonus]);
}

namespace
{

int CountAt(const std::vector<int>& counts, size_t index)
{
    // Missing lines count as 0, so short or empty stored text scores nothing.
    return index < counts.size() ? counts[index] : 0;
}

} // namespace

int CWellDoneScreen::ItemPointsFor(const std::vector<int>& counts)
{
    return ClampPoints(25 *
                           (int64_t(CountAt(counts, 5)) + CountAt(counts, 6) + CountAt(counts, 7)) +
                       75 * int64_t(CountAt(counts, 3)) + 100 * int64_t(CountAt(counts, 4)));
}

int CWellDoneScreen::BonusPointsFor(const std::vector<int>& counts)
{
    return ClampPoints(100 * int64_t(CountAt(counts, 2)));
}

int CWellDoneScreen::TimeBonusFor(int secondsLeft)
{
    return ClampPoints(int64_t(secondsLeft) * 10);
}

int CWellDoneScreen::TotalFor(int itemPoints, int bonus, int timeBonus, int hintBonus)
{
    return ClampPoints(int64_t(itemPoints) + bonus + timeBonus + hintBonus);
}

int CWellDoneScreen::ScoreWith(int score, int points)
{
    return ClampPoints(int64_t(score) + points);
}

int CWellDoneScreen::ItemPoints()
{
    if (mIsMiniGame)
    {
        // A mini-game relabels the first value line as "completed".
        if (auto* box = dynamic_cast<kxCTextBox*>(
                gWindowManager ? gWindowManager->FindWindow("wellDoneWindowItem1Text") : nullptr))
            box->SetTextId("completed");
        return 1000;
    }
    const std::vector<int> counts =
        ReadCountLines(GetPlayerValue("collectedItemsThisRound"), CSecondryGUI::kCounterCount);
    // Plain items were scored as they were found: they show here but are not counted in twice.
    mAlreadyScored = ClampPoints(int64_t(CSecondryGUI::kRegularItemPoints) *
                                 CountAt(counts, CSecondryGUI::kItemsFound));
    return ClampPoints(int64_t(mAlreadyScored) + ItemPointsFor(counts));
}

int CWellDoneScreen::BonusPoints()
{
    if (mIsMiniGame)
    {
        Hide("wellDoneWindowBonus1Text");
        Hide("wellDoneWindowBonus1Val");
        return 0;
    }
    return BonusPointsFor(ReadCountLines(GetPlayerValue("collectedItemsThisRound"), 3));
}

int CWellDoneScreen::HintPoints()
{
    if (mIsMiniGame && !mIsSpotTheDifference)
    {
        Hide("wellDoneWindowHintText");
        Hide("wellDoneWindowHintVal");
        return 0;
    }
    return HintBonusFor(StoredInt("hints"));
}

int CWellDoneScreen::HintBonusFor(int hintsUsed)
{
    // Two hints give 300, five give 0, and a negative count or more than five also gives 0.
    return hintsUsed >= 0 && hintsUsed <= kMaxHintsForBonus ? (kMaxHintsForBonus - hintsUsed) * 100
                                                            : 0;
}

int CWellDoneScreen::GetLevelCounter(int index)
{
    const std::vector<int> counts =
        ReadCountLines(GetPlayerValue("collectedItemsThisRound"), static_cast<size_t>(index) + 1);
    // A negative index asks for no lines and returns 0.
    return index >= 0 && static_cast<size_t>(index) < counts.size() ? counts[index] : 0;
}

void CWellDoneScreen::ShowValues()
{
    SetValueText("wellDoneWindowItem1Val", mValues[kItemPoints]);
    SetValueText("wellDoneWindowBonus1Val", mValues[kBonus]);
    SetValueText("wellDoneWindowHintVal", mValues[kHintBonus]);
    SetValueText("wellDoneWindowTimeVal", mValues[kTimeBonus]);
    SetValueText("wellDoneWindowScoreVal", mValues[kTotal]);
    // While the secondary HUD is open its score box is the first "score" in the tree, so the
    // strip's score counts up with the transfer; the result's own box shows it too.
    SetValueText("score", StoredInt("score"));
    if (auto* own = FindControl<kxCTextBox>(this, "score"))
        own->SetText(TString::Format("%d", StoredInt("score")));
}

void CWellDoneScreen::SetValueText(const char* name, int value)
{
    if (auto* box =
            dynamic_cast<kxCTextBox*>(gWindowManager ? gWindowManager->FindWindow(name) : nullptr))
        box->SetText(TString::Format("%d", value));
}

void CWellDoneScreen::StartContinue()
{
    mCloseCountdownMs = kCloseMs;
    // A total of 2350 gives 1.175 points per ms. Steps are truncated, so the transfer can run
    // slightly past 2000 ms; the 4000 ms countdown leaves time for it.
    mTransferRate = static_cast<float>(mValues[kTotal]) / kTransferMs;
    if (auto* button = FindControl<kxCButton>(this, kContinueButtonName))
        button->SetEnabled(false);
}

void CWellDoneScreen::fncContinueAction::Run()
{
    if (mScreen)
        mScreen->StartContinue();
}

void CWellDoneScreen::Update(int ms)
{
    kxCWindow::Update(ms);
    // The pause menu cannot open over the level result.
    CloseWindowNamed(kPauseMenuName);
    // Before continue the countdown is 0, and only the window update and the pause-menu close run.
    if (mCloseCountdownMs <= 0)
        return;
    TransferStep(ms);
    mCloseCountdownMs -= ms;
    if (mCloseCountdownMs > 0)
        return;
    if (gGame)
        gGame->SetSystemCursor(false);
    // Last: outside the window manager's pass this deletes the screen itself.
    CloseWindowNamed(kWindowName);
}

void CWellDoneScreen::TransferStep(int ms)
{
    int step = static_cast<int>(mTransferRate * static_cast<float>(ms));
    // The step is capped at what remains, so the total never goes below 0.
    if (step > mValues[kTotal])
        step = mValues[kTotal];
    mValues[kTotal] -= step;
    // With 200 already scored and a step of 18, all 18 are swallowed; once the 200 are used up,
    // every step reaches the score.
    const int scoredBefore = std::min(step, mAlreadyScored);
    mAlreadyScored -= scoredBefore;
    AddToScore(step - scoredBefore);
    // Shown every step, so the total counts down while the score counts up.
    ShowValues();
}

void CWellDoneScreen::AddToScore(int points)
{
    // The score is read back from storage before each add, so other writers between steps are not
    // lost.
    SetPlayerValue("score", TString::Format("%d", ScoreWith(StoredInt("score"), points)));
}

} // namespace TS50
