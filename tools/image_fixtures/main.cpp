// Writes the image fixtures of the file tests into the folder given on the command line, with
// the bare image libraries (never through the engine's own codecs).

#include "BareJpeg.h"
#include "FixturePixels.h"

#include <openjpeg.h>
#include <png.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace imagefixtures;

namespace
{

// The output folder, set by main before any writer runs; every file name is joined to it with "/".
std::string gDir;

// Prints and returns false, so a writer can end with "return ok || Fail(...)".
bool Fail(const std::string& what)
{
    std::fprintf(stderr, "image_fixtures: %s\n", what.c_str());
    return false;
}

bool WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(gDir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // good() after the write is false for a failed open as well as a failed write.
    return out.good() || Fail("cannot write " + name);
}

// rows: one byte vector per row in the layout the colour type and depth ask for.
bool WritePng(const std::string& name, int w, int h, int depth, int colorType,
              const std::vector<std::vector<uint8_t>>& rows,
              const std::function<void(png_structp, png_infop)>& extra = {})
{
    FILE* f = std::fopen((gDir + "/" + name).c_str(), "wb");
    if (!f)
        return Fail("cannot write " + name);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in any later call by jumping back here with a nonzero result; the
    // structs are then freed and the file closed.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return Fail("libpng failed on " + name);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Extra chunks such as PLTE, tRNS or bKGD must be set on info before png_write_info writes the
    // header.
    if (extra)
        extra(png, info);
    png_write_info(png, info);
    // Each row must hold exactly the bytes the width, depth and colour type need, e.g. 14 for a
    // 7-pixel 16-bit grey row.
    for (const auto& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The fclose result decides success, so a failed final flush is caught.
    return std::fclose(f) == 0;
}

bool Palettes()
{
    // One index byte per pixel at depth 8, e.g. pixel (3, 1) gets index (3 + 2) % 4 = 1.
    std::vector<std::vector<uint8_t>> rows(kPaletteH);
    for (int y = 0; y < kPaletteH; ++y)
        for (int x = 0; x < kPaletteW; ++x)
            rows[y].push_back(uint8_t(PaletteIndex(x, y)));
    png_color colours[4];
    png_byte alphas[4];
    for (int i = 0; i < 4; ++i)
    {
        colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
        alphas[i] = kPalette[i].a;
    }
    // palette.png has only the colours; palette_trns.png adds each entry's alpha, so the same
    // indices decode with and without transparency.
    auto plain = [&](png_structp png, png_infop info) { png_set_PLTE(png, info, colours, 4); };
    auto trns = [&](png_structp png, png_infop info)
    {
        png_set_PLTE(png, info, colours, 4);
        png_set_tRNS(png, info, alphas, 4, nullptr);
    };
    return WritePng("palette.png", kPaletteW, kPaletteH, 8, PNG_COLOR_TYPE_PALETTE, rows, plain) &&
           WritePng("palette_trns.png", kPaletteW, kPaletteH, 8, PNG_COLOR_TYPE_PALETTE, rows,
                    trns);
}

bool Grey16Png()
{
    std::vector<std::vector<uint8_t>> rows(kGrey16H);
    for (int y = 0; y < kGrey16H; ++y)
        for (int x = 0; x < kGrey16W; ++x)
        {
            uint16_t v = Grey16(x, y);
            // 16-bit PNG samples are big-endian: Grey16(1, 0) = 9128 = 0x23A8 is written 0x23,
            // then 0xA8.
            rows[y].push_back(uint8_t(v >> 8));
            rows[y].push_back(uint8_t(v));
        }
    return WritePng("grey16.png", kGrey16W, kGrey16H, 16, PNG_COLOR_TYPE_GRAY, rows);
}

bool RgbaPngs()
{
    // Three bytes per pixel, or four with alpha, matching RGB or RGB_ALPHA at depth 8.
    auto rgbaRows = [](int w, int h, TRgba (*f)(int, int), bool alpha)
    {
        std::vector<std::vector<uint8_t>> rows(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                TRgba p = f(x, y);
                rows[y].insert(rows[y].end(), {p.r, p.g, p.b});
                if (alpha)
                    rows[y].push_back(p.a);
            }
        return rows;
    };
    auto background = [](png_structp png, png_infop info)
    {
        // The fields are index, red, green, blue and grey, giving the (10, 20, 30) background.
        png_color_16 bkgd = {0, 10, 20, 30, 0};
        png_set_bKGD(png, info, &bkgd);
    };
    std::vector<std::vector<uint8_t>> mask(kPhotoH);
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x)
            mask[y].push_back(PhotoMask(x, y));
    return WritePng("rgba.png", kRgbaW, kRgbaH, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                    rgbaRows(kRgbaW, kRgbaH, Rgba, true), background) &&
           WritePng("onewide.png", 1, kOneWideH, 8, PNG_COLOR_TYPE_RGB,
                    rgbaRows(1, kOneWideH, OneWide, false)) &&
           WritePng("wide.png", kWideW, kWideH, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                    rgbaRows(kWideW, kWideH, Wide, true)) &&
           WritePng("photo.mask.png", kPhotoW, kPhotoH, 8, PNG_COLOR_TYPE_GRAY, mask);
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    auto put32 = [&](uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(uint8_t(v >> s));
    };
    put32(uint32_t(data.size()));
    // The CRC covers type and data but not the length, so it starts after the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A well-formed header that claims 100,000 x 100,000 RGBA pixels, followed by a tiny image
// data chunk and the end: a decoder that trusts it would ask for 40 GB.
bool HugePng()
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    // Width, then height, both kHugePng as big-endian 32-bit values.
    for (int i = 0; i < 2; ++i)
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(uint8_t(kHugePng >> s));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace method 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    // Sixty-four zero bytes compressed: a valid zlib stream far smaller than the header's size
    // needs.
    uint8_t zero[64] = {};
    std::vector<uint8_t> packed(128);
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, zero, sizeof zero);
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return WriteBytes("huge.png", out);
}

bool CmykJpegs()
{
    std::vector<uint8_t> inverted, plain;
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x)
        {
            uint8_t cmyk[4];
            PhotoCmyk(x, y, true, cmyk);
            inverted.insert(inverted.end(), cmyk, cmyk + 4);
            PhotoCmyk(x, y, false, cmyk);
            plain.insert(plain.end(), cmyk, cmyk + 4);
        }
    // All inputs are CMYK at quality 95; stored picks the file's colour space, and adobe false
    // drops the Adobe marker for cmyk_plain.jpg.
    auto encode = [](const std::vector<uint8_t>& samples, J_COLOR_SPACE stored, bool adobe) {
        return BareJpegEncode(samples.data(), kPhotoW, kPhotoH, 4, JCS_CMYK, 95, false, stored,
                              adobe);
    };
    return WriteBytes("cmyk.jpg", encode(inverted, JCS_CMYK, true)) &&
           WriteBytes("ycck.jpg", encode(inverted, JCS_YCCK, true)) &&
           WriteBytes("cmyk_plain.jpg", encode(plain, JCS_CMYK, false));
}

bool Jpegs()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kPhotoH; ++y)
        for (int x = 0; x < kPhotoW; ++x)
        {
            TRgba p = Photo(x, y);
            pixels.insert(pixels.end(), {p.r, p.g, p.b});
        }
    std::vector<uint8_t> photo = BareJpegEncode(pixels.data(), kPhotoW, kPhotoH, 3, JCS_RGB, 90);

    // The first 60% of photo.jpg's bytes, rounded down, e.g. 1,000 bytes give 600.
    std::vector<uint8_t> truncated(photo.begin(), photo.begin() + photo.size() * 6 / 10);

    // The same picture with a frame header that claims 60,000 x 60,000 pixels.
    std::vector<uint8_t> huge = photo;
    bool patched = false;
    // Starting at 2 skips the start marker; in the first FF C0 frame header the 2-byte length and
    // 1-byte precision come first, so bytes 5-6 are the height and 7-8 the width, big-endian, and
    // i + 9 < size keeps them in range.
    for (size_t i = 2; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0)
        {
            huge[i + 5] = uint8_t(kHugeJpeg >> 8);
            huge[i + 6] = uint8_t(kHugeJpeg);
            huge[i + 7] = uint8_t(kHugeJpeg >> 8);
            huge[i + 8] = uint8_t(kHugeJpeg);
            patched = true;
            break;
        }
    // && stops at the first failure, so files after it are not written; nothing is written if no
    // frame header was found.
    return (patched || Fail("no frame header in photo.jpg")) && WriteBytes("photo.jpg", photo) &&
           WriteBytes("truncated.jpg", truncated) && WriteBytes("huge.jpg", huge) && CmykJpegs();
}

bool WriteJp2(const std::string& name, int comps, int precision, OPJ_COLOR_SPACE space,
              int alphaComp, const std::function<int(int c, int x, int y)>& sample)
{
    // Every component covers the whole 40 x 32 grid at one sample per pixel, unsigned, at the
    // given precision.
    std::vector<opj_image_cmptparm_t> params(comps);
    for (auto& p : params)
    {
        p = {};
        p.dx = p.dy = 1;
        p.w = kJ2kW;
        p.h = kJ2kH;
        p.prec = OPJ_UINT32(precision);
        p.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(comps), params.data(), space);
    image->x0 = image->y0 = 0;
    image->x1 = kJ2kW;
    image->y1 = kJ2kH;
    for (int c = 0; c < comps; ++c)
    {
        // alphaComp -1 marks no component as alpha.
        image->comps[c].alpha = c == alphaComp ? 1 : 0;
        for (int y = 0; y < kJ2kH; ++y)
            for (int x = 0; x < kJ2kW; ++x)
                image->comps[c].data[y * kJ2kW + x] = sample(c, x, y);
    }
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    // Three resolution levels and a single quality layer.
    cp.numresolution = 3;
    cp.tcp_numlayers = 1;
    cp.tcp_rates[0] = 0; // lossless
    cp.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    opj_stream_t* stream =
        opj_stream_create_default_file_stream((gDir + "/" + name).c_str(), OPJ_FALSE);
    // Each step runs only if the one before succeeded; codec and stream are freed whether or not
    // it did.
    bool ok = codec && stream && opj_setup_encoder(codec, &cp, image) &&
              opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok || Fail("OpenJPEG failed on " + name);
}

bool Jp2s()
{
    auto channel = [](int c, int x, int y) -> int
    {
        TRgba p = J2k(x, y);
        return c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a;
    };
    auto greyAlpha = [](int c, int x, int y) -> int
    {
        TRgba p = J2k(x, y);
        // Component 0 takes the red formula as grey, component 1 the alpha.
        return c == 0 ? p.r : p.a;
    };
    auto grey12 = [](int, int x, int y) -> int { return Grey12(x, y); };
    return WriteJp2("grey_alpha.jp2", 2, 8, OPJ_CLRSPC_GRAY, 1, greyAlpha) &&
           WriteJp2("rgb.jp2", 3, 8, OPJ_CLRSPC_SRGB, -1, channel) &&
           WriteJp2("rgba.jp2", 4, 8, OPJ_CLRSPC_SRGB, 3, channel) &&
           WriteJp2("grey12.jp2", 1, 12, OPJ_CLRSPC_GRAY, -1, grey12);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: image_fixtures <output folder>\n");
        return 2;
    }
    gDir = argv[1];
    // Writers run in order and stop at the first failure, so later fixtures are not written.
    bool ok = Palettes() && Grey16Png() && RgbaPngs() && HugePng() && Jpegs() && Jp2s();
    return ok ? 0 : 1;
}
