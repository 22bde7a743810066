#pragma once

// JPEG encoding and decoding with nothing but the bare library, for the fixture generator, the
// codec tests (the reference the engine is compared with) and the decode benchmark.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace imagefixtures
{

// rows of width x components bytes in the given colour space, top to bottom. `stored` picks
// another colour space for the file (YCCK for CMYK input); `adobeMarker` false leaves out the
// marker the library writes for four-channel files.
inline std::vector<uint8_t> BareJpegEncode(const uint8_t* pixels, int width, int height,
                                           int components, J_COLOR_SPACE space, int quality,
                                           bool progressive = false,
                                           J_COLOR_SPACE stored = JCS_UNKNOWN,
                                           bool adobeMarker = true)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&cinfo, stored);
    if (!adobeMarker)
        cinfo.write_Adobe_marker = FALSE;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(cinfo.next_scanline) * size_t(width) *
                                                         size_t(components));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

// Decodes into 32-bit pixels with the bytes blue, green, red, alpha (alpha 255).
inline uint32_t* BareJpegDecodeBgra(const std::vector<uint8_t>& bytes, int* width, int* height)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    *width = int(cinfo.output_width);
    *height = int(cinfo.output_height);
    auto* pixels = new uint32_t[size_t(*width) * size_t(*height)];
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + size_t(cinfo.output_scanline) * *width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

} // namespace imagefixtures
