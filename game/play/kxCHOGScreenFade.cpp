#include "game/play/kxCHOGScreenFade.h"

#include "game/framework/TextHelpers.h"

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

void kxCHOGScreenFade::StartFade(int target)
{
    mFadeTarget = target;
    mFadeValue = target;
    if (HasFadeOverlay())
        SetFadeAlpha(target / 4);
}

} // namespace TS50
