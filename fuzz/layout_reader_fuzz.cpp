// The demo content generator's layout reader (tokens, includes, styles, the window tree): the
// input is one layout file. Includes are looked for in the generator's content folder, so the
// real style files are reached and anything else is refused.
#include "tools/democontent/LayoutReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    democontent::LayoutWindow top;
    std::vector<std::string> problems;
    if (democontent::ReadLayoutText(CV_DEMO_LAYOUT_ROOT, "fuzz.txt", text, &top, &problems))
        democontent::ForEachWindow(top, [](const democontent::LayoutWindow& window) {
            (void)window.attributes.size();
        });
    return 0;
}
