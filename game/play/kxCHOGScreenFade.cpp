#include "game/play/kxCHOGScreenFade.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCTextBox.h"
#include "game/framework/kxISpriteBase.h"
#include "game/framework/kxIWindowElement.h"

namespace TS50
{

unsigned kxCHOGScreenFade::StaticTypeId()
{
    static const unsigned id = HashString(StaticTypeName());
    return id;
}

kxCHOGScreenFade::kxCHOGScreenFade()
{
    SetName("ScreenFadeWindow");
    SetExcluded(true);
}

void kxCHOGScreenFade::SetUp()
{
    if (auto* top = dynamic_cast<kxCTextBox*>(FindByName("TopScreenFade")))
        top->SetText(TString());
    SetElementVisible(FindByName("SavingDataMessage"), false);
    if (auto* busy = dynamic_cast<kxIWindowElement*>(FindByName("BusyAnimation")))
        if (kxISpriteBase* sprite = busy->GetMainSprite())
            sprite->SetVisible(false);
}

void kxCHOGScreenFade::StartFade(int target)
{
    mFadeTarget = target;
    mFadeValue = target;
    if (HasFadeOverlay())
        SetFadeAlpha(target / 4);
}

} // namespace TS50
