#pragma once

// The splash sequence ("SplashScreensWindow"): the pictures "SplashScreen1", "SplashScreen2",
// ... stacked with picture 1 on top, each shown for four seconds or until clicked, after which
// the sequence closes and opens the main menu. The clock stands still while the quit question
// is open, and while the screen fades in it moves no faster than the fade, so that however long
// the start-up and however slow the steps, the first picture stands and takes clicks for all of
// its time but the fade-in's 400 ms.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGSplashScreens : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGSplashScreens)

public:
    static constexpr const char* kWindowName = "SplashScreensWindow";
    static constexpr int kScreenMs = 4000;

    class fncClickAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;
    void Update(int ms) override;
    // Gives every picture the click action (run on the next step, without the click sound).
    void BindScreens();
    // Uncovers the next picture, or after the last one opens the main menu.
    void Advance();

    int GetCurrentScreen() const { return mCurrentScreen; }
    int GetScreenEnd() const { return mScreenEnd; }
    int GetRemainingMs() const { return mRemainingMs; }

private:
    fncClickAction mClickAction;
    int mRemainingMs = kScreenMs;
    int mScreenEnd = 0;
    int mCurrentScreen = 0;
};

} // namespace TS50
