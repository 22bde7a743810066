#pragma once

// The game cursor drawn inside a level: one animated sprite per cursor kind and one per
// direction of walking, of which the current one is in the scene while the cursor shows. It
// also carries the misclick penalty (MisclickPenalty.h): the count, its decay, the crazy cursor
// of kind 0 with its wobble, and the screen crack.

#include "game/framework/KeyTrack.h"
#include "game/framework/TVec2i.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class kxIAnimatingSprite;

class kxCCursor
{
public:
    static constexpr int kCrazy = 0;
    static constexpr int kDefault = 1;
    static constexpr int kNavigation = 7;
    static constexpr int kNoDirection = 9;
    static constexpr int kSpriteLayer = 9;

    // Milliseconds of game time; the game object's total time unless a test sets another.
    using TimeSource = uint64_t (*)();

    // Makes the seventeen sprites, kinds first, none of them in the scene.
    kxCCursor();
    virtual ~kxCCursor();
    kxCCursor(const kxCCursor&) = delete;
    kxCCursor& operator=(const kxCCursor&) = delete;

    void Show(bool show);
    bool IsShown() const;
    // A change of kind (or of direction for the navigation kind) swaps the sprite in the
    // scene at the old one's place, so it always shows the cursor.
    void SetKind(int kind, int direction);
    // The crazy cursor keeps its offset and wobble from the pointer; the others sit on it.
    void MoveTo(const TVec2i& position);
    // A new level: the current player's penalty, no misclicks, no crack, and the default
    // cursor (or none where the platform does not draw its own).
    void ResetForLevel();
    // Below the cap a misclick counts and renews the time of the last one.
    void CountMisclick();
    // Once a frame: decay, then the crack opens or closes as the count stands.
    void Update();

    int GetKind() const { return mKind; }
    int GetDirection() const { return mDirection; }
    unsigned GetMisclickCount() const { return mMisclickCount; }
    unsigned GetThreshold() const { return mThreshold; }
    unsigned GetCap() const { return mCap; }
    uint32_t GetMisclickTolerance() const { return mMisclickTolerance; }
    uint64_t GetLastMisclickTime() const { return mLastMisclickTime; }
    const TVec2i& GetMousePosition() const { return mMouse; }
    // The direction sprite of the current direction, else the kind sprite of the current kind.
    kxIAnimatingSprite* GetCurrentSprite() const;
    kxIAnimatingSprite* GetKindSprite(int kind) const;

    static void SetTimeSource(TimeSource source);
    static uint64_t Now();

private:
    friend unsigned OpenScreenCrack(kxCCursor& cursor);
    friend void DecayMisclicks(kxCCursor& cursor, uint64_t now);
    friend void WobbleCrazyCursor(kxCCursor& cursor, uint64_t now);

    TVec2i mMouse;
    KeyTrack mWobbleX;
    KeyTrack mWobbleY;
    uint32_t mMisclickTolerance = 0;
    uint32_t mThreshold = 0;
    uint32_t mCap = 0;
    uint32_t mMisclickCount = 0;
    uint64_t mLastMisclickTime = 0;
    std::vector<std::shared_ptr<kxIAnimatingSprite>> mKindSprites;
    std::vector<std::shared_ptr<kxIAnimatingSprite>> mDirectionSprites;
    int mKind = kDefault;
    int mDirection = kNoDirection;
};

} // namespace TS50
