#include "game/play/kxCHOGSplashScreens.h"

#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCGame.h"
#include "game/play/MenuControls.h"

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
        mRemainingMs -= ms;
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
