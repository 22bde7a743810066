#pragma once

// PNG (libpng) and JPEG (libjpeg) encoders for the drawn pictures. Both write no time stamps
// or other varying data, so the same picture always gives the same bytes.

#include "tools/democontent/Canvas.h"

#include <string>
#include <vector>

namespace democontent
{

// False with a message in *error when the encoder fails.
bool EncodePng(const Canvas& canvas, std::vector<uint8_t>* out, std::string* error);
// The alpha channel is dropped; quality 0..100.
bool EncodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>* out, std::string* error);

} // namespace democontent
