#pragma once

// The level cursor. The manager picks the cursor kind from the components of the entity under
// the pointer (later rows of its kind map win) and counts misclicks; kxCCursor keeps the kind,
// the direction and the pointer position. For now the least form: no cursor sprites are drawn
// and the misclick penalty only counts.

#include "game/entities/kxICursorManager.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace TS50
{

class kxCCursor
{
public:
    static constexpr int32_t kNoDirection = 9;

    virtual ~kxCCursor() = default;

    void Show(bool show) { mShown = show; }
    bool IsShown() const { return mShown; }
    // A kind change (or a new direction of the navigation kind) shows the cursor.
    void SetKind(int32_t kind, int32_t direction);
    void MoveTo(const TVec2i& pos);

    int32_t mouseX = 0;
    int32_t mouseY = 0;
    uint32_t misclickCount = 0;
    int32_t currentKind = 1;
    int32_t currentDirection = kNoDirection;

private:
    bool mShown = false;
};

class kxCCursorManager : public kxICursorManager
{
public:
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
    void ShowCursor(bool show, const TVec2i& pos) override;
    bool IsCursorShown() override;
    void SetEntityCursor(kxIEntity* entity, const TVec2i& pos) override;
    void SetDefaultCursor(const TVec2i& pos) override;
    void ShowRollOver(kxIEntity* item, const TVec2i& pos) override;
    int GetCurrentKind() const override { return mCursor->currentKind; }
    int GetCursorFrame() override { return 0; }

    // The kind for the entity: the last row of the kind map whose component it has.
    int32_t ChooseCursorKind(const kxIEntity* entity) const;

    kxCCursor* GetCursor() const { return mCursor; }
    kxIEntity* GetHovered() const { return mHovered; }

private:
    kxIEntity* mHovered = nullptr;
    int32_t mKind = kDefault;
    kxCCursor* mCursor;
    std::vector<std::pair<uint32_t, int32_t>> mKindMap;
    bool mRollOverShown = false;
};

} // namespace TS50
