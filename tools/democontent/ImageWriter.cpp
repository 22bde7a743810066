/*
 * Encodes a Canvas into PNG or JPEG bytes held in memory. For PNG, libpng sends its output through
 * a write callback that appends to the caller's vector, and the row pointers point straight into
 * the canvas's RGBA buffer. For JPEG, libjpeg writes to its own memory buffer, each canvas row is
 * first copied into an RGB scratch row without its alpha, and the finished buffer is copied out
 * and freed. libpng errors come back through setjmp; the JPEG path reports failure only when no
 * bytes were written.
 */
#include "tools/democontent/ImageWriter.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

namespace democontent
{

namespace
{

// libpng calls this for every piece of output, in order; the I/O pointer is the vector passed to
// png_set_write_fn, so the PNG stream builds up at the end of *out.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush, because the output is only a vector in memory.
void FlushNothing(png_structp) {}

} // namespace

bool EncodePng(const Canvas& canvas, std::vector<uint8_t>* out, std::string* error)
{
    // Cleared first so the new stream starts at the beginning of the vector.
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // info is made only when png exists, so this one null test covers both failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        *error = "libpng cannot start";
        return false;
    }
    std::vector<png_bytep> rows(size_t(canvas.Height()));
    // libpng reports an error by jumping back here, where setjmp then returns nonzero; the write
    // struct and its info are freed before returning.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        *error = "libpng failed";
        return false;
    }
    png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
    // Eight bits per channel in RGBA order with no interlace, which is the canvas's own byte
    // layout, so rows need no conversion.
    png_set_IHDR(png, info, png_uint_32(canvas.Width()), png_uint_32(canvas.Height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    // png_set_rows wants non-const row pointers.
    auto* pixels = const_cast<uint8_t*>(canvas.Pixels().data());
    for (int y = 0; y < canvas.Height(); ++y)
        rows[size_t(y)] = pixels + size_t(y) * size_t(canvas.Width()) * 4;
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeJpeg(const Canvas& canvas, int quality, std::vector<uint8_t>* out, std::string* error)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buffer itself and sets buffer and size once compression
    // finishes; that is why it is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(canvas.Width());
    cinfo.image_height = JDIMENSION(canvas.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must come after the colour space is set, and
    // the quality is set after the defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(canvas.Width()) * 3);
    const uint8_t* pixels = canvas.Pixels().data();
    while (cinfo.next_scanline < cinfo.image_height)
    {
        // next_scanline goes up by one with each jpeg_write_scanlines call, so it is also the
        // canvas row to copy.
        const uint8_t* from = pixels + size_t(cinfo.next_scanline) * size_t(canvas.Width()) * 4;
        for (int x = 0; x < canvas.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = from[size_t(x) * 4 + size_t(c)];
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // An empty result counts as a failure, and the buffer is freed on both paths.
    if (!buffer || size == 0)
    {
        std::free(buffer);
        *error = "libjpeg wrote nothing";
        return false;
    }
    out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

} // namespace democontent
