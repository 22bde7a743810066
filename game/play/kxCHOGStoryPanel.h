#pragma once

// The story panel ("StoryPanel"): the text and picture of a story item, which the dialogue flow
// fills (ShowStoryPanel), and a button that closes it.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGStoryPanel : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGStoryPanel)

public:
    static constexpr const char* kWindowName = "StoryPanel";

    class fncStoryDoneAction : public fncButtonAction
    {
    public:
        void Run() override;
    };

    void SetUp() override;

private:
    fncStoryDoneAction mDoneAction;
};

} // namespace TS50
