#pragma once

// The cursor manager: owns the game cursor and the roll-over label window, which waits out of
// the scene until a level shows it. It picks the cursor kind from the components of the entity
// under the pointer (later rows of its kind map win; navigation carries its direction) and
// counts misclicks; the misclick penalty itself (the crazy cursor's wobble and the screen
// crack) is not built yet.

#include "core/platform/TString.h"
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
    static constexpr const char* kRollOverTextName = "rollOverText";
    // The label sits this far above the centre of the item it names.
    static constexpr int kRollOverLift = 55;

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
    // The label names the item above it; shown again for another item it only changes its
    // text and place.
    void ShowRollOver(kxIEntity* item, const TVec2i& position) override;
    // Moves the label above the item's sprite.
    void PlaceRollOver(kxIEntity* item);
    int GetCurrentKind() const override;
    int GetCursorFrame() override { return 0; }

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

// The item's display name ("lzdName"), made from its name first when it has none yet.
TString GetLocalisedName(kxIEntity* item);

} // namespace TS50
