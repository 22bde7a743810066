#pragma once

// A writer of layered scene files in the layered image format the scene loader reads: an RGB
// document of 8-bit channels, one layer record per scene layer (its name, its rectangle in
// the document, four channels packed row by row: transparency, red, green, blue) and the flattened
// picture. Layers are listed bottom first, as the loader counts scenes in that order.

#include "tools/democontent/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace democontent
{

struct PsdLayer
{
    std::string name; // at most 255 bytes
    int left = 0;
    int top = 0;
    const Canvas* pixels = nullptr;
};

// False with a message when a layer's name is too long or a layer leaves the document.
bool EncodePsd(int width, int height, const std::vector<PsdLayer>& layers,
               std::vector<uint8_t>* out, std::string* error);

} // namespace democontent
