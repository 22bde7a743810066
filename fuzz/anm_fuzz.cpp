// Animation files: any bytes, read as the binary form (".anm") and as the XML form, are read or
// refused without reading outside the file or allocating what the file cannot hold.
// Seeds: the render fixtures written at build time (tools/render_fixtures, folder anim/).

#include "core/render/TAnimatedTextureData.h"
#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are read through a registered memory file, as a pack entry would be.
    fuzz::TFuzzFile file("fuzz.anm", data, size);
    TAnimatedTextureData animation("fuzz.anm");
    animation.ReadAnm("fuzz.anm", std::weak_ptr<TAsset>());
    TAnimatedTextureData xml("fuzz.anm");
    xml.ReadXml("fuzz.anm", std::weak_ptr<TAsset>());
    int32_t x = 0, y = 0;
    for (int32_t i = -1; i <= animation.GetFrameCount(); ++i)
        animation.GetFrameRegistration(i, &x, &y);
    return 0;
}
