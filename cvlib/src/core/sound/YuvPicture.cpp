#include "core/sound/YuvPicture.h"

#include <algorithm>
#include <cstddef>

namespace TS50
{

void ConvertYuvPicture(const TYuvPicture& picture, int chromaFormat, const TPictureRect& rect,
                       uint32_t* out, int pitchPixels)
{
    if (!picture.y || !picture.u || !picture.v || !out || rect.x < 0 || rect.y < 0)
        return;
    const int shiftX = chromaFormat == kChroma444 ? 0 : 1;
    const int shiftY = chromaFormat == kChroma420 ? 1 : 0;
    // Rows and columns whose luma and chroma samples both lie inside the planes.
    const int width = std::max(0, std::min({rect.width, picture.yWidth - rect.x,
                                            (picture.uvWidth << shiftX) - rect.x}));
    const int height = std::max(0, std::min({rect.height, picture.yHeight - rect.y,
                                             (picture.uvHeight << shiftY) - rect.y}));
    for (int r = 0; r < height; ++r)
    {
        const int frameRow = rect.y + r;
        const uint8_t* yRow = picture.y + ptrdiff_t(frameRow) * picture.yStride + rect.x;
        const ptrdiff_t chromaRow = ptrdiff_t(frameRow >> shiftY) * picture.uvStride;
        const uint8_t* uRow = picture.u + chromaRow;
        const uint8_t* vRow = picture.v + chromaRow;
        uint32_t* target = out + ptrdiff_t(r) * pitchPixels;
        for (int c = 0; c < width; ++c)
        {
            const int chroma = (rect.x + c) >> shiftX;
            target[c] = YuvToRgb(yRow[c], uRow[chroma], vRow[chroma]).value;
        }
    }
}

} // namespace TS50
