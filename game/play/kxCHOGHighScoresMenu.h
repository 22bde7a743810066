#pragma once

// The high-score menu ("HighScoresWindow"). For now the least form: its layout loads, SetUp
// binds nothing, and a submitted score is not entered anywhere yet.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGHighScoresMenu : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGHighScoresMenu)

public:
    void SetUp() override {}

    // Enters the current player's score into the table; true when the table changed (never,
    // until the table exists).
    static bool SubmitScore() { return false; }
};

} // namespace TS50
