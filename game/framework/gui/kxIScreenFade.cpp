/*
 * Keeps the installed fade finder and answers the fade questions through it, treating a missing
 * finder or window as covered and not fading.
 */
#include "game/framework/gui/kxIScreenFade.h"

namespace TS50
{
namespace
{

ScreenFadeFinder gScreenFadeFinder = nullptr;

} // namespace

void SetScreenFadeFinder(ScreenFadeFinder finder)
{
    gScreenFadeFinder = finder;
}

kxIScreenFade* FindScreenFade()
{
    return gScreenFadeFinder ? gScreenFadeFinder() : nullptr;
}

bool IsScreenFadeCovered()
{
    const kxIScreenFade* fade = FindScreenFade();
    // The target must be covered too, so a fade back to clear that has not yet moved the value
    // does not count.
    return !fade || (fade->GetFadeValue() == kxIScreenFade::kCovered &&
                     fade->GetFadeTarget() == kxIScreenFade::kCovered);
}

bool IsScreenFading()
{
    const kxIScreenFade* fade = FindScreenFade();
    return fade && fade->IsFading();
}

} // namespace TS50
