/*
 * Runs the secondary HUD strip. SetUp builds nine counters in two lists, loads the stored counts
 * and score, and builds a two-key track for the strip's y. OnItemCollected is the entry point for
 * each found item: it reloads the score, updates counters by the name's tag, plays effects and
 * calls the strip down. It then writes the score and both lists back to the player's values.
 * UpdateSlide drives the strip through its states. The destructor saves both lists and deletes the
 * counters, which the two vectors own.
 */
#include "game/play/gamespecific/CSecondryGUI.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/TextHelpers.h"
#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxIParticleSprite.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxISprite.h"
#include "game/play/MenuControls.h"
#include "game/play/gamespecific/PlayerValues.h"

#include <algorithm>

namespace TS50
{

namespace
{

constexpr const char* kStripName = "HOGGUIBackground";
constexpr const char* kRunningTimeName = "GUI2RunningTime";
constexpr const char* kScoreName = "score";
constexpr const char* kTotalKey = "collectedItems";
constexpr const char* kLevelKey = "collectedItemsThisRound";
constexpr const char* kWellDoneName = "WellDoneWindow";
// Layer given to the score effect's particle sprite.
constexpr int kEffectLayer = 4;
// The strip shows this many pixels while it is tucked away.
constexpr float kTuckedVisible = 20.0f;
// The track's last key stands one past full progress, so that full progress (1000) is not
// folded back to the start by the track's loop.
constexpr unsigned kTrackEnd = 1001;

// One trick-or-treat outcome: the cursor frames it covers, the counters it adds to, its score
// effect, the counter its trail flies to and its sound.
struct Outcome
{
    int lastFrame;
    int detail;
    int shown;
    const char* scoreEffect;
    const char* trail;
    const char* sound;
};

// Scanned in order, and the first entry whose lastFrame is at least the cursor frame wins. Frame 7
// skips 3 and 6 and picks the +75 treat. Frames above 15 or below 0 match no entry, and nothing is
// counted.
constexpr Outcome kOutcomes[] = {
    {3, CSecondryGUI::kMinus100, CSecondryGUI::kTricks, "fx/score/minus100.lua", "gui2/item1.lua",
     "audio/sfx/trick1.ogg"},
    {6, CSecondryGUI::kPlus25, CSecondryGUI::kTreats, "fx/score/plus25.lua", "gui2/item2.lua",
     "audio/sfx/treat1.ogg"},
    {9, CSecondryGUI::kPlus75, CSecondryGUI::kTreats, "fx/score/plus75.lua", "gui2/item2.lua",
     "audio/sfx/treat1.ogg"},
    {12, CSecondryGUI::kMinus25, CSecondryGUI::kTricks, "fx/score/minus25.lua", "gui2/item1.lua",
     "audio/sfx/trick1.ogg"},
    {15, CSecondryGUI::kPlus100, CSecondryGUI::kTreats, "fx/score/plus100.lua", "gui2/item2.lua",
     "audio/sfx/treat1.ogg"},
};

bool Contains(const TString& text, const char* part)
{
    return FindSubstring(text, part) >= 0;
}

void SetNumber(kxCTextBox* box, int value)
{
    // A counter whose text box is missing from the layout is skipped.
    if (box)
        box->SetText(TString::Format("%d", value));
}

} // namespace

CSecondryGUI::~CSecondryGUI()
{
    // The lists are empty only when SetUp never ran; saving then would overwrite the stored counts
    // with empty text.
    if (!mTotalCounters.empty())
    {
        SaveCounters(kTotalKey, mTotalCounters);
        SaveCounters(kLevelKey, mLevelCounters);
    }
    for (ItemCounter* counter : mTotalCounters)
        delete counter;
    for (ItemCounter* counter : mLevelCounters)
        delete counter;
    // Drops this HUD's hold on the last score effect, which the scene was given only as a raw
    // pointer.
    mScoreEffect.reset();
}

void CSecondryGUI::SetUp()
{
    // BuildCounters stores zeros under the level key before LoadCounters reads that key back, so
    // level counts always start at 0 while the totals come from storage.
    BuildCounters();
    LoadCounters(kTotalKey, mTotalCounters);
    LoadCounters(kLevelKey, mLevelCounters);
    LoadScore();
    RefreshScore();
    RefreshCounters();
    const kxCWindow* strip = FindByName(kStripName);
    const float height = strip ? static_cast<float>(strip->GetHeight()) : 0.0f;
    mSlideTrack = KeyTrack();
    // Track time 0 is tucked away and 1000 is fully down. For a strip 200 high, y runs from -80 to
    // near 100. Without the strip, height is 0 and y runs from 20 to 0.
    mSlideTrack.Add(0, kTuckedVisible - height * 0.5f);
    mSlideTrack.Add(kTrackEnd, height * 0.5f);
}

void CSecondryGUI::Update(int ms)
{
    // The running time stops refreshing too while the HUD stands still.
    if (!gWindowManager || gWindowManager->FindWindow(kWellDoneName) ||
        gWindowManager->GetPendingCount() > 0)
        return;
    kxCWindow::Update(ms);
    RefreshRunningTime();
}

bool CSecondryGUI::OnMouseMove(const TVec2i& position)
{
    auto* strip = dynamic_cast<kxCPanel*>(FindByName(kStripName));
    const std::shared_ptr<kxISprite> sprite = strip ? strip->GetImage() : nullptr;
    if (sprite && sprite->HitTest(position, 1, false))
        CallDown();
    return false;
}

void CSecondryGUI::CallDown()
{
    // From any other state, kInitial and kSlidingOut included, it slides in from the current
    // progress, so a strip halfway up turns back at once.
    if (mSlideState == kShown)
        mShownMs = 0;
    else
        mSlideState = kSlidingIn;
}

void CSecondryGUI::MoveStrip(unsigned trackTime)
{
    kxCWindow* strip = FindByName(kStripName);
    if (!strip)
        return;
    // trackTime is progress times 1000, so it stays below the last key at 1001.
    const int y = static_cast<int>(EvaluateKeyTrack(mSlideTrack, trackTime));
    strip->MoveTo(TVec2i(strip->GetPosition().x, y));
}

void CSecondryGUI::UpdateSlide(unsigned ms)
{
    switch (mSlideState)
    {
    case kInitial:
        MoveStrip(0);
        mSlideState = kHidden;
        break;
    case kSlidingIn:
    case kSlidingOut:
    {
        // With kSlideMs 500 and 100 ms frames, step is 0.2, and the slide takes five frames.
        float step = static_cast<float>(ms) / static_cast<float>(kSlideMs);
        if (mSlideState == kSlidingOut)
            step = -step;
        mSlideProgress = std::min(1.0f, std::max(0.0f, mSlideProgress + step));
        MoveStrip(static_cast<unsigned>(mSlideProgress * 1000.0f));
        // The exact comparisons hold because the clamp above sets exactly 0 or 1 at the ends.
        if (mSlideProgress == 0.0f)
            mSlideState = kHidden;
        else if (mSlideProgress == 1.0f)
        {
            mSlideState = kShown;
            mShownMs = 0;
        }
        break;
    }
    case kShown:
        mShownMs += ms;
        // Time is summed frame by frame; once it reaches 3000 ms the strip starts sliding out on
        // the next call.
        if (mShownMs >= kShownMs)
            mSlideState = kSlidingOut;
        break;
    default:
        break;
    }
}

void CSecondryGUI::OnItemCollected(kxIEntity* entity)
{
    // The stored score is the one truth: a level's result screen adds its points there while
    // this strip stays open for the next act, so the strip's copy would be stale.
    LoadScore();
    kxCAttributeComponent* attributes = nullptr;
    // An entity without attributes has an empty name and falls through to the plain-item branch,
    // scoring 25.
    const TString name =
        GetComponent(entity, attributes) ? attributes->GetStringAttribute("name") : TString();
    if (Contains(name, "BNS-"))
    {
        // Other "BNS-" items count nothing and do not call the strip down, but the score and lists
        // are still saved below.
        if (Contains(name, "BNS-frosty"))
        {
            AddToBoth(kFrosty);
            PlayFrostyBonus(entity);
            PlayEffectSound("audio/sfx/treat2.ogg");
            CallDown();
        }
    }
    else if (Contains(name, "TOT-") || Contains(name, "TOTL-"))
    {
        PlayTrickOrTreat(entity);
        CallDown();
    }
    else
    {
        // The sum is taken in 64 bits before ClampPoints, so a score near the int maximum cannot
        // overflow.
        mScore = ClampPoints(int64_t(mScore) + kRegularItemPoints);
        AddToBoth(kItemsFound);
        // The strip comes down so the player sees the score grow.
        CallDown();
    }
    // Everything is written back after each item, so the level result reads counts that are
    // current.
    SetPlayerValue(kScoreName, UIntToStdString(static_cast<unsigned>(mScore)).c_str());
    SaveCounters(kTotalKey, mTotalCounters);
    SaveCounters(kLevelKey, mLevelCounters);
}

void CSecondryGUI::AddToBoth(int index)
{
    // Counts read back from the player's file may already stand at the top.
    for (ItemCounter* counter : {mTotalCounters[index], mLevelCounters[index]})
        counter->count = ClampPoints(int64_t(counter->count) + 1);
}

void CSecondryGUI::PlayTrickOrTreat(kxIEntity* entity)
{
    // Without an entity manager the frame is 0, which always picks the first outcome.
    const int frame = mEntityManager ? mEntityManager->GetCursorFrame() : 0;
    for (const Outcome& outcome : kOutcomes)
    {
        if (frame < 0 || frame > outcome.lastFrame)
            continue;
        AddToBoth(outcome.detail);
        AddToBoth(outcome.shown);
        PlayScoreEffect(entity, outcome.scoreEffect);
        FlyToCounter(outcome.trail, entity);
        PlayEffectSound(outcome.sound);
        return;
    }
}

void CSecondryGUI::PlayScoreEffect(kxIEntity* entity, const char* script)
{
    kxCParticleManager* particles = kxCParticleManager::Instance();
    // A new effect replaces the previous one; the old sprite is released here while the scene may
    // still hold its raw pointer.
    mScoreEffect = particles ? particles->CreateParticleSprite(script) : nullptr;
    if (!mScoreEffect)
        return;
    mScoreEffect->SetLayer(kEffectLayer);
    if (gWindowManager && gWindowManager->GetScene())
        gWindowManager->GetScene()->AddParticleSprite(mScoreEffect.get());
    kxCSpriteComponent* sprite = nullptr;
    // Without a sprite component the emitter keeps its default position.
    if (GetComponent(entity, sprite))
        mScoreEffect->SetEmitterPosition(sprite->position);
    mScoreEffect->Start();
}

void CSecondryGUI::FlyToCounter(const TString& script, kxIEntity* entity)
{
    const TVec2i target = GetTrailTarget(script);
    kxCMinigameSparkleComponent* sparkle = nullptr;
    if (!GetComponent(entity, sparkle))
        return;
    // Stopping first restarts a sparkle that is still running with the new script.
    sparkle->Stop();
    sparkle->Play(script);
    sparkle->StartTrail(target.x, target.y);
}

void CSecondryGUI::PlayFrostyBonus(kxIEntity* entity)
{
    kxCAttributeComponent* attributes = nullptr;
    const bool frosty =
        GetComponent(entity, attributes) && attributes->GetStringAttribute("name") == "BNS-frosty";
    // Only reached for names containing "BNS-frosty". The exact name gets the item3 trail; a
    // longer name such as "BNS-frosty2" plays an empty script aimed at (512,124).
    FlyToCounter(frosty ? "gui2/item3.lua" : "", entity);
}

TVec2i CSecondryGUI::GetTrailTarget(const TString& script)
{
    // Checks run in this order, so a script naming "item12" is sent to the item1 counter.
    // "gui2/item2.lua" gives (700,100).
    if (Contains(script, "item1"))
        return TVec2i(322, 100);
    if (Contains(script, "item3"))
        return TVec2i(512, 80);
    if (Contains(script, "item2"))
        return TVec2i(700, 100);
    return TVec2i(512, 124);
}

TString CSecondryGUI::FormatRunningTime(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    // 125 seconds give 2 and 5, then "2:05"; 70 seconds give "1:10".
    return TString::Format(rest > 9 ? "%d:%d" : "%d:0%d", minutes, rest);
}

void CSecondryGUI::RefreshScore()
{
    SetNumber(FindControl<kxCTextBox>(this, kScoreName), mScore);
}

void CSecondryGUI::RefreshCounters()
{
    // Only the three shown counters get text; the other six only count.
    for (int index : {kTricks, kTreats, kFrosty})
        SetNumber(mTotalCounters[index]->text, mTotalCounters[index]->count);
}

void CSecondryGUI::RefreshRunningTime()
{
    if (auto* box = FindControl<kxCTextBox>(this, kRunningTimeName))
        box->SetText(FormatRunningTime(StdStringToInt(GetPlayerValue("time").CStr())));
}

void CSecondryGUI::BuildCounters()
{
    // Number n is stored at index n-1 and finds "img-itemn" and "txt-itemn"; both lists share the
    // same controls.
    for (int number = 1; number <= kCounterCount; ++number)
    {
        mTotalCounters.push_back(MakeCounter(number));
        mLevelCounters.push_back(MakeCounter(number));
    }
    // Every level starts its own counts afresh.
    SaveCounters(kLevelKey, mLevelCounters);
}

CSecondryGUI::ItemCounter* CSecondryGUI::MakeCounter(int number)
{
    auto* counter = new ItemCounter();
    counter->image = FindByName(TString::Format("img-%s%d", "item", number));
    // The counter's picture starts hidden.
    if (auto* panel = dynamic_cast<kxCPanel*>(counter->image))
        if (panel->GetImage())
            panel->GetImage()->SetVisible(false);
    counter->text = FindControl<kxCTextBox>(this, TString::Format("txt-%s%d", "item", number));
    return counter;
}

void CSecondryGUI::LoadCounters(const char* key, std::vector<ItemCounter*>& counters)
{
    const std::vector<int> counts = ReadCountLines(GetPlayerValue(key), counters.size());
    // Counters beyond the lines read back keep their current count.
    for (size_t i = 0; i < counts.size(); ++i)
        counters[i]->count = counts[i];
}

void CSecondryGUI::SaveCounters(const char* key, const std::vector<ItemCounter*>& counters)
{
    std::string text;
    for (const ItemCounter* counter : counters)
        text += IntToStdString(counter->count) + "\n";
    SetPlayerValue(key, text.c_str());
}

void CSecondryGUI::LoadScore()
{
    const TString stored = GetPlayerValue(kScoreName);
    // An empty stored score leaves mScore as it was, which is 0 on the first load.
    if (stored.IsNotEmpty())
        mScore = StdStringToInt(stored.CStr());
}

} // namespace TS50
