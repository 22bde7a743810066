/*
 * Holds the address a collected entity opens. It is read at fresh set-up from the level setting
 * keyed by the owner's name without its prefix, and carried through saves as one line.
 */
#include "game/entities/kxCWebPageComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/SaveLines.h"
#include "game/entities/kxCAttributeComponent.h"

#include "game/framework/kxCAttributeSet.h"

namespace TS50
{

void kxCWebPageComponent::InitLua(kxCAttributeSet* levelSettings)
{
    TString key = GetEntityName(GetOwner());
    StripNamePrefix(key);
    // Without level settings, the address is empty.
    address = levelSettings ? levelSettings->GetString(key) : TString();
}

void kxCWebPageComponent::Save(TString& text)
{
    text += address + "\n";
}

bool kxCWebPageComponent::Load(TString& text)
{
    if (TakeLine(text, address))
        return true;
    LogBadSaveLines("kxCWebPageComponent", "lacks its address line");
    return false;
}

kxIComponent* kxCWebPageComponent::Clone(kxIEntity* newOwner)
{
    return new kxCWebPageComponent(newOwner);
}

} // namespace TS50
