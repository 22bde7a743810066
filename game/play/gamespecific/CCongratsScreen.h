#pragma once

// The cheer at the end of a level: one of three pictures with its own sound, taken in turn
// from one screen to the next (1, 2, 3, 1, ... within a run); it closes itself after four
// seconds.

#include "game/play/MenuType.h"

#include <cstdint>

namespace TS50
{

class CCongratsScreen : public kxIHOGMenu
{
    KX_MENU_TYPE(CCongratsScreen)

public:
    static constexpr int kShowMs = 4000;
    static constexpr int kPictureCount = 3;

    void SetUp() override;
    // Counts its time only; the pictures do not animate.
    void Update(int ms) override;

    // The picture the next screen shows.
    static int GetPictureNumber() { return sPictureNumber; }
    static void SetPictureNumber(int number) { sPictureNumber = number; }

private:
    uint32_t mElapsedMs = 0;
    static inline int sPictureNumber = 1;
};

} // namespace TS50
