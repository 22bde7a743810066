// The demo content generator's layout check (the game's tokeniser, then the window tree built
// from its tokens): the input is one layout file. The demo's sources stand in for the asset
// tree, so includes reach the real style files and anything else is missing.
#include "FuzzInput.h"
#include "tools/democontent/LayoutTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const democontent::TreeAsAssets tree(CV_DEMO_LAYOUT_ROOT);
    fuzz::TFuzzFile file("fuzz/layout.txt", data, size);
    democontent::LayoutWindow top;
    std::vector<std::string> problems;
    const bool built = democontent::ReadLayout("fuzz/layout.txt", &top, &problems);
    if (built == top.type.empty())
        std::abort();
    if (!built)
        return 0;
    democontent::ForEachWindow(top,
                               [](const democontent::LayoutWindow& window)
                               {
                                   if (!democontent::IsKnownTypeWord(window.type))
                                       std::abort();
                               });
    return 0;
}
