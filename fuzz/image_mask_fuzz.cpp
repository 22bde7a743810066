// Images loaded with a mask, as a texture loads them: the input's first byte picks the image
// and mask formats and how the mask is named (argument, "mask=" option, or a JPEG's
// ".mask.png" beside it); then a chunk of image bytes and the rest as the mask. Any pair is
// decoded and merged, or refused, without reading outside either picture. No device: the
// texture itself is never made.

#include "FuzzInput.h"
#include "core/render/TDxTextureData.h"

#include <cstdint>
#include <string>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TFuzzBytes input(data, size);
    const uint8_t choice = input.Byte();
    // Image bytes: a two-byte length, so a whole picture fits.
    const size_t length = size_t(input.Byte()) << 8 | input.Byte();
    std::string image;
    for (size_t i = 0; i < length && !input.Empty(); ++i)
        image += char(input.Byte());
    const std::string mask = input.Rest();

    const char* const kImages[] = {"fuzz/image.png", "fuzz/image.jpg", "fuzz/image.jp2"};
    const char* imageName = kImages[choice % 3];
    const bool maskIsPng = (choice & 4) == 0;
    const char* maskName = maskIsPng ? "fuzz/imagemask.png" : "fuzz/imagemask.jpg";
    fuzz::TFuzzFile imageFile(imageName, reinterpret_cast<const uint8_t*>(image.data()),
                              image.size());
    fuzz::TFuzzFile maskFile(maskName, reinterpret_cast<const uint8_t*>(mask.data()), mask.size());
    fuzz::TFuzzFile besideMask("fuzz/image.mask.png", reinterpret_cast<const uint8_t*>(mask.data()),
                               mask.size());

    TDxTextureData texture;
    switch ((choice >> 3) % 3)
    {
    case 0:
        texture.LoadFile(imageName, maskName);
        break;
    case 1:
        texture.LoadFile(TString(imageName) + "?alpha,mask=" + maskName + ",mipmap", "");
        break;
    default:
        texture.LoadFile(imageName, ""); // a JPEG finds its ".mask.png"
        break;
    }
    return 0;
}
