#pragma once

// The game cursor drawn inside a level: one animated sprite per cursor kind and one per
// direction of walking, of which the current one is in the scene while the cursor shows.
// The misclick penalty that also lives here (the crazy cursor of kind 0 and its screen crack)
// is not built yet: the count only starts over with each level.

#include "game/framework/TVec2i.h"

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
    void MoveTo(const TVec2i& position);
    // A new level: no misclicks, and the default cursor (or none where the platform draws its
    // own).
    void ResetForLevel();

    int GetKind() const { return mKind; }
    int GetDirection() const { return mDirection; }
    unsigned GetMisclickCount() const { return mMisclickCount; }
    void CountMisclick() { ++mMisclickCount; }
    const TVec2i& GetMousePosition() const { return mMouse; }
    // The direction sprite of the current direction, else the kind sprite of the current kind.
    kxIAnimatingSprite* GetCurrentSprite() const;

private:
    TVec2i mMouse;
    unsigned mMisclickCount = 0;
    uint64_t mLastMisclickTime = 0;
    std::vector<std::shared_ptr<kxIAnimatingSprite>> mKindSprites;
    std::vector<std::shared_ptr<kxIAnimatingSprite>> mDirectionSprites;
    int mKind = kDefault;
    int mDirection = kNoDirection;
};

} // namespace TS50
