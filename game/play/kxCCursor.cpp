/*
 * Game cursor implementation. It builds one animated sprite per kind and per direction, and swaps
 * sprites so the current one takes the old one's place in the scene. Time comes from a replaceable
 * function pointer that defaults to the game's total time. Each Update decays the misclick count,
 * then turns the cursor crazy and opens the crack once the count passes the threshold. When the
 * count falls back, it returns to the default cursor. mMouse keeps the last pointer position for
 * swaps that have no old sprite to copy from.
 */
#include "game/play/kxCCursor.h"

#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/MisclickPenalty.h"

namespace TS50
{

namespace
{

// Indexed by kind. Entry 0 is the crazy cursor, 1 the default and 7 navigation, matching kCrazy,
// kDefault and kNavigation.
constexpr const char* kKindFiles[] = {
    "cursor/crazy.xml", "cursor/default.xml", "cursor/investigate.xml", "cursor/collect.xml",
    "cursor/info.xml",  "cursor/hold.xml",    "cursor/skillgame.xml",   "cursor/north.xml",
};
// Indexed by direction 0 to 8. kNoDirection (9) is past the end, so it never selects a direction
// sprite.
constexpr const char* kDirectionFiles[] = {
    "cursor/north.xml",     "cursor/northEast.xml", "cursor/east.xml",
    "cursor/southEast.xml", "cursor/south.xml",     "cursor/southWest.xml",
    "cursor/west.xml",      "cursor/northWest.xml", "cursor/into.xml",
};

uint64_t GameTime()
{
    // Time is 0 without a game object.
    return gGame ? gGame->GetTotalTime() : 0;
}

kxCCursor::TimeSource gTimeSource = GameTime;

bool IsCasualPlayer()
{
    const kxCUserSettings* player = gProfileManager ? gProfileManager->GetCurrentPlayer() : nullptr;
    return player && player->IsCasualMode();
}

bool IsListed(const std::vector<std::shared_ptr<kxIAnimatingSprite>>& sprites, int index)
{
    // Checks the index range and also a null entry, since sprite creation may have returned null.
    return index >= 0 && index < static_cast<int>(sprites.size()) && sprites[size_t(index)];
}

} // namespace

kxCCursor::kxCCursor()
{
    // Sideways with a period of 200 ms, up and down with one of 800 ms.
    for (const auto& [time, value] :
         {std::pair{0u, 0.0f}, {50u, 10.0f}, {100u, 0.0f}, {150u, -10.0f}, {200u, 0.0f}})
        mWobbleX.Add(time, value);
    for (const auto& [time, value] :
         {std::pair{0u, 0.0f}, {200u, 20.0f}, {400u, 0.0f}, {600u, -20.0f}, {800u, 0.0f}})
        mWobbleY.Add(time, value);
    for (const char* file : kKindFiles)
        mKindSprites.push_back(kxCPlatformCV::CreateAnimatingSprite(file, kSpriteLayer));
    for (const char* file : kDirectionFiles)
        mDirectionSprites.push_back(kxCPlatformCV::CreateAnimatingSprite(file, kSpriteLayer));
}

kxCCursor::~kxCCursor()
{
    // Only the current sprite is put in the scene by this class. The shared pointers release the
    // others.
    if (IsShown())
        GetCurrentSprite()->RemoveFromScene();
}

void kxCCursor::SetTimeSource(TimeSource source)
{
    // A null source restores the game-time default, so Now never calls through null.
    gTimeSource = source ? source : GameTime;
}

uint64_t kxCCursor::Now()
{
    return gTimeSource();
}

kxIAnimatingSprite* kxCCursor::GetKindSprite(int kind) const
{
    return IsListed(mKindSprites, kind) ? mKindSprites[size_t(kind)].get() : nullptr;
}

kxIAnimatingSprite* kxCCursor::GetCurrentSprite() const
{
    // A direction outside the list falls back to the kind sprite.
    if (mDirection != kNoDirection && IsListed(mDirectionSprites, mDirection))
        return mDirectionSprites[size_t(mDirection)].get();
    return GetKindSprite(mKind);
}

void kxCCursor::Show(bool show)
{
    kxIAnimatingSprite* sprite = GetCurrentSprite();
    if (!sprite)
        return;
    if (show && !sprite->IsInScene())
        sprite->AddToScene();
    else if (!show && sprite->IsInScene())
        sprite->RemoveFromScene();
}

bool kxCCursor::IsShown() const
{
    const kxIAnimatingSprite* sprite = GetCurrentSprite();
    return sprite && const_cast<kxIAnimatingSprite*>(sprite)->IsInScene();
}

void kxCCursor::SetKind(int kind, int direction)
{
    // For any kind but navigation, a new direction alone is ignored. SetKind(3, 2) while the kind
    // is 3 keeps the old direction.
    if (kind == mKind && (kind != kNavigation || direction == mDirection))
        return;
    // With no old sprite, the new one is placed at the last pointer position.
    TVec2i at = mMouse;
    if (kxIAnimatingSprite* old = GetCurrentSprite())
    {
        old->RemoveFromScene();
        at = old->GetPosition();
    }
    mKind = kind;
    mDirection = direction;
    if (kxIAnimatingSprite* sprite = GetCurrentSprite())
    {
        sprite->SetPosition(at);
        // The new sprite is added even when the old one was not in the scene.
        sprite->AddToScene();
    }
}

void kxCCursor::MoveTo(const TVec2i& position)
{
    mMouse = position;
    if (mKind == kCrazy)
    {
        // The crazy sprite is not positioned here. WobbleCrazyCursor gets the cursor and the
        // current time instead.
        WobbleCrazyCursor(*this, Now());
        return;
    }
    if (kxIAnimatingSprite* sprite = GetKindSprite(mKind))
        sprite->SetPosition(position);
    // Both the kind sprite and the direction sprite follow the pointer, so a later swap between
    // them keeps the place.
    if (mDirection != kNoDirection && IsListed(mDirectionSprites, mDirection))
        mDirectionSprites[size_t(mDirection)]->SetPosition(position);
}

void kxCCursor::ResetForLevel()
{
    const MisclickParameters penalty = MisclickParametersFor(IsCasualPlayer());
    mMisclickTolerance = penalty.tolerance;
    mThreshold = penalty.threshold;
    mCap = penalty.cap;
    // Where the platform draws its own cursor, the current sprite is only hidden and the kind is
    // not reset.
    if (kxCPlatformCV::Instance()->UseCustomCursor())
        SetKind(kDefault, kNoDirection);
    else
        Show(false);
    CloseScreenCrack(*this);
    mLastMisclickTime = 0;
    mMisclickCount = 0;
}

void kxCCursor::CountMisclick()
{
    // At the cap not even the time is renewed, so the decay goes on.
    if (mMisclickCount >= mCap)
        return;
    // With cap 5 and count 5, nothing changes, not even mLastMisclickTime.
    ++mMisclickCount;
    mLastMisclickTime = Now();
}

void kxCCursor::Update()
{
    const uint64_t now = Now();
    // Decay runs first, so a count that has just dropped to the threshold restores the default
    // cursor in this same frame.
    DecayMisclicks(*this, now);
    // Strictly above: with threshold 3, the fourth counted misclick turns the cursor crazy.
    if (mKind != kCrazy && mMisclickCount > mThreshold)
    {
        SetKind(kCrazy, kNoDirection);
        OpenScreenCrack(*this);
        WobbleCrazyCursor(*this, now);
        // Returning here keeps the wobble from being applied twice in one frame.
        return;
    }
    if (mKind == kCrazy && mMisclickCount <= mThreshold)
    {
        SetKind(kDefault, kNoDirection);
        CloseScreenCrack(*this);
    }
    // Runs every frame whatever the kind.
    WobbleCrazyCursor(*this, now);
}

} // namespace TS50
