// A JPEG-2000 image loaded by name, as the texture loader reads it.
#include "FuzzInput.h"
#include "core/files/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile input("fuzz.jp2", data, size);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    bool hasAlpha = false;
    if (LoadJpeg2000Image(TString("fuzz.jp2"), &pixels, &width, &height, &hasAlpha))
        fuzz::TouchPixels(pixels, width, height);
    FreeJpeg2000Image(pixels);
    return 0;
}
