// This game's level save text: the elapsed time line in front of the framework's text. The
// first byte picks the act of the level that reads it, the rest is the text. Reading must end;
// a text that reads must write a text that reads back to the same text and the same clock.

#include "GameFactories.h"

#include "game/play/gamespecific/CGameSpecificEntityManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::InstallGameFactories();
    if (size == 0)
        return 0;
    const int act = data[0] % 4;
    // The save text is text: it ends at its first zero byte.
    const std::string lines(reinterpret_cast<const char*>(data + 1), size - 1);

    CGameSpecificEntityManager manager("levels/fuzz.txt", nullptr, nullptr, nullptr, act);
    TString text(lines.c_str());
    if (!manager.Load(text))
    {
        if (manager.GetElapsed() != 0)
            std::abort();
        return 0;
    }
    if (manager.GetElapsed() < 0)
        std::abort();

    TString saved;
    manager.Save(saved);
    CGameSpecificEntityManager again("levels/fuzz.txt", nullptr, nullptr, nullptr,
                                     manager.GetAct());
    TString reread = saved;
    if (!again.Load(reread) || reread.IsNotEmpty() || again.GetElapsed() != manager.GetElapsed())
        std::abort();
    TString savedAgain;
    again.Save(savedAgain);
    if (!(savedAgain == saved))
        std::abort();
    return 0;
}
