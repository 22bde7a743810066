// A PNG image loaded by name, as the texture loader reads it.
#include "FuzzInput.h"
#include "core/files/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile input("fuzz.png", data, size);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    uint32_t background = 0;
    bool hasAlpha = false;
    if (LoadPngImage(TString("fuzz.png"), &pixels, &width, &height, &background, &hasAlpha))
        fuzz::TouchPixels(pixels, width, height);
    FreePngImage(pixels);
    return 0;
}
