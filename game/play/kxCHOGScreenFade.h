#pragma once

// The full-screen fade window "ScreenFadeWindow", in its least form until the menus bring
// the real one: a fade reaches its target at once, so nothing ever waits on it, and there is
// no saving message to show (its text and busy animation stay hidden).

#include "game/framework/kxIHOGMenu.h"
#include "game/framework/kxIScreenFade.h"

#include <string>

namespace TS50
{

class kxCHOGScreenFade : public kxIHOGMenu, public kxIScreenFade
{
public:
    static std::string StaticTypeName() { return "kxCHOGScreenFade"; }
    static unsigned StaticTypeId();

    // Created covered and settled, as the splash sequence expects.
    kxCHOGScreenFade();

    // Hides the saving message and the busy animation and clears the top overlay's text.
    void SetUp() override;
    unsigned GetTypeId() override { return StaticTypeId(); }
    std::string GetTypeName() override { return StaticTypeName(); }

    bool IsFading() const override { return false; }
    int GetFadeValue() const override { return mFadeValue; }
    int GetFadeTarget() const override { return mFadeTarget; }
    void StartFade(int target) override;
    void SetOpaque() override { StartFade(kCovered); }
    void ShowSavingMessage(int) override {}
    void RemoveInputBlocker() override {}

private:
    int mFadeValue = kCovered;
    int mFadeTarget = kCovered;
};

} // namespace TS50
