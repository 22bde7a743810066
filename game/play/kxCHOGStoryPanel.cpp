/*
 * Binds the story panel's done button, logging when the layout lacks it; the button's action
 * closes the panel by its window name.
 */
#include "game/play/kxCHOGStoryPanel.h"

#include "core/platform/Log.h"
#include "game/play/MenuControls.h"

namespace TS50
{

void kxCHOGStoryPanel::SetUp()
{
    if (!BindAction(this, "StoryPanelDoneButton", &mDoneAction))
        DebugLog("The story panel has no StoryPanelDoneButton");
}

void kxCHOGStoryPanel::fncStoryDoneAction::Run()
{
    CloseWindowNamed(kWindowName);
}

} // namespace TS50
