#pragma once

// This game's second in-level HUD ("gui2/GUI2.txt"): a strip hanging from the top edge that
// shows the time left, the score and the trick, treat and frosty counters. It stays tucked away
// (its lowest 20 pixels show), slides down when the pointer touches it or an item is found
// (but for a plain bonus item), stays three seconds and slides back.
//
// Trick-or-treat items ("TOT-", "TOTL-") turn out by the frame the animated cursor shows at the
// click; the frosty bonus ("BNS-frosty") has a counter of its own. The counters and the score
// live in the player's data file, so they outlast the level: "collectedItems" over the whole
// game, "collectedItemsThisRound" for the current level (the level result reads it).

#include "game/framework/KeyTrack.h"
#include "game/play/MenuType.h"

#include <memory>
#include <vector>

namespace TS50
{

class kxCEntityManager;
class kxCTextBox;
class kxIEntity;
class kxIParticleSprite;

class CSecondryGUI : public kxIHOGMenu
{
    KX_MENU_TYPE(CSecondryGUI)

public:
    static constexpr const char* kLayout = "gui2/GUI2.txt";
    static constexpr int kCounterCount = 9;
    // Counter indices: the three shown counters, then one per trick-or-treat outcome, then the
    // plain items found (the level result scores them).
    enum CounterIndex
    {
        kTricks = 0,
        kTreats = 1,
        kFrosty = 2,
        kMinus25 = 3,
        kMinus100 = 4,
        kPlus25 = 5,
        kPlus75 = 6,
        kPlus100 = 7,
        kItemsFound = 8,
    };
    // What a plain item adds to the score the moment it is found.
    static constexpr int kRegularItemPoints = 25;
    enum SlideState
    {
        kInitial = 0,
        kHidden = 1,
        kSlidingIn = 2,
        kShown = 3,
        kSlidingOut = 4,
    };
    static constexpr unsigned kSlideMs = 500;
    static constexpr unsigned kShownMs = 3000;

    // One counter: its text box and picture on the strip (either may be missing).
    struct ItemCounter
    {
        kxCTextBox* text = nullptr;
        kxCWindow* image = nullptr;
        int count = 0;
    };

    CSecondryGUI() = default;
    // Stores both counter lists.
    ~CSecondryGUI() override;

    void SetUp() override;
    // Stands still while the level result is up or a window waits to be attached.
    void Update(int ms) override;
    // Touching the strip calls it down; the move is never taken.
    bool OnMouseMove(const TVec2i& position) override;

    void UpdateSlide(unsigned ms);
    void OnItemCollected(kxIEntity* entity);
    void RefreshScore();
    void RefreshCounters();
    void RefreshRunningTime();

    // Where a collect trail for that script flies: the counter it names.
    static TVec2i GetTrailTarget(const TString& script);
    // "m:ss" for seconds left.
    static TString FormatRunningTime(int seconds);

    // The level's entity manager, whose cursor frame decides a trick-or-treat.
    void SetEntityManager(kxCEntityManager* manager) { mEntityManager = manager; }

    int GetScore() const { return mScore; }
    int GetTotalCount(int index) const { return mTotalCounters[index]->count; }
    int GetLevelCount(int index) const { return mLevelCounters[index]->count; }
    int GetSlideState() const { return mSlideState; }
    float GetSlideProgress() const { return mSlideProgress; }
    const KeyTrack& GetSlideTrack() const { return mSlideTrack; }
    const std::shared_ptr<kxIParticleSprite>& GetScoreEffect() const { return mScoreEffect; }

private:
    void CallDown();
    void PlayScoreEffect(kxIEntity* entity, const char* script);
    void FlyToCounter(const TString& script, kxIEntity* entity);
    void PlayTrickOrTreat(kxIEntity* entity);
    void PlayFrostyBonus(kxIEntity* entity);
    void AddToBoth(int index);
    void BuildCounters();
    ItemCounter* MakeCounter(int number);
    static void LoadCounters(const char* key, std::vector<ItemCounter*>& counters);
    static void SaveCounters(const char* key, const std::vector<ItemCounter*>& counters);
    void LoadScore();
    void MoveStrip(unsigned trackTime);

    std::shared_ptr<kxIParticleSprite> mScoreEffect;
    int mScore = 0;
    std::vector<ItemCounter*> mTotalCounters;
    std::vector<ItemCounter*> mLevelCounters;
    int mSlideState = kInitial;
    KeyTrack mSlideTrack;
    float mSlideProgress = 0.0f;
    unsigned mShownMs = 0;
    kxCEntityManager* mEntityManager = nullptr;
};

} // namespace TS50
