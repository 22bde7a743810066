/*
 * Tracks whether one area of a spot-the-difference pair has been found, and shows a circle sprite
 * over it. A click looks up the area named as its partner among the piece groups, then marks both
 * found and circles both; Solve and RefreshState circle only this one. The found flag is saved as
 * one line. The loaded flag lets a value read by Load survive the next Init.
 */
#include "game/entities/kxCSpotTheDiffComponent.h"

#include "game/entities/MiniGamePieces.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/entities/kxIEntity.h"

#include "game/framework/kxIAnimatingSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"

#include <cstring>

namespace TS50
{

kxCSpotTheDiffComponent::~kxCSpotTheDiffComponent()
{
    if (marker)
        marker->RemoveFromScene();
}

void kxCSpotTheDiffComponent::Init()
{
    // A Load before Init sets loaded, so found stays as it was read; clearing loaded afterwards
    // means a later Init without a Load resets found.
    if (!loaded)
        found = false;
    loaded = false;
}

void kxCSpotTheDiffComponent::Save(TString& text)
{
    WriteBoolLine(found, text);
}

bool kxCSpotTheDiffComponent::Load(TString& text)
{
    if (!ReadBoolLine(text, found))
    {
        LogBadSaveLines("kxCSpotTheDiffComponent", "lacks its found line");
        return false;
    }
    loaded = true;
    return true;
}

kxIComponent* kxCSpotTheDiffComponent::Clone(kxIEntity* newOwner)
{
    return new kxCSpotTheDiffComponent(newOwner);
}

void kxCSpotTheDiffComponent::ShowMarker()
{
    if (marker)
        return;
    marker = kxCPlatformCV::CreateAnimatingSprite("diff/circle.xml", 0);
    // Without a sprite component, the circle keeps the position it was created with.
    if (const kxCSpriteComponent* sprite = OwnerSprite())
        marker->SetPosition(sprite->position);
    marker->AddToScene();
}

void kxCSpotTheDiffComponent::Solve()
{
    found = true;
    ShowMarker();
}

void kxCSpotTheDiffComponent::RefreshState()
{
    if (found)
        ShowMarker();
}

TString kxCSpotTheDiffComponent::PartnerName() const
{
    TString name = GetEntityName(GetOwner());
    if (name.IsEmpty())
        return name;
    // Example: "DIF-lamp-a" gives "DIF-lamp-b", while "DIF-lamp-b" or "DIF-lamp-c" gives
    // "DIF-lamp-a".
    const char last = name.CStr()[std::strlen(name.CStr()) - 1];
    name.Erase(name.Length() - 1, 1);
    return name + (last == 'a' ? "b" : "a");
}

bool kxCSpotTheDiffComponent::Select(PieceGroups& groups, kxIEntity* /*currentSelection*/,
                                     int /*toleranceX*/, int /*toleranceY*/)
{
    if (found)
        return true;
    kxIEntity* partnerEntity = FindEntityByName(groups, PartnerName());
    kxCSpotTheDiffComponent* partner = nullptr;
    // When no entity bears the partner name, nothing is marked and no sound plays, but the click
    // still reports true.
    if (!partnerEntity)
        return true;
    PlayPieceSound("audio/sfx/find.ogg");
    ShowMarker();
    found = true;
    // A partner entity without this component leaves only this side marked.
    if (GetComponent(partnerEntity, partner))
    {
        partner->found = true;
        partner->ShowMarker();
    }
    return true;
}

} // namespace TS50
