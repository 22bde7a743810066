#pragma once

// The cursor manager: owns the game cursor and the roll-over label window, which waits out of
// the scene until a level shows it. Choosing the cursor from the entity under the pointer and
// the misclick penalty come with the level's entity manager; here the cursor shows, hides,
// follows the pointer and falls back to the default kind.

#include "game/framework/kxICursorManager.h"

namespace TS50
{

class kxCCursor;
class kxCWindow;
class kxIEntity;

class kxCCursorManager : public kxICursorManager
{
public:
    static constexpr const char* kRollOverLayout = "gui/layouts/game/rollOverDialogue.txt";

    kxCCursorManager();
    ~kxCCursorManager() override;
    kxCCursorManager(const kxCCursorManager&) = delete;
    kxCCursorManager& operator=(const kxCCursorManager&) = delete;

    // Counting misclicks is the penalty's, not built yet.
    void CountMisclick() override {}
    void ShowCursor(bool show, const TVec2i& position) override;
    bool IsCursorShown() override;
    void ResetCursorForLevel() override;

    // The pointer is over no entity: the default cursor (the crazy one stays) and no label.
    void SetDefaultCursor(const TVec2i& position);

    kxCCursor* GetCursor() const { return mCursor; }
    kxCWindow* GetRollOverWindow() const { return mRollOver; }

private:
    kxIEntity* mHovered = nullptr;
    kxCCursor* mCursor;
    kxCWindow* mRollOver = nullptr;
    bool mRollOverShown = false;
};

} // namespace TS50
