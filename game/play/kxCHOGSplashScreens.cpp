#include "game/play/kxCHOGSplashScreens.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCGame.h"
#include "game/play/MenuControls.h"

#include <algorithm>

namespace TS50
{

namespace
{

TString ScreenName(int number)
{
    return TString::Format("SplashScreen%d", number);
}

} // namespace

void kxCHOGSplashScreens::SetUp()
{
    BindScreens();
    if (kxIScreenFade* fade = FindScreenFade())
        fade->StartFade(kxIScreenFade::kClear);
}

void kxCHOGSplashScreens::BindScreens()
{
    int number = 1;
    for (; kxCWindow* screen = FindByName(ScreenName(number)); ++number)
    {
        screen->SetAction(&mClickAction);
        if (auto* button = dynamic_cast<kxCButton*>(screen))
            button->SetClickDelay(1);
    }
    mScreenEnd = number;
    mCurrentScreen = 1;
}

void kxCHOGSplashScreens::Update(int ms)
{
    if (!gWindowManager || !gWindowManager->FindWindow(kxCGame::kQuitMenuName))
    {
        // While the screen fades in, when the game takes no click, the picture's time runs at
        // the fade's pace: the fade-in then takes the same 400 ms of it on every machine.
        // Counted in full, the first step, which comes only after the whole start-up, and slow
        // steps after it would use up the first picture before it was ever drawn or could be
        // clicked, and a player on slow hardware would never see it.
        mRemainingMs -= IsScreenFading() ? std::min(ms, kxIScreenFade::kMaxStep) : ms;
        // A sequence without pictures has nothing to wait for.
        if (mRemainingMs < 1 || mScreenEnd <= 1)
            Advance();
    }
    kxCWindow::Update(ms);
}

void kxCHOGSplashScreens::Advance()
{
    // Closed already: the main menu is on its way.
    if (IsClosing())
        return;
    if (mCurrentScreen + 1 >= mScreenEnd)
    {
        if (gWindowManager)
        {
            gWindowManager->CloseWindow(false, this);
            gWindowManager->LoadLayout(kxCGame::kMainMenuLayout, true, gRootWindow);
        }
        return;
    }
    if (auto* screen = FindControl<kxCButton>(this, ScreenName(mCurrentScreen)))
        screen->SetEnabled(false);
    ++mCurrentScreen;
    mRemainingMs = kScreenMs;
}

void kxCHOGSplashScreens::fncClickAction::Run()
{
    if (!gWindowManager)
        return;
    if (auto* splash = dynamic_cast<kxCHOGSplashScreens*>(gWindowManager->FindWindow(kWindowName)))
        splash->Advance();
}

} // namespace TS50
