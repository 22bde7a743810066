// Layered scene files as a level loads them when its scene has no split folder: the input is
// the layered picture, read through the file layer by the image library and every labelled
// layer made an entity (a fresh load, then a restore over what it made). Any bytes are read or
// refused with a log line; a layer's pixels are taken only when they fill its size.
// Seeds: the layered scenes of the demo content written at build time (tools/democontent).

#include "FuzzInput.h"
#include "GameFactories.h"
#include "game/entities/SceneLoader.h"
#include "game/entities/kxCEntityManager.h"

#include <Magick++.h>

#include <cstdint>
#include <cstdio>

using namespace TS50;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Magick::InitializeMagick(nullptr);
    // Bounds a damaged header may not pass: the decoder refuses instead of allocating.
    Magick::ResourceLimits::memory(256 << 20);
    Magick::ResourceLimits::map(256 << 20);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::width(1 << 14);
    Magick::ResourceLimits::height(1 << 14);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InstallGameFactories();
    fuzz::TFuzzFile file("levels/fuzz/fuzz.psd", data, size);
    kxCEntityManager manager("levels/fuzz/fuzz.txt", nullptr, nullptr, nullptr, 0);
    LoadScene("levels/fuzz/fuzz.psd", &manager, false);
    LoadScene("levels/fuzz/fuzz.psd", &manager, true);
    return 0;
}
