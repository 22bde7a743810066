#include "game/play/kxCHOGLanguageMenu.h"

#include "game/framework/TextHelpers.h"
#include "game/framework/kxCGame.h"
#include "game/framework/wrappers/kxCStringTableCV.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGLanguageMenu::SetUp()
{
    BindAction(this, "LangEngButton", &mEnglishAction);
    BindAction(this, "LangFrButton", &mFrenchAction);
}

void kxCHOGLanguageMenu::fncChooseLangAction::Run()
{
    if (gStringTable)
        gStringTable->SetLanguage(IntToString(mCode));
    CloseWindowNamed(kWindowName);
    // The options menu closed the main menu to open this one: without it the player would be
    // left in front of an empty screen.
    if (gWindowManager && !gWindowManager->FindWindow(kxCGame::kMainMenuName))
        gWindowManager->LoadLayout(kxCGame::kMainMenuLayout, true, gRootWindow);
}

} // namespace TS50
