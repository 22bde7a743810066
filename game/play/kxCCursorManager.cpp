/*
 * Cursor manager implementation. It forwards frame updates, misclicks and show requests to its one
 * kxCCursor, which it owns by raw pointer. The cursor kind comes from the hovered entity's
 * components through an ordered table. A roll-over label window is loaded once at construction.
 * mHovered remembers the last entity, so the kind is recomputed only when the pointer reaches a
 * different one. ResetCursorForLevel and SetDefaultCursor clear it.
 */
#include "game/play/kxCCursorManager.h"

#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCCollectionListComponent.h"
#include "game/entities/kxCHintComponent.h"
#include "game/entities/kxCHotComponent.h"
#include "game/entities/kxCInventoryComponent.h"
#include "game/entities/kxCLockComponent.h"
#include "game/entities/kxCNavigationComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxCSubSceneComponent.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindow.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAnimatingSprite.h"
#include "game/play/kxCCursor.h"

namespace TS50
{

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
    // Without a window manager there is no roll-over label. mRollOver stays null, and every label
    // method checks for that.
    if (!gWindowManager)
        return;
    mRollOver = gWindowManager->LoadLayout(kRollOverLayout, false, gRootWindow);
    if (mRollOver)
    {
        // Never the top window, and out of sight until a level shows a label.
        mRollOver->SetExcluded(true);
        mRollOver->RemoveFromScene();
    }
}

kxCCursorManager::~kxCCursorManager()
{
    delete mCursor;
    // The window manager may have gone first (and the label with its tree).
    if (gWindowManager && mRollOver)
        gWindowManager->CloseWindow(false, mRollOver);
}

int32_t kxCCursorManager::ChooseCursorKind(const kxIEntity* entity) const
{
    // An entity with inventory and hint components first gets kCollect (3), then the later hint
    // row sets kInfo (4), so the result is 4. An entity with none of the classes gets kDefault.
    int32_t kind = kDefault;
    for (const auto& [typeId, rowKind] : mKindMap)
        if (entity->GetComponent(typeId))
            kind = rowKind;
    return kind;
}

void kxCCursorManager::CountMisclick()
{
    mCursor->CountMisclick();
}

int kxCCursorManager::GetCursorFrame()
{
    kxIAnimatingSprite* sprite = mCursor->GetCurrentSprite();
    // Frame 0 when no sprite exists for the current kind and direction.
    return sprite ? sprite->GetFrame() : 0;
}

// The step length is unused. The cursor reads its own clock through kxCCursor::Now.
void kxCCursorManager::UpdateCursor(int /*ms*/)
{
    mCursor->Update();
}

void kxCCursorManager::ShowCursor(bool show, const TVec2i& position)
{
    mCursor->Show(show);
    // MoveTo runs whether showing or hiding, so the pointer position stays current while the
    // cursor is hidden.
    mCursor->MoveTo(position);
}

bool kxCCursorManager::IsCursorShown()
{
    return mCursor->IsShown();
}

void kxCCursorManager::ResetCursorForLevel()
{
    // Clearing mHovered makes the next SetEntityCursor recompute the kind, even for the same
    // entity.
    mHovered = nullptr;
    mCursor->ResetForLevel();
}

int kxCCursorManager::GetCurrentKind() const
{
    return mCursor->GetKind();
}

void kxCCursorManager::SetEntityCursor(kxIEntity* entity, const TVec2i& position)
{
    // A roulette item keeps the cursor while its flags are set; the roulette items here carry
    // none, so every entity is eligible.
    if (entity != mHovered)
    {
        kxCNavigationComponent* navigation = nullptr;
        // The navigation component's direction is passed along. Entities without one pass
        // kNoDirection.
        const int32_t direction =
            GetComponent(entity, navigation) ? navigation->direction : kxCCursor::kNoDirection;
        mCursor->SetKind(ChooseCursorKind(entity), direction);
        mHovered = entity;
    }
    // The position is updated on every call, including repeats over the same entity.
    mCursor->MoveTo(position);
}

void kxCCursorManager::SetDefaultCursor(const TVec2i& position)
{
    mHovered = nullptr;
    // A crazy cursor stays crazy when the pointer leaves an entity. Only the cursor's Update ends
    // it.
    if (mCursor->GetKind() != kCrazy)
        mCursor->SetKind(kDefault, kxCCursor::kNoDirection);
    mCursor->MoveTo(position);
    HideRollOver();
}

void kxCCursorManager::ShowRollOver(kxIEntity* item, const TVec2i& position)
{
    if (mRollOver && item)
    {
        // The text is set only when the layout holds a text box with that name.
        if (auto* text = dynamic_cast<kxCTextBox*>(mRollOver->FindByName(kRollOverTextName)))
            text->SetText(GetLocalisedName(item));
        PlaceRollOver(item);
    }
    mCursor->MoveTo(position);
    // The flag keeps the window from being added again on every call. It is added even when item
    // is null.
    if (mRollOver && !mRollOverShown)
    {
        mRollOver->AddToScene();
        mRollOverShown = true;
    }
}

void kxCCursorManager::PlaceRollOver(kxIEntity* item)
{
    kxCSpriteComponent* sprite = nullptr;
    // An item sprite at (300, 200) puts the label at (300, 200 - kRollOverLift). Items without a
    // sprite component leave the label where it was.
    if (mRollOver && GetComponent(item, sprite))
        mRollOver->MoveTo(TVec2i(sprite->position.x, sprite->position.y - kRollOverLift));
}

TString GetLocalisedName(kxIEntity* item)
{
    kxCAttributeComponent* attributes = nullptr;
    if (!GetComponent(item, attributes))
        return TString();
    // Entities without an attribute component give empty text. A missing display name is built on
    // first use, then read from "lzdName".
    if (!attributes->HasDisplayName())
        kxCCollectionListComponent::MakeDisplayName(attributes);
    return attributes->GetStringAttribute("lzdName");
}

void kxCCursorManager::HideRollOver()
{
    // The flag is cleared even when there is no window.
    if (mRollOverShown && mRollOver)
        mRollOver->RemoveFromScene();
    mRollOverShown = false;
}

} // namespace TS50
