// Player data files. The input is tried twice: as a whole file image (header, checksum and
// all), and as the text of an image with a correct header, so the pair reader is reached past
// the checksum. What was read, stored back through the setters, must survive a save image and
// a second read unchanged.

#include "game/framework/kxCDataFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<char> Wrap(const char* text, size_t size)
{
    const size_t length = strnlen(text, size);
    std::vector<char> image(8 + (length + 4) / 4 * 4, 0);
    const uint32_t check = TS50::HashString65599(std::string_view(text, length));
    for (int i = 0; i < 4; ++i)
    {
        image[size_t(i)] = static_cast<char>(length >> (8 * i));
        image[size_t(4 + i)] = static_cast<char>(check >> (8 * i));
    }
    std::memcpy(image.data() + 8, text, length);
    return image;
}

void CheckRoundTrip(const TS50::TStringMap& read)
{
    using namespace TS50;
    // No user folder is set: the store starts empty and is never written.
    kxCDataFile store("fuzz");
    for (const auto& [key, value] : read)
        store.SetString(key, value);
    const std::vector<char> image = store.MakeImage();
    TStringMap back;
    if (kxCDataFile::ReadImage(image.data(), image.size(), &back) != kxCDataFile::kLoaded ||
        back != store.GetPairs())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace TS50;
    kxCDataFile::SetIntegrityKey(0);
    const char* bytes = reinterpret_cast<const char*>(data);
    TStringMap pairs;
    if (kxCDataFile::ReadImage(bytes, size, &pairs) == kxCDataFile::kLoaded)
        CheckRoundTrip(pairs);

    const std::vector<char> wrapped = Wrap(bytes, size);
    pairs.clear();
    if (kxCDataFile::ReadImage(wrapped.data(), wrapped.size(), &pairs) != kxCDataFile::kLoaded)
        std::abort();
    CheckRoundTrip(pairs);
    return 0;
}
