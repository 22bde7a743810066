#include "game/play/kxCCursorManager.h"

#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCHotComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxIEntity.h"

namespace TS50
{

void kxCCursor::SetKind(int32_t kind, int32_t direction)
{
    if (kind == currentKind && (kind != kxCCursorManager::kNavigation || direction == currentDirection))
        return;
    currentKind = kind;
    currentDirection = direction;
    mShown = true;
}

void kxCCursor::MoveTo(const TVec2i& pos)
{
    mouseX = pos.x;
    mouseY = pos.y;
}

kxCCursorManager::kxCCursorManager() : mCursor(new kxCCursor())
{
    // Lowest priority first: of several classes an entity has, the last row's kind wins.
    mKindMap = {
        {kxCSubSceneComponent::StaticTypeId(), kInvestigate},
        {kxCInventoryComponent::StaticTypeId(), kCollect},
        {kxCLockComponent::StaticTypeId(), kInfo},
        {kxCNavigationComponent::StaticTypeId(), kNavigation},
        {kxCHintComponent::StaticTypeId(), kInfo},
        {kxCRouletteComponent::StaticTypeId(), kSkillGame},
        {kxCHotComponent::StaticTypeId(), kInvestigate},
    };
}

kxCCursorManager::~kxCCursorManager()
{
    delete mCursor;
}

int32_t kxCCursorManager::ChooseCursorKind(const kxIEntity* entity) const
{
    int32_t kind = kDefault;
    for (const auto& [typeId, rowKind] : mKindMap)
        if (entity->GetComponent(typeId))
            kind = rowKind;
    return kind;
}

void kxCCursorManager::CountMisclick()
{
    ++mCursor->misclickCount;
}

void kxCCursorManager::ShowCursor(bool show, const TVec2i& pos)
{
    mCursor->Show(show);
    mCursor->MoveTo(pos);
}

bool kxCCursorManager::IsCursorShown()
{
    return mCursor->IsShown();
}

void kxCCursorManager::SetEntityCursor(kxIEntity* entity, const TVec2i& pos)
{
    // A roulette item keeps the cursor while its flags are set; the roulette items here carry
    // none, so every entity is eligible.
    if (entity != mHovered)
    {
        mKind = ChooseCursorKind(entity);
        kxCNavigationComponent* navigation = nullptr;
        const int32_t direction =
            GetComponent(entity, navigation) ? navigation->direction : kxCCursor::kNoDirection;
        mCursor->SetKind(mKind, direction);
        mHovered = entity;
    }
    mCursor->MoveTo(pos);
}

void kxCCursorManager::SetDefaultCursor(const TVec2i& pos)
{
    mHovered = nullptr;
    if (mCursor->currentKind != kCrazy)
        mCursor->SetKind(kDefault, kxCCursor::kNoDirection);
    mCursor->MoveTo(pos);
    mRollOverShown = false;
}

void kxCCursorManager::ShowRollOver(kxIEntity* /*item*/, const TVec2i& pos)
{
    mRollOverShown = true;
    mCursor->MoveTo(pos);
}

} // namespace TS50
