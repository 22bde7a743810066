// Layout files as the window manager tokenises them: the input is read as an asset file, may
// include itself (a cycle) and define styles; every token comes out with a key, and a token
// with a value never has an empty one (that is the explicit-empty marker).

#include "FuzzInput.h"
#include "game/framework/kxCLayoutTokeniser.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile file("fuzz/layout.txt", data, size);
    std::vector<LayoutToken> tokens;
    LayoutStyleTable styles;
    kxCLayoutTokeniser().TokeniseFile("fuzz/layout.txt", tokens, styles);
    for (const LayoutToken& token : tokens)
        if (token.key.IsEmpty())
            std::abort();
    return 0;
}
