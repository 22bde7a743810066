#pragma once

// The well-done screen: a short cheer. It plays one of two congratulation sounds, shows one of
// three congratulation pictures when the picture exists, closes a pause menu that opens over
// it and closes itself after a second. Its children do not update.

#include "game/play/MenuType.h"

namespace TS50
{

class kxCHOGWellDoneScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(kxCHOGWellDoneScreen)

public:
    static constexpr const char* kMessageName = "wellDoneScreenMessage";
    static constexpr const char* kPauseMenuName = "PauseMenuWindow";
    static constexpr int kShowMs = 1000;

    void SetUp() override;
    void Update(int ms) override;

    int GetElapsedMs() const { return mElapsedMs; }

private:
    int mElapsedMs = 0;
};

} // namespace TS50
