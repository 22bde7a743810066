#include "core/sound/YuvPicture.h"

#include "core/sound/YuvRowKernel.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TS50
{

namespace
{

#if defined(__SSE2__)
// The kernel's operations on SSE2, which every x86-64 processor has.
struct TSse2
{
    using V = __m128i;
    static constexpr int kPixels = 16;

    static V Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    // kPixels / 2 bytes widened to 16-bit lanes.
    static V LoadHalfWords(const uint8_t* p)
    {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const V*>(p)), Zero());
    }
    static V Zero() { return _mm_setzero_si128(); }
    static V Set8(char value) { return _mm_set1_epi8(value); }
    static V Set16(short value) { return _mm_set1_epi16(value); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V Mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    template <int N> static V Slli16(V a) { return _mm_slli_epi16(a, N); }
    template <int N> static V Srai16(V a) { return _mm_srai_epi16(a, N); }
    static V Unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V Unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V Unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V Unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V Packus16(V a, V b) { return _mm_packus_epi16(a, b); }
    // Pixels 0-3, 4-7, 8-11, 12-15.
    static void Store(uint32_t* out, V a, V b, V c, V d)
    {
        _mm_storeu_si128(reinterpret_cast<V*>(out), a);
        _mm_storeu_si128(reinterpret_cast<V*>(out + 4), b);
        _mm_storeu_si128(reinterpret_cast<V*>(out + 8), c);
        _mm_storeu_si128(reinterpret_cast<V*>(out + 12), d);
    }
};
#endif

#if defined(CV_YUV_AVX2)
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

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
void ConvertPairedRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, int frameX, int width,
                      uint32_t* out)
{
    int c = 0;
    if ((frameX & 1) && width > 0)
    {
        out[0] = Pixel(y[0], ChromaTerms(u[frameX >> 1], v[frameX >> 1]));
        c = 1;
    }
    // From here on c starts a pair: (frameX + c) is even.
#if defined(CV_YUV_AVX2)
    if (HasAvx2())
    {
        const int chroma = (frameX + c) >> 1;
        c += ConvertPairedRowAvx2(y + c, u + chroma, v + chroma, width - c, out + c);
    }
#endif
#if defined(__SSE2__)
    {
        const int chroma = (frameX + c) >> 1;
        const int count = (width - c) / TSse2::kPixels * TSse2::kPixels;
        ConvertPairedRowVector<TSse2>(y + c, u + chroma, v + chroma, count, out + c);
        c += count;
    }
#endif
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
    int c = 0;
#if defined(CV_YUV_AVX2)
    if (HasAvx2())
        c = ConvertFullRowAvx2(y, u + frameX, v + frameX, width, out);
#endif
#if defined(__SSE2__)
    {
        const int count = (width - c) / TSse2::kPixels * TSse2::kPixels;
        ConvertFullRowVector<TSse2>(y + c, u + frameX + c, v + frameX + c, count, out + c);
        c += count;
    }
#endif
    for (; c < width; ++c)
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
    const int width = std::max(
        0, std::min({rect.width, picture.yWidth - rect.x, (picture.uvWidth << shiftX) - rect.x}));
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
