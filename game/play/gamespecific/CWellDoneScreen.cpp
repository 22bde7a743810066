#include "game/play/gamespecific/CWellDoneScreen.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCButton.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextBox.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxCWindowManager.h"
#include "game/framework/kxIWindowElement.h"
#include "game/play/MenuControls.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/PlayerValues.h"

#include <algorithm>

namespace TS50
{

namespace
{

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
    kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    const TString location = player ? player->GetCurrentLocation() : TString();
    for (const char* tag : kMiniGameTags)
        if (FindSubstring(location, tag) >= 0)
            mIsMiniGame = true;
    mIsSpotTheDifference = FindSubstring(location, "diff_") >= 0;
    ComputeValues();
    ShowValues();
    mContinueAction = std::make_unique<fncContinueAction>(this);
    BindAction(this, kContinueButtonName, mContinueAction.get());
    if (gGame)
        gGame->OnMouseReenter();
}

void CWellDoneScreen::ComputeValues()
{
    mValues[kItemPoints] = ItemPoints();
    mValues[kBonus] = BonusPoints();
    mValues[kTimeBonus] = StoredInt("time") * 10;
    mValues[kHintBonus] = HintPoints();
    mValues[kTotal] =
        mValues[kItemPoints] + mValues[kBonus] + mValues[kTimeBonus] + mValues[kHintBonus];
}

int CWellDoneScreen::ItemPoints()
{
    if (mIsMiniGame)
    {
        if (auto* box = dynamic_cast<kxCTextBox*>(
                gWindowManager ? gWindowManager->FindWindow("wellDoneWindowItem1Text") : nullptr))
            box->SetTextId("completed");
        return 1000;
    }
    // Plain items were scored as they were found: they show here but are not counted in twice.
    mAlreadyScored = CSecondryGUI::kRegularItemPoints * GetLevelCounter(CSecondryGUI::kItemsFound);
    return mAlreadyScored + 25 * (GetLevelCounter(5) + GetLevelCounter(6) + GetLevelCounter(7)) +
           75 * GetLevelCounter(3) + 100 * GetLevelCounter(4);
}

int CWellDoneScreen::BonusPoints()
{
    if (mIsMiniGame)
    {
        Hide("wellDoneWindowBonus1Text");
        Hide("wellDoneWindowBonus1Val");
        return 0;
    }
    return 100 * GetLevelCounter(2);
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
    return hintsUsed >= 0 && hintsUsed <= kMaxHintsForBonus ? (kMaxHintsForBonus - hintsUsed) * 100
                                                            : 0;
}

int CWellDoneScreen::GetLevelCounter(int index)
{
    const std::vector<int> counts =
        ReadCountLines(GetPlayerValue("collectedItemsThisRound"), static_cast<size_t>(index) + 1);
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
    if (step > mValues[kTotal])
        step = mValues[kTotal];
    mValues[kTotal] -= step;
    const int scoredBefore = std::min(step, mAlreadyScored);
    mAlreadyScored -= scoredBefore;
    AddToScore(step - scoredBefore);
    ShowValues();
}

void CWellDoneScreen::AddToScore(int points)
{
    SetPlayerValue("score", TString::Format("%d", StoredInt("score") + points));
}

} // namespace TS50
