// The level save text reader. The first byte picks the act of the level that reads it, the rest
// is the text. Reading must end; a text that reads must write a text that reads back to the same
// text.

#include "GameFactories.h"
#include "game/entities/kxCEntityManager.h"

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

    kxCEntityManager manager("levels/fuzz.txt", nullptr, nullptr, nullptr, act);
    TString text(lines.c_str());
    if (!manager.Load(text))
        return 0;

    TString saved;
    manager.Save(saved);
    kxCEntityManager again("levels/fuzz.txt", nullptr, nullptr, nullptr, manager.GetAct());
    TString reread = saved;
    if (!again.Load(reread) || reread.IsNotEmpty())
        std::abort();
    TString savedAgain;
    again.Save(savedAgain);
    if (!(savedAgain == saved))
        std::abort();
    return 0;
}
