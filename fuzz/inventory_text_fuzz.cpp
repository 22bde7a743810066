// The inventory's saved items ("invData", "pendInvData"): entity blocks read back into held
// items. Reading must end; items that read must write a text that reads back to the same text.

#include "GameFactories.h"

#include "game/play/kxCHOGInventory.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::InstallGameFactories();
    // The saved items are text: they end at the first zero byte.
    const std::string lines(reinterpret_cast<const char*>(data), size);
    kxCHOGInventory inventory(nullptr);
    if (!inventory.LoadItems(TString(lines.c_str())))
        return 0;

    TString saved;
    inventory.SaveItems(saved);
    kxCHOGInventory again(nullptr);
    if (!again.LoadPendingItems(saved))
        std::abort();
    TString savedAgain;
    again.SavePendingItems(savedAgain);
    if (!(savedAgain == saved))
        std::abort();
    return 0;
}
