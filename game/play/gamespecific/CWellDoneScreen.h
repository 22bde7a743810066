#pragma once

// The level result ("WellDoneWindow" in the reward layout): turns the level's counts into
// points (items, bonus, time left, hints not used, and their total) and shows them. After
// "continue" the total counts into the player's score over two seconds and the window closes
// itself four seconds after the click. Mini-game levels score a flat 1000 for completing.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <memory>
#include <vector>

namespace TS50
{

class CWellDoneScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(CWellDoneScreen)

public:
    static constexpr const char* kWindowName = "WellDoneWindow";
    static constexpr const char* kContinueButtonName = "wellDonwWindowContinueButton";
    static constexpr int kCloseMs = 4000;
    static constexpr float kTransferMs = 2000.0f;

    enum Value
    {
        kItemPoints = 0,
        kBonus = 1,
        kTimeBonus = 2,
        kHintBonus = 3,
        kTotal = 4,
        kValueCount = 5,
    };

    class fncContinueAction : public fncButtonAction
    {
    public:
        explicit fncContinueAction(CWellDoneScreen* screen) : mScreen(screen) {}
        void Run() override;

    private:
        CWellDoneScreen* mScreen;
    };

    CWellDoneScreen() = default;
    // Mouse input flows again once the result is gone.
    ~CWellDoneScreen() override;

    void SetUp() override;
    void Update(int ms) override;

    int GetValue(int index) const { return mValues[index]; }
    bool IsMiniGame() const { return mIsMiniGame; }
    bool IsSpotTheDifference() const { return mIsSpotTheDifference; }
    int GetCloseCountdown() const { return mCloseCountdownMs; }
    fncContinueAction* GetContinueAction() const { return mContinueAction.get(); }

    // The count at index of the player's "collectedItemsThisRound"; 0 past its lines.
    static int GetLevelCounter(int index);
    // 100 for each hint fewer than five used; 0 from five on.
    static int HintBonusFor(int hintsUsed);
    // The points of a round's counts (the lines of "collectedItemsThisRound"), of the bonus
    // items among them and of the seconds left; each held to the int range.
    static int ItemPointsFor(const std::vector<int>& counts);
    static int BonusPointsFor(const std::vector<int>& counts);
    static int TimeBonusFor(int secondsLeft);
    // The total of the four values, held to the int range.
    static int TotalFor(int itemPoints, int bonus, int timeBonus, int hintBonus);
    // A score with points added, as the transfer stores it.
    static int ScoreWith(int score, int points);

private:
    void ComputeValues();
    void ShowValues();
    int ItemPoints();
    int BonusPoints();
    int HintPoints();
    void TransferStep(int ms);
    static void AddToScore(int points);
    static void SetValueText(const char* name, int value);
    void StartContinue();

    bool mIsMiniGame = false;
    bool mIsSpotTheDifference = false;
    int mCloseCountdownMs = 0;
    float mTransferRate = 0.0f;
    // Points of the total that the score already holds (plain items count as they are found).
    int mAlreadyScored = 0;
    std::unique_ptr<fncContinueAction> mContinueAction;
    std::vector<int> mValues = std::vector<int>(kValueCount, 0);
};

} // namespace TS50
