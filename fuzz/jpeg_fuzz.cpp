// A JPEG image loaded by name, as the texture loader reads it.
#include "FuzzInput.h"
#include "core/files/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    fuzz::TFuzzFile input("fuzz.jpg", data, size);
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (LoadJpegImage(TString("fuzz.jpg"), &pixels, &width, &height))
        fuzz::TouchPixels(pixels, width, height);
    FreeJpegImage(pixels);
    return 0;
}
