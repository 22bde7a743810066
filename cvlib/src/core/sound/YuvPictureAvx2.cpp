// The picture conversion's row bodies on AVX2: twice the pixels of a step on SSE2. This file
// alone is built for AVX2 (see CMakeLists.txt); the conversion calls it only on processors that
// have it.
#include "core/sound/YuvRowKernel.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace TS50
{

namespace
{

struct TAvx2
{
    using V = __m256i;
    static constexpr int kPixels = 32;

    static V Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    // kPixels / 2 bytes widened to 16-bit lanes, in order across both halves.
    static V LoadHalfWords(const uint8_t* p)
    {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Set8(char value) { return _mm256_set1_epi8(value); }
    static V Set16(short value) { return _mm256_set1_epi16(value); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V Mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    template <int N> static V Slli16(V a) { return _mm256_slli_epi16(a, N); }
    template <int N> static V Srai16(V a) { return _mm256_srai_epi16(a, N); }
    static V Unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V Unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V Unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V Unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V Packus16(V a, V b) { return _mm256_packus_epi16(a, b); }
    // a: pixels 0-3 and 16-19, b: 4-7 and 20-23, c: 8-11 and 24-27, d: 12-15 and 28-31.
    static void Store(uint32_t* out, V a, V b, V c, V d)
    {
        _mm256_storeu_si256(reinterpret_cast<V*>(out), _mm256_permute2x128_si256(a, b, 0x20));
        _mm256_storeu_si256(reinterpret_cast<V*>(out + 8), _mm256_permute2x128_si256(c, d, 0x20));
        _mm256_storeu_si256(reinterpret_cast<V*>(out + 16), _mm256_permute2x128_si256(a, b, 0x31));
        _mm256_storeu_si256(reinterpret_cast<V*>(out + 24), _mm256_permute2x128_si256(c, d, 0x31));
    }
};

} // namespace

int ConvertPairedRowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                         uint32_t* out)
{
    const int count = width / TAvx2::kPixels * TAvx2::kPixels;
    ConvertPairedRowVector<TAvx2>(y, u, v, count, out);
    return count;
}

int ConvertFullRowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                       uint32_t* out)
{
    const int count = width / TAvx2::kPixels * TAvx2::kPixels;
    ConvertFullRowVector<TAvx2>(y, u, v, count, out);
    return count;
}

} // namespace TS50

#endif
