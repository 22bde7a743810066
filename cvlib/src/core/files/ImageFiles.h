#pragma once

// The image readers and writers by virtual file name: images come from the asset tree, packs
// and memory files alike, and are saved wherever a name may be written. Decoded pixels are
// 32-bit, rows top to bottom without padding, bytes blue, green, red, alpha; each decoder's
// buffer is released with its own free function (they come from different allocators).

#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

// *background receives the file's background colour as 0x00RRGGBB, or 0 without one.
bool LoadPngImage(const TString& path, uint32_t** pixels, int* width, int* height,
                  uint32_t* background, bool* hasAlpha);
// Row i starts at pixels + i * stride bytes.
bool SavePngImage(const TString& path, const uint32_t* pixels, int width, int height, int stride);
bool LoadJpegImage(const TString& path, uint32_t** pixels, int* width, int* height);
// quality from 0 to 1.
bool SaveJpegImage(const TString& path, float quality, int width, int height, int stride,
                   const uint32_t* pixels);
bool LoadJpeg2000Image(const TString& path, uint32_t** pixels, int* width, int* height,
                       bool* hasAlpha);

void FreePngImage(uint32_t* pixels);
void FreeJpegImage(uint32_t* pixels);
void FreeJpeg2000Image(uint32_t* pixels);

} // namespace TS50
