// Packed XML ("ZXML") as the loaders meet it: the bytes of a whole file.
#include "core/files/PackedXml.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    if (!TS50::IsPackedXml(bytes, size))
        return 0;
    std::string text;
    TS50::UnpackXml(bytes, size, TS50::TString("fuzz.zxml"), &text);
    return 0;
}
