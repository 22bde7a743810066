#pragma once

// The language menu ("LanguageMenuWindow"), opened from the options menu in place of the main
// menu: English or French, handed to the string table, and back to the main menu.

#include "game/framework/gui/fncButtonAction.h"
#include "game/play/MenuType.h"

#include <cstdint>

namespace TS50
{

class kxCHOGLanguageMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGLanguageMenu)

public:
    static constexpr const char* kWindowName = "LanguageMenuWindow";

    class fncChooseLangAction : public fncButtonAction
    {
    public:
        explicit fncChooseLangAction(int32_t code) : mCode(code) {}
        void Run() override;

    private:
        int32_t mCode;
    };

    void SetUp() override;

private:
    fncChooseLangAction mEnglishAction{0};
    fncChooseLangAction mFrenchAction{1};
};

} // namespace TS50
