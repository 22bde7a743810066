// Rich text markup: laying out any text (tags, escapes, soft hyphens, any UTF-8 or none) with
// any alignment ends, keeps every run inside the text, and answers the queries safely.
// Seeds: fuzz/seeds/text_markup/.

#include "core/render/text/TTextGraphic.h"

#include <cstddef>
#include <cstdint>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the box and the alignment; the rest is the text.
    const int flags = data[0] & 31;
    const int width = 1 + (data[0] >> 5) * 40;
    const TString text(reinterpret_cast<const char*>(data + 1), int(size - 1));
    auto graphic =
        TTextGraphic::Create(text, width, 60, flags, "__DEFAULT", 12, TColor(1, 1, 1, 1));
    const int length = graphic->GetText().Length();
    for (const auto& line : graphic->GetLines())
        for (const TTextRun& run : line->runs)
            if (run.start < 0 || run.end >= length || run.end < run.start - 1)
                __builtin_trap();
    TRect bounds;
    graphic->GetTextBounds(bounds, 1.5f);
    const TVec2 point(float(width) / 2, 5);
    graphic->UpdateHoverLink(&point);
    return graphic->GetScrollEndLine(1.0f) + graphic->GetLinkAt(point).Length() > 1000000 ? 1 : 0;
}
