/*
 * Shows the congratulations picture and sound for the current number, then advances the shared
 * number; Update closes the window once kShowMs has passed.
 */
#include "game/play/gamespecific/CCongratsScreen.h"

#include "game/framework/gui/kxCPanel.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/play/gamespecific/PlayerValues.h"

namespace TS50
{

void CCongratsScreen::SetUp()
{
    const int picture = sPictureNumber;
    if (auto* background = dynamic_cast<kxCPanel*>(
            gWindowManager ? gWindowManager->FindWindow("BonusBackground") : nullptr))
        background->ReplaceTexture(TString::Format("particles/wellDone/congrats%d.png", picture));
    if (gAudioManager)
        gAudioManager->StopAll(false);
    PlayEffectSound(TString::Format("audio/sfx/congratulations%d.ogg", picture).CStr());
    // Wraps 1, 2, 3 back to 1: 3 % 3 + 1 is 1.
    sPictureNumber = picture % kPictureCount + 1;
}

void CCongratsScreen::Update(int ms)
{
    mElapsedMs += static_cast<uint32_t>(ms > 0 ? ms : 0);
    // IsClosing keeps the window from being closed again on later frames.
    if (mElapsedMs > static_cast<uint32_t>(kShowMs) && gWindowManager && !IsClosing())
        gWindowManager->CloseWindow(false, this);
}

} // namespace TS50
