/*
 * Gives a swap piece its saved field, its selection tint, its swap and what happens when it lands
 * near home. Select keeps no selection itself: answering true tells the caller to hold this
 * entity, which comes back as currentSelection with the next click. A second click then swaps the
 * two sprites' places through SwapPieces. SwapPieces is static and needs only two entities with
 * sprites, so it can move pieces that lack a flipsaw component, skipping the home checks.
 */
#include "game/entities/kxCFlipsawComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxCAttributeSet.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

namespace TS50
{

namespace
{

void Tint(kxIEntity* entity, float r, float g, float b)
{
    kxCSpriteComponent* sprite = nullptr;
    if (GetComponent(entity, sprite))
        sprite->SetColour(kxCPlatformCV::CreateColour(r, g, b, 1.0f));
}

void Untint(kxIEntity* entity)
{
    Tint(entity, 1.0f, 1.0f, 1.0f);
}

} // namespace

void kxCFlipsawComponent::InitLua(kxCAttributeSet* levelSettings)
{
    // Without level settings, or with "hideWhenHome" at 0 (the default given to GetInt), the piece
    // stays visible at home; any other integer hides it.
    hideWhenHome = levelSettings && levelSettings->GetInt("hideWhenHome", 0) != 0;
}

void kxCFlipsawComponent::Save(TString& text)
{
    text += hideWhenHome ? "true," : "false,";
    SaveHome(text);
}

bool kxCFlipsawComponent::Load(TString& text)
{
    // Reading works on a copy, so a failed read leaves text as it was; text takes the remainder
    // only once both the hide field and the home lines have been read.
    TString rest = text;
    TString hide;
    if (!TakeToken(",", rest, hide))
    {
        LogBadSaveLines("kxCFlipsawComponent", "lacks its hide-when-home field");
        return false;
    }
    if (!LoadHome(rest))
        return false;
    text = rest;
    // Any token other than "true" reads as false.
    hideWhenHome = hide == "true";
    return true;
}

kxIComponent* kxCFlipsawComponent::Clone(kxIEntity* newOwner)
{
    // The clone starts with hideWhenHome at its default false; the field is not copied from this
    // component.
    return new kxCFlipsawComponent(newOwner);
}

void kxCFlipsawComponent::OnHome()
{
    PlayPieceSound("audio/sfx/find.ogg");
    kxCSpriteComponent* sprite = OwnerSprite();
    if (hideWhenHome && sprite)
        sprite->Hide();
}

void kxCFlipsawComponent::Sparkle()
{
    PlayPieceSparkle(GetOwner());
}

void kxCFlipsawComponent::RefreshState()
{
    // The tolerance here is fixed at 5 by 5, whatever tolerance Select is given.
    if (!IsNearHome(5, 5))
        return;
    OnHome();
    Sparkle();
}

void kxCFlipsawComponent::Solve()
{
    Untint(GetOwner());
    SnapHome();
    OnHome();
}

bool kxCFlipsawComponent::Select(PieceGroups& /*groups*/, kxIEntity* currentSelection,
                                 int toleranceX, int toleranceY)
{
    // A piece already home cannot be chosen: a held selection is untinted and the false answer
    // drops it.
    if (IsNearHome(toleranceX, toleranceY))
    {
        if (currentSelection)
            Untint(currentSelection);
        return false;
    }
    if (!currentSelection)
    {
        Tint(GetOwner(), 0.8f, 0.0f, 0.8f);
        return true;
    }
    Untint(currentSelection);
    // Clicking the selected piece a second time only untints it, deselecting it without a swap.
    if (currentSelection != GetOwner())
        SwapPieces(GetOwner(), currentSelection, true);
    return false;
}

void kxCFlipsawComponent::SwapPieces(kxIEntity* a, kxIEntity* b, bool check)
{
    kxCSpriteComponent* spriteA = nullptr;
    kxCSpriteComponent* spriteB = nullptr;
    if (!GetComponent(a, spriteA) || !GetComponent(b, spriteB))
        return;
    // A's place is copied before the first move, since MoveTo changes spriteA's position, which B
    // then needs.
    const TVec2i placeA = spriteA->position;
    spriteA->MoveTo(spriteB->position);
    spriteB->MoveTo(placeA);
    kxCFlipsawComponent* pieceA = nullptr;
    kxCFlipsawComponent* pieceB = nullptr;
    // With check off, or when either entity has no flipsaw component, the swap stands without any
    // sound or sparkle.
    if (!check || !GetComponent(a, pieceA) || !GetComponent(b, pieceB))
        return;
    for (kxCFlipsawComponent* piece : {pieceA, pieceB})
        if (piece->IsNearHome(5, 5))
        {
            piece->OnHome();
            piece->Sparkle();
        }
}

} // namespace TS50
