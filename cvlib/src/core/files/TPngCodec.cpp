/*
 * Decodes PNG streams into four-byte blue, green, red, alpha pixels, and encodes such pixels back,
 * using libpng with read and write callbacks on a TImageStream. Each public call creates its own
 * library structures and a TPngJob holding every value the setjmp frame touches. DecodeJob or
 * EncodeJob runs under setjmp, and any library error long-jumps back there so that it returns
 * false. The caller then frees the row table and destroys the structures whatever the outcome, and
 * frees the pixels only on failure.
 */
#include "core/files/TPngCodec.h"

#include "core/files/TImageCodec.h"
#include "core/files/TImageStream.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace TS50
{

namespace
{

// Everything the setjmp frames touch lives here, outside the frame that calls setjmp, so a
// long jump back from the library leaves these values well defined.
struct TPngJob
{
    TImageStream* stream = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint32_t background = 0;
    bool hasAlpha = false;
};

// Logs the message, then long-jumps to the setjmp in DecodeJob or EncodeJob, because libpng's
// error handler must not return.
void PngError(png_structp png, png_const_charp message)
{
    TImageCodec::Log("PNG error: %s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
    // Warnings (odd colour profiles and the like) do not stop a load and would only flood
    // the log.
}

void PngRead(png_structp png, png_bytep data, size_t length)
{
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length)
    {
        // At most 2^30 bytes are read per call, so the count fits Read's int. A short read just
        // loops, while zero or a negative result aborts through PngError.
        size_t chunk = std::min<size_t>(length - done, 1 << 30);
        int got = job->stream->Read(data + done, static_cast<int>(chunk));
        if (got <= 0)
            png_error(png, "Read Error");
        done += static_cast<size_t>(got);
    }
}

void PngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length)
    {
        // Chunked like PngRead; a write that stores nothing fails the encode.
        size_t chunk = std::min<size_t>(length - done, 1 << 30);
        int put = job->stream->Write(data + done, static_cast<int>(chunk));
        if (put <= 0)
            png_error(png, "Write Error");
        done += static_cast<size_t>(put);
    }
}

void PngFlush(png_structp) {}

// The file's background chunk as 0x00RRGGBB in 8 bits per channel.
uint32_t ReadBackground(png_structp png, png_infop info, int colorType, int bitDepth)
{
    png_color_16p bkgd = nullptr;
    // Without a bKGD chunk the result is 0, the same value callers see for no background.
    if (!png_get_bKGD(png, info, &bkgd) || !bkgd)
        return 0;
    auto to8 = [bitDepth](unsigned v) -> uint32_t
    {
        if (bitDepth == 16)
            return (v * 255u + 32767u) / 65535u; // rounded like the pixels
        // Sub-byte grey levels are spread over 0 to 255: at 2 bits, level 2 gives 2*255/3 = 170.
        if (bitDepth < 8)
            return (v * 255u / ((1u << bitDepth) - 1u)) & 0xFF;
        return v & 0xFF;
    };
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_colorp palette = nullptr;
        int count = 0;
        // A palette index outside the palette yields 0 rather than reading past it.
        if (!png_get_PLTE(png, info, &palette, &count) || bkgd->index >= count)
            return 0;
        const png_color& c = palette[bkgd->index];
        return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
    }
    if (!(colorType & PNG_COLOR_MASK_COLOR))
    {
        uint32_t g = to8(bkgd->gray);
        // Grey goes to all three channels: 0x80 gives 0x808080.
        return g * 0x010101u;
    }
    return (to8(bkgd->red) << 16) | (to8(bkgd->green) << 8) | to8(bkgd->blue);
}

bool DecodeJob(TPngJob* job)
{
    // setjmp returns non-zero when PngError long-jumps back; after that, only values kept in the
    // job are relied on.
    if (setjmp(png_jmpbuf(job->png)))
        return false;

    png_structp png = job->png;
    png_infop info = job->info;
    png_set_read_fn(png, job, PngRead);
    // Decode already read the 8 signature bytes from the stream, so libpng must not expect them
    // again.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    size_t bytes = 0;
    // The dimensions pass CheckSize before any buffer is sized from them.
    if (!TImageCodec::CheckSize(width, height, &bytes, "LoadPngImage"))
        return false;

    job->background = ReadBackground(png, info, colorType, bitDepth);
    bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Rounded to the nearest 8-bit level, as other decoders do; dropping the low byte would
    // make many colours one level darker.
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Images with neither an alpha channel nor a transparency chunk get an opaque 0xFF fourth
    // byte, so every case ends at four bytes per pixel.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Swaps red and blue so the bytes land as blue, green, red, alpha.
    png_set_bgr(png);
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.2, fileGamma);

    png_read_update_info(png, info);

    // The colour type names the alpha channel; a palette image has one only when its
    // transparency chunk was turned into alpha.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        job->hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0;
    else
        job->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;

    size_t rowBytes = size_t(width) * 4;
    // Guards the four-bytes-per-pixel layout: any transformation mix that gives another row size
    // aborts before a buffer is made.
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected row size after transformations");

    job->pixels = static_cast<uint32_t*>(std::calloc(height, rowBytes));
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    // Failure here long-jumps out with the buffers still in the job, where Decode frees them.
    if (!job->pixels || !job->rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        job->rows[y] = reinterpret_cast<png_bytep>(job->pixels) + y * rowBytes;
    png_read_image(png, job->rows);
    png_read_end(png, nullptr);
    // Width and height reach the job only after the whole image was read.
    job->width = static_cast<int>(width);
    job->height = static_cast<int>(height);
    return true;
}

bool EncodeJob(TPngJob* job, const uint32_t* pixels, int width, int height, int stride)
{
    if (setjmp(png_jmpbuf(job->png)))
        return false;

    png_structp png = job->png;
    png_set_write_fn(png, job, PngWrite, PngFlush);
    // The output is always 8-bit RGBA. png_set_bgr then makes the library take the input bytes as
    // blue, green, red, alpha.
    png_set_IHDR(png, job->info, png_uint_32(width), png_uint_32(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, job->info);
    png_set_bgr(png);
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * size_t(height)));
    if (!job->rows)
        png_error(png, "out of memory");
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y)
        job->rows[y] = const_cast<png_bytep>(base + size_t(y) * size_t(stride));
    png_write_image(png, job->rows);
    png_write_end(png, job->info);
    return true;
}

} // namespace

bool TPngCodec::Decode(TImageStream& in, uint32_t** pixels, int* width, int* height,
                       uint32_t* background, bool* hasAlpha)
{
    *pixels = nullptr;
    if (background)
        *background = 0;

    png_byte signature[8];
    // A stream shorter than 8 bytes, or one without the PNG signature, is rejected before any
    // library state exists.
    if (in.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
    {
        TImageCodec::Log("LoadPngImage: not a PNG file");
        return false;
    }

    TPngJob job;
    job.stream = &in;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    // A failed create skips the decode, and the cleanup below runs on every path.
    bool ok = job.png && job.info && DecodeJob(&job);
    std::free(job.rows);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok)
    {
        std::free(job.pixels);
        return false;
    }
    *pixels = job.pixels;
    *width = job.width;
    *height = job.height;
    if (background)
        *background = job.background;
    if (hasAlpha)
        *hasAlpha = job.hasAlpha;
    return true;
}

bool TPngCodec::Encode(TImageStream& out, const uint32_t* pixels, int width, int height, int stride)
{
    size_t bytes = 0;
    if (!pixels || !TImageCodec::CheckSize(width, height, &bytes, "SavePngImage"))
        return false;
    // Each row needs width * 4 bytes: at width 100, a stride of 396 is refused.
    if (stride < width * 4)
    {
        TImageCodec::Log("SavePngImage: row stride %d is shorter than a row", stride);
        return false;
    }

    TPngJob job;
    job.stream = &out;
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    bool ok = job.png && job.info && EncodeJob(&job, pixels, width, height, stride);
    std::free(job.rows);
    png_destroy_write_struct(&job.png, &job.info);
    return ok;
}

} // namespace TS50
