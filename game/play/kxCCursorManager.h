#pragma once

// The cursor manager: owns the game cursor and the roll-over label window, which waits out of
// the scene until a level shows it. It picks the cursor kind from the components of the entity
// under the pointer (later rows of its kind map win; navigation carries its direction) and
// passes misclicks and the frame's step to the cursor, which carries the misclick penalty.

#include "game/framework/kxICursorManager.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace TS50
{

class kxCCursor;
class kxCWindow;

class kxCCursorManager : public kxICursorManager
{
public:
    static constexpr const char* kRollOverLayout = "gui/layouts/game/rollOverDialogue.txt";

    enum : int32_t
    {
        kCrazy = 0,
        kDefault = 1,
        kInvestigate = 2,
        kCollect = 3,
        kInfo = 4,
        kHold = 5,
        kSkillGame = 6,
        kNavigation = 7,
    };

    kxCCursorManager();
    ~kxCCursorManager() override;
    kxCCursorManager(const kxCCursorManager&) = delete;
    kxCCursorManager& operator=(const kxCCursorManager&) = delete;

    void CountMisclick() override;
    void ShowCursor(bool show, const TVec2i& position) override;
    bool IsCursorShown() override;
    void ResetCursorForLevel() override;
    void SetEntityCursor(kxIEntity* entity, const TVec2i& position) override;
    // The pointer is over no entity: the default cursor (the crazy one stays) and no label.
    void SetDefaultCursor(const TVec2i& position) override;
    void ShowRollOver(kxIEntity* item, const TVec2i& position) override;
    int GetCurrentKind() const override;
    // The frame the shown cursor's animation is at.
    int GetCursorFrame() override;
    // The misclick penalty's step; the entity manager runs it before the level controller's.
    void UpdateCursor(int ms) override;

    // The kind for the entity: the last row of the kind map whose component it has.
    int32_t ChooseCursorKind(const kxIEntity* entity) const;

    kxCCursor* GetCursor() const { return mCursor; }
    kxCWindow* GetRollOverWindow() const { return mRollOver; }
    kxIEntity* GetHovered() const { return mHovered; }

private:
    void HideRollOver();

    kxIEntity* mHovered = nullptr;
    kxCCursor* mCursor;
    kxCWindow* mRollOver = nullptr;
    bool mRollOverShown = false;
    std::vector<std::pair<uint32_t, int32_t>> mKindMap;
};

} // namespace TS50
