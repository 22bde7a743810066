#include "core/files/TJpegCodec.h"

#include "core/files/TImageCodec.h"
#include "core/files/TImageStream.h"

#include <csetjmp>
#include <cstdio>
// The library header needs the stdio types declared first.
#include <jpeglib.h>

#include <jerror.h>

#include <algorithm>
#include <new>

namespace TS50
{

namespace
{

constexpr int kBlockSize = 4096;

// Error manager: library messages go to the log, and a fatal error jumps back to the codec
// instead of ending the process.
struct TJpegErrors
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    TImageCodec::Log("%s", text);
}

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<TJpegErrors*>(cinfo->err)->jump, 1);
}

void InstallErrors(TJpegErrors* errors)
{
    jpeg_std_error(&errors->mgr);
    errors->mgr.output_message = JpegOutputMessage;
    errors->mgr.error_exit = JpegErrorExit;
}

// Data source: reads the stream in blocks. An empty stream is an error; a stream that ends
// early gets an end-of-image marker and a warning, so a cut-off file still shows what it has.
struct TJpegSource
{
    jpeg_source_mgr mgr;
    TImageStream* stream;
    bool started;
    JOCTET buffer[kBlockSize];
};

void SourceInit(j_decompress_ptr cinfo)
{
    reinterpret_cast<TJpegSource*>(cinfo->src)->started = false;
}

boolean SourceFill(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    int got = src->stream->Read(src->buffer, kBlockSize);
    if (got <= 0)
    {
        if (!src->started)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
    }
    src->mgr.next_input_byte = src->buffer;
    src->mgr.bytes_in_buffer = static_cast<size_t>(got);
    src->started = true;
    return TRUE;
}

void SourceSkip(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<TJpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(src->mgr.bytes_in_buffer))
    {
        count -= static_cast<long>(src->mgr.bytes_in_buffer);
        SourceFill(cinfo);
    }
    src->mgr.next_input_byte += count;
    src->mgr.bytes_in_buffer -= static_cast<size_t>(count);
}

void SourceTerm(j_decompress_ptr) {}

// Data destination: writes the stream in blocks; a short write is a fatal error.
struct TJpegDestination
{
    jpeg_destination_mgr mgr;
    TImageStream* stream;
    JOCTET buffer[kBlockSize];
};

void DestinationInit(j_compress_ptr cinfo)
{
    auto* dst = reinterpret_cast<TJpegDestination*>(cinfo->dest);
    dst->mgr.next_output_byte = dst->buffer;
    dst->mgr.free_in_buffer = kBlockSize;
}

boolean DestinationEmpty(j_compress_ptr cinfo)
{
    auto* dst = reinterpret_cast<TJpegDestination*>(cinfo->dest);
    if (dst->stream->Write(dst->buffer, kBlockSize) != kBlockSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dst->mgr.next_output_byte = dst->buffer;
    dst->mgr.free_in_buffer = kBlockSize;
    return TRUE;
}

void DestinationTerm(j_compress_ptr cinfo)
{
    auto* dst = reinterpret_cast<TJpegDestination*>(cinfo->dest);
    int left = kBlockSize - static_cast<int>(dst->mgr.free_in_buffer);
    if (left > 0 && dst->stream->Write(dst->buffer, left) != left)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Turns a row of CMYK samples into blue, green, red, alpha in place. Adobe's programs store
// the samples inverted (255 means no ink) and mark their files; other files store ink amounts.
void CmykRowToBgra(uint8_t* row, size_t width, bool inverted)
{
    for (size_t x = 0; x < width; ++x, row += 4)
    {
        unsigned c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted)
        {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        row[0] = uint8_t((y * k + 127) / 255);
        row[1] = uint8_t((m * k + 127) / 255);
        row[2] = uint8_t((c * k + 127) / 255);
        row[3] = 255;
    }
}

// State of one decode, kept outside the frame that calls setjmp.
struct TJpegDecodeJob
{
    jpeg_decompress_struct cinfo;
    TJpegErrors errors;
    TJpegSource source;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

bool RunDecode(TJpegDecodeJob* job)
{
    if (setjmp(job->errors.jump))
        return false;

    j_decompress_ptr cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = TJpegCodec::kMaxDecoderMemory;
    cinfo->src = &job->source.mgr;
    jpeg_read_header(cinfo, TRUE);
    // The library has no BGRA output for four-channel files: CMYK (and YCCK, which it turns
    // into CMYK) comes out as CMYK and is converted row by row. Grey and colour files decode
    // straight to BGRA.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;

    size_t bytes = 0;
    if (!TImageCodec::CheckSize(cinfo->image_width, cinfo->image_height, &bytes, "LoadJpegImage"))
        return false;

    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    const size_t width = cinfo->output_width;
    const size_t height = cinfo->output_height;
    job->pixels = new (std::nothrow) uint32_t[bytes / 4];
    if (!job->pixels)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);

    JSAMPROW rows[4];
    while (cinfo->output_scanline < height)
    {
        size_t first = cinfo->output_scanline;
        int count = static_cast<int>(std::min<size_t>(4, height - first));
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(job->pixels + (first + i) * width);
        const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
        for (JDIMENSION i = 0; cmyk && i < got; ++i)
            CmykRowToBgra(rows[i], width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    job->width = static_cast<int>(width);
    job->height = static_cast<int>(height);
    return true;
}

struct TJpegEncodeJob
{
    jpeg_compress_struct cinfo;
    TJpegErrors errors;
    TJpegDestination destination;
};

bool RunEncode(TJpegEncodeJob* job, float quality, int width, int height, int stride,
               const uint32_t* pixels)
{
    if (setjmp(job->errors.jump))
        return false;

    j_compress_ptr cinfo = &job->cinfo;
    jpeg_create_compress(cinfo);
    cinfo->dest = &job->destination.mgr;
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, static_cast<int>(quality * 100), TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    while (cinfo->next_scanline < cinfo->image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(base + size_t(cinfo->next_scanline) * size_t(stride));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

} // namespace

bool TJpegCodec::Decode(TImageStream& in, uint32_t** pixels, int* width, int* height)
{
    *pixels = nullptr;
    auto* job = new (std::nothrow) TJpegDecodeJob();
    if (!job)
        return false;
    job->cinfo.err = &job->errors.mgr;
    InstallErrors(&job->errors);
    job->source.mgr.init_source = SourceInit;
    job->source.mgr.fill_input_buffer = SourceFill;
    job->source.mgr.skip_input_data = SourceSkip;
    job->source.mgr.resync_to_restart = jpeg_resync_to_restart;
    job->source.mgr.term_source = SourceTerm;
    job->source.mgr.bytes_in_buffer = 0;
    job->source.mgr.next_input_byte = nullptr;
    job->source.stream = &in;

    bool ok = RunDecode(job);
    jpeg_destroy_decompress(&job->cinfo);
    if (ok)
    {
        *pixels = job->pixels;
        *width = job->width;
        *height = job->height;
    }
    else
    {
        delete[] job->pixels;
    }
    delete job;
    return ok;
}

bool TJpegCodec::Encode(TImageStream& out, float quality, int width, int height, int stride,
                        const uint32_t* pixels)
{
    size_t bytes = 0;
    if (!pixels || !TImageCodec::CheckSize(width, height, &bytes, "SaveJpegImage"))
        return false;
    if (stride < width * 4)
    {
        TImageCodec::Log("SaveJpegImage: row stride %d is shorter than a row", stride);
        return false;
    }
    // Out-of-range (and not-a-number) qualities are pinned to the range the library takes.
    quality = quality >= 0.0f ? std::min(quality, 1.0f) : 0.0f;

    auto* job = new (std::nothrow) TJpegEncodeJob();
    if (!job)
        return false;
    job->cinfo.err = &job->errors.mgr;
    InstallErrors(&job->errors);
    job->destination.mgr.init_destination = DestinationInit;
    job->destination.mgr.empty_output_buffer = DestinationEmpty;
    job->destination.mgr.term_destination = DestinationTerm;
    job->destination.stream = &out;

    bool ok = RunEncode(job, quality, width, height, stride, pixels);
    jpeg_destroy_compress(&job->cinfo);
    delete job;
    return ok;
}

} // namespace TS50
