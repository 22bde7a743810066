/*
 * Builds a hint entity's string-table label and passes the label's text to the dialogue function
 * the play layer installs.
 */
#include "game/entities/kxCHintComponent.h"

#include "game/entities/ItemNames.h"
#include "game/entities/kxCAttributeComponent.h"

#include "game/framework/wrappers/kxCStringTableCV.h"

namespace TS50
{

// Stays empty until the play layer sets it.
std::unique_ptr<kxCHintComponent::FncShowHintDialogue> gShowHintDialogue;

TString kxCHintComponent::GetHintLabel(const kxIEntity* entity)
{
    TString name = GetEntityName(entity);
    StripNamePrefix(name);
    return TString::Format("%s%s", "hint-", name.CStr());
}

void kxCHintComponent::ShowHintFor(kxIEntity* entity)
{
    // With no string table or no dialogue function, nothing is shown.
    if (!gStringTable || !gShowHintDialogue)
        return;
    (*gShowHintDialogue)(gStringTable->GetString(GetHintLabel(entity)));
}

} // namespace TS50
