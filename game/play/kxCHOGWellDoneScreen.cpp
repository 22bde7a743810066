/*
 * Implements the cheer screen. SetUp stops all sounds, plays a random cheer and adds a random
 * picture as a child panel centred on the window. Update adds up the step times and closes the
 * window once kShowMs is reached.
 */
#include "game/play/kxCHOGWellDoneScreen.h"

#include "game/framework/GameRandom.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/wrappers/kxCFileCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGWellDoneScreen::SetUp()
{
    // The low bit of the random value picks sound 1 or 2.
    const int sound = static_cast<int>(NextRandom() & 1) + 1;
    if (gAudioManager)
    {
        gAudioManager->StopAll(false);
        gAudioManager->Play(TString::Format("audio/sfx/congratulations%d.ogg", sound), false, false,
                            0);
    }
    // The remainder picks picture 1, 2 or 3.
    const int pictureNumber = static_cast<int>(NextRandom() % 3) + 1;
    const TString picture = TString::Format("fx/wellDone/congrats%d.png", pictureNumber);
    if (!gWindowManager || !kxCFileCV::Exists(picture, false))
        return;
    const TVec2i& centre = GetPosition();
    if (kxCWindow* message = gWindowManager->CreatePanel(kMessageName, picture, GetLayer(), this,
                                                         centre.x, centre.y))
        message->AddToScene();
}

void kxCHOGWellDoneScreen::Update(int ms)
{
    // The cheer keeps the game running: a pause menu opened meanwhile is closed at once.
    CloseWindowNamed(kPauseMenuName);
    mElapsedMs += ms;
    // Closes on the first update at or after 1000 ms; for example, 60 steps of 17 ms reach 1020.
    if (mElapsedMs >= kShowMs && gWindowManager)
        gWindowManager->CloseWindow(false, this);
}

} // namespace TS50
