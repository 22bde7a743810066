#include "core/sound/YuvPicture.h"

#include <algorithm>
#include <cstddef>

namespace TS50
{

namespace
{

// The chroma terms of YuvToRgb, shared by the luma samples one chroma sample covers.
struct TChromaTerms
{
    int red;
    int green;
    int blue;
};

inline TChromaTerms ChromaTerms(int u, int v)
{
    const int d = u - 128;
    const int e = v - 128;
    return {409 * e + 128, -100 * d - 208 * e + 128, 516 * d + 128};
}

// ClampByte as a table over every value a channel can take before clamping: (298 x (0 - 16)
// - 516 x 128 + 128) >> 8 = -277 up to (298 x (255 - 16) + 516 x 127 + 128) >> 8 = 535. A look-up
// costs no branch, where comparisons mispredict on a picture's noise.
constexpr int kClampLow = -277;
constexpr int kClampHigh = 535;

struct TClampTable
{
    uint8_t values[kClampHigh - kClampLow + 1];
    constexpr TClampTable() : values()
    {
        for (int i = kClampLow; i <= kClampHigh; ++i)
            values[i - kClampLow] = ClampByte(i);
    }
};
constexpr TClampTable kClampTable;
constexpr const uint8_t* kClamp = kClampTable.values - kClampLow;

inline uint32_t Pixel(int y, const TChromaTerms& terms)
{
    const int luma = 298 * (y - 16);
    return 0xff000000u | uint32_t(kClamp[(luma + terms.red) >> 8]) << 16 |
           uint32_t(kClamp[(luma + terms.green) >> 8]) << 8 |
           uint32_t(kClamp[(luma + terms.blue) >> 8]);
}

// One row where every chroma sample covers two luma samples; frameX is the frame column of the
// row's first pixel, which may fall on either half of a pair.
void ConvertPairedRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, int frameX,
                      int width, uint32_t* out)
{
    int c = 0;
    if ((frameX & 1) && width > 0)
    {
        out[0] = Pixel(y[0], ChromaTerms(u[frameX >> 1], v[frameX >> 1]));
        c = 1;
    }
    for (; c + 1 < width; c += 2)
    {
        const int chroma = (frameX + c) >> 1;
        const TChromaTerms terms = ChromaTerms(u[chroma], v[chroma]);
        out[c] = Pixel(y[c], terms);
        out[c + 1] = Pixel(y[c + 1], terms);
    }
    if (c < width)
    {
        const int chroma = (frameX + c) >> 1;
        out[c] = Pixel(y[c], ChromaTerms(u[chroma], v[chroma]));
    }
}

void ConvertFullRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, int frameX, int width,
                    uint32_t* out)
{
    for (int c = 0; c < width; ++c)
        out[c] = Pixel(y[c], ChromaTerms(u[frameX + c], v[frameX + c]));
}

} // namespace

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
        uint32_t* target = out + ptrdiff_t(r) * pitchPixels;
        if (shiftX)
            ConvertPairedRow(yRow, picture.u + chromaRow, picture.v + chromaRow, rect.x, width,
                             target);
        else
            ConvertFullRow(yRow, picture.u + chromaRow, picture.v + chromaRow, rect.x, width,
                           target);
    }
}

} // namespace TS50
