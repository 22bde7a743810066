#pragma once

// The vector body of the picture conversion, written once over a small set of operations on
// 16-bit lanes and built for each instruction set the player may find (YuvPicture.cpp for SSE2,
// YuvPictureAvx2.cpp for AVX2). Every result equals YuvToRgb's bit for bit.
//
// YuvToRgb's sums need 18 bits, so the multiplier of each term is split into a multiple of 256,
// which passes the shift whole, and a remainder that keeps the rest inside 16 bits:
//   R = C + E  + ((42 C + 153 E + 128) >> 8)
//   G = C - E  + ((42 C - 100 D + 48 E + 128) >> 8)
//   B = C + 2D + ((42 C + 4 D + 128) >> 8)
// with C = Y - 16, D = U - 128, E = V - 128 (298 = 256 + 42, 409 = 256 + 153, -208 = -256 + 48,
// 516 = 512 + 4). The remainders stay within -20,128..29,597, and the saturating pack to bytes
// is ClampByte.
//
// Lane order: a step converts S::kPixels pixels. Luma bytes are widened low half and high half
// (each per 128-bit lane), chroma widened in order and then doubled low and high per lane,
// which puts every chroma term beside its two luma samples; the pack to bytes then restores the
// pixel order within each lane, and S::Store puts the lanes' pixels in place.
//
// Include only from a file built for the instruction set of the operations it instantiates;
// everything here has internal linkage, so no build of it is shared with another file.

#include <cstdint>

namespace TS50
{
namespace
{

template <class S> struct TChannelTerms
{
    typename S::V whole;
    typename S::V rest;
};

template <class S> struct TChromaVectors
{
    TChannelTerms<S> red, green, blue;
};

// The chroma part of each channel from D and E (16-bit lanes).
template <class S> inline TChromaVectors<S> ChromaVectors(typename S::V d, typename S::V e)
{
    const typename S::V round = S::Set16(128);
    TChromaVectors<S> t;
    t.red = {e, S::Add16(S::Mullo16(e, S::Set16(153)), round)};
    t.green = {
        S::Sub16(S::Zero(), e),
        S::Add16(S::Add16(S::Mullo16(d, S::Set16(-100)), S::Mullo16(e, S::Set16(48))), round)};
    t.blue = {S::Add16(d, d), S::Add16(S::template Slli16<2>(d), round)};
    return t;
}

// Each chroma term doubled, for the low or the high half of a lane's luma.
template <class S> inline TChromaVectors<S> Doubled(const TChromaVectors<S>& t, bool high)
{
    auto twice = [high](typename S::V x)
    { return high ? S::Unpackhi16(x, x) : S::Unpacklo16(x, x); };
    return {{twice(t.red.whole), twice(t.red.rest)},
            {twice(t.green.whole), twice(t.green.rest)},
            {twice(t.blue.whole), twice(t.blue.rest)}};
}

template <class S>
inline typename S::V Channel(typename S::V c, typename S::V c42, const TChannelTerms<S>& t)
{
    return S::Add16(S::Add16(c, t.whole), S::template Srai16<8>(S::Add16(c42, t.rest)));
}

// Luma bytes widened to C = Y - 16, low or high half of each lane.
template <class S> inline typename S::V LumaWords(typename S::V bytes, bool high)
{
    const typename S::V wide =
        high ? S::Unpackhi8(bytes, S::Zero()) : S::Unpacklo8(bytes, S::Zero());
    return S::Sub16(wide, S::Set16(16));
}

// Converts S::kPixels pixels given luma bytes and the chroma terms of each half.
template <class S>
inline void ConvertStep(typename S::V lumaBytes, const TChromaVectors<S>& low,
                        const TChromaVectors<S>& high, uint32_t* out)
{
    const typename S::V cLow = LumaWords<S>(lumaBytes, false);
    const typename S::V cHigh = LumaWords<S>(lumaBytes, true);
    const typename S::V c42Low = S::Mullo16(cLow, S::Set16(42));
    const typename S::V c42High = S::Mullo16(cHigh, S::Set16(42));
    const typename S::V r =
        S::Packus16(Channel<S>(cLow, c42Low, low.red), Channel<S>(cHigh, c42High, high.red));
    const typename S::V g =
        S::Packus16(Channel<S>(cLow, c42Low, low.green), Channel<S>(cHigh, c42High, high.green));
    const typename S::V b =
        S::Packus16(Channel<S>(cLow, c42Low, low.blue), Channel<S>(cHigh, c42High, high.blue));
    // Memory order of 0xAARRGGBB: blue, green, red, alpha.
    const typename S::V alpha = S::Set8(-1);
    const typename S::V bgLow = S::Unpacklo8(b, g);
    const typename S::V bgHigh = S::Unpackhi8(b, g);
    const typename S::V raLow = S::Unpacklo8(r, alpha);
    const typename S::V raHigh = S::Unpackhi8(r, alpha);
    S::Store(out, S::Unpacklo16(bgLow, raLow), S::Unpackhi16(bgLow, raLow),
             S::Unpacklo16(bgHigh, raHigh), S::Unpackhi16(bgHigh, raHigh));
}

// count pixels (a multiple of S::kPixels) of a row where each chroma sample covers two luma
// samples; u and v point at the chroma of the first pixel, which starts a pair.
template <class S>
inline void ConvertPairedRowVector(const uint8_t* y, const uint8_t* u, const uint8_t* v, int count,
                                   uint32_t* out)
{
    for (int c = 0; c < count; c += S::kPixels)
    {
        const typename S::V d = S::Sub16(S::LoadHalfWords(u + c / 2), S::Set16(128));
        const typename S::V e = S::Sub16(S::LoadHalfWords(v + c / 2), S::Set16(128));
        const TChromaVectors<S> terms = ChromaVectors<S>(d, e);
        ConvertStep<S>(S::Load(y + c), Doubled<S>(terms, false), Doubled<S>(terms, true), out + c);
    }
}

// count pixels (a multiple of S::kPixels) of a row with a chroma sample per luma sample.
template <class S>
inline void ConvertFullRowVector(const uint8_t* y, const uint8_t* u, const uint8_t* v, int count,
                                 uint32_t* out)
{
    for (int c = 0; c < count; c += S::kPixels)
    {
        const typename S::V uBytes = S::Load(u + c);
        const typename S::V vBytes = S::Load(v + c);
        const typename S::V bias = S::Set16(128);
        const TChromaVectors<S> low =
            ChromaVectors<S>(S::Sub16(S::Unpacklo8(uBytes, S::Zero()), bias),
                             S::Sub16(S::Unpacklo8(vBytes, S::Zero()), bias));
        const TChromaVectors<S> high =
            ChromaVectors<S>(S::Sub16(S::Unpackhi8(uBytes, S::Zero()), bias),
                             S::Sub16(S::Unpackhi8(vBytes, S::Zero()), bias));
        ConvertStep<S>(S::Load(y + c), low, high, out + c);
    }
}

} // namespace
} // namespace TS50

namespace TS50
{

// The AVX2 build of the row bodies (YuvPictureAvx2.cpp): each converts the whole steps of a
// row of width pixels and returns how many it converted. Call only where the processor has
// AVX2. Paired rows start on the first pixel of a pair.
int ConvertPairedRowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                         uint32_t* out);
int ConvertFullRowAvx2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                       uint32_t* out);

} // namespace TS50
