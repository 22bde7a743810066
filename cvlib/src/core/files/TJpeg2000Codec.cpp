/*
 * Decodes JPEG-2000 through OpenJPEG, feeding it from a TImageStream through read, skip and seek
 * callbacks and turning its per-component samples into 32-bit pixels. Decode detects the container
 * from the leading bytes and rewinds, reads the header, checks the size against the shared
 * ceiling, decodes, and only then allocates pixels. Grey images go through FillGrey, others
 * through FillColour, both scaling samples with Sample8; the library objects are destroyed whether
 * or not decoding succeeded.
 */
#include "core/files/TJpeg2000Codec.h"

#include "core/files/TImageCodec.h"
#include "core/files/TImageStream.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace TS50
{

namespace
{

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<TImageStream*>(user);
    // Requests are cut to 1 GiB so the count fits the stream's int; a read that yields nothing
    // returns (OPJ_SIZE_T)-1, which OpenJPEG takes as the end of the stream.
    int got = stream->Read(buffer, static_cast<int>(std::min<OPJ_SIZE_T>(count, 1 << 30)));
    return got > 0 ? static_cast<OPJ_SIZE_T>(got) : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user)
{
    auto* stream = static_cast<TImageStream*>(user);
    int before = stream->Tell();
    long long target = static_cast<long long>(before) + count;
    // A skip landing before the start or past the end is refused with -1 instead of being clamped
    // silently by Seek.
    if (target < 0 || target > stream->GetSize())
        return -1;
    stream->Seek(static_cast<int>(target), 1);
    return stream->Tell() - before;
}

OPJ_BOOL StreamSeek(OPJ_OFF_T position, void* user)
{
    auto* stream = static_cast<TImageStream*>(user);
    if (position < 0 || position > stream->GetSize())
        return OPJ_FALSE;
    stream->Seek(static_cast<int>(position), 1);
    // Succeeds only when the stream really reached the asked position.
    return stream->Tell() == position ? OPJ_TRUE : OPJ_FALSE;
}

void LibraryError(const char* message, void*)
{
    std::string text(message ? message : "");
    // Trailing line breaks are stripped so each library message makes one log line.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    TImageCodec::Log("JPEG-2000 error: %s", text.c_str());
}

void LibraryQuiet(const char*, void*) {}

// The container format from the first bytes: a JP2 file begins with its signature box, a bare
// code stream with the start-of-codestream and size markers.
bool DetectFormat(TImageStream& in, OPJ_CODEC_FORMAT* format)
{
    static const unsigned char kJp2[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const unsigned char kJ2k[4] = {0xFF, 0x4F, 0xFF, 0x51};
    unsigned char head[12] = {};
    int got = in.Read(head, sizeof head);
    // Rewinds to the start (origin 1) so the decoder reads the file from byte 0.
    in.Seek(0, 1);
    if (got == 12 && std::memcmp(head, kJp2, 12) == 0)
        *format = OPJ_CODEC_JP2;
    else if (got >= 4 && std::memcmp(head, kJ2k, 4) == 0)
        *format = OPJ_CODEC_J2K;
    else
        return false;
    return true;
}

// A component can be read when it covers the whole image at full resolution.
bool Readable(const opj_image_comp_t& comp, int width, int height)
{
    // Subsampled or partial components and precisions outside 1..31 are skipped, which also keeps
    // the shifts in Sample8 in range.
    return comp.data && comp.dx == 1 && comp.dy == 1 && comp.w == OPJ_UINT32(width) &&
           comp.h == OPJ_UINT32(height) && comp.prec >= 1 && comp.prec <= 31;
}

// Sample i of a component as 8 bits: smaller precisions shift left, larger ones shift right,
// signed samples are moved to the unsigned range first.
inline uint32_t Sample8(const opj_image_comp_t& comp, size_t i)
{
    // Worked values: unsigned 12-bit 4095 shifts right by 4 to 255, unsigned 4-bit 15 shifts left
    // by 4 to 240, signed 8-bit -128 becomes 0 and 127 becomes 255.
    long long v = comp.data[i];
    if (comp.sgnd)
        v += 1LL << (comp.prec - 1);
    if (comp.prec <= 8)
        v <<= (8 - comp.prec);
    else
        v >>= (comp.prec - 8);
    return static_cast<uint32_t>(std::clamp<long long>(v, 0, 255));
}

void FillGrey(const opj_image_t* image, uint32_t* pixels, int width, int height, bool* hasAlpha)
{
    const size_t count = size_t(width) * size_t(height);
    *hasAlpha = false;
    // An unusable first component gives an all-zero image rather than a failure.
    if (!Readable(image->comps[0], width, height))
    {
        std::memset(pixels, 0, count * 4);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        pixels[i] = 0xFF000000u | Sample8(image->comps[0], i) * 0x010101u;
    if (image->numcomps > 1 && Readable(image->comps[1], width, height))
    {
        *hasAlpha = true;
        for (size_t i = 0; i < count; ++i)
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | (Sample8(image->comps[1], i) << 24);
    }
}

void FillColour(const opj_image_t* image, uint32_t* pixels, int width, int height, bool* hasAlpha)
{
    // Component types: the colour components in their order are red, green and blue; the
    // component marked as opacity (or, without such marks, a fourth one) is alpha.
    const opj_image_comp_t* channel[4] = {};
    int colours = 0;
    bool marked = false;
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c)
    {
        const opj_image_comp_t& comp = image->comps[c];
        if (comp.alpha)
        {
            marked = true;
            // Only the first marked opacity component is used; colour components beyond the third
            // are ignored.
            if (!channel[3])
                channel[3] = &comp;
        }
        else if (colours < 3)
        {
            channel[colours++] = &comp;
        }
    }
    if (!marked && image->numcomps >= 4)
        channel[3] = &image->comps[3];

    const size_t count = size_t(width) * size_t(height);
    // Zeroed first so a missing or unreadable channel leaves its byte at 0.
    std::memset(pixels, 0, count * 4);
    // Byte 0 blue (type 2), byte 1 green (type 1), byte 2 red (type 0), byte 3 alpha (type 3).
    static const int kByteOfType[4] = {2, 1, 0, 3};
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    for (int type = 0; type < 4; ++type)
    {
        const opj_image_comp_t* comp = channel[type];
        if (!comp || !Readable(*comp, width, height))
            continue;
        const int at = kByteOfType[type];
        for (size_t i = 0; i < count; ++i)
            bytes[i * 4 + at] = static_cast<uint8_t>(Sample8(*comp, i));
    }
    *hasAlpha = channel[3] != nullptr;
    // Without an alpha channel every pixel is made opaque.
    if (!channel[3])
    {
        for (size_t i = 0; i < count; ++i)
            bytes[i * 4 + 3] = 0xFF;
    }
}

} // namespace

bool TJpeg2000Codec::Decode(TImageStream& in, uint32_t** pixels, int* width, int* height,
                            bool* hasAlpha)
{
    *pixels = nullptr;
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (!DetectFormat(in, &format))
    {
        TImageCodec::Log("LoadJpeg2000Image: not a JPEG-2000 file");
        return false;
    }

    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_image_t* image = nullptr;
    bool ok = stream && codec;
    if (ok)
    {
        opj_stream_set_user_data(stream, &in, nullptr);
        opj_stream_set_user_data_length(stream, static_cast<OPJ_UINT64>(in.GetSize()));
        opj_stream_set_read_function(stream, StreamRead);
        opj_stream_set_skip_function(stream, StreamSkip);
        opj_stream_set_seek_function(stream, StreamSeek);
        opj_set_error_handler(codec, LibraryError, nullptr);
        opj_set_warning_handler(codec, LibraryQuiet, nullptr);
        opj_set_info_handler(codec, LibraryQuiet, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
             image;
    }

    size_t bytes = 0;
    long long w = 0, h = 0;
    if (ok)
    {
        // Taken in long long so an end before the origin gives a negative size that CheckSize
        // refuses, not a wrapped unsigned value.
        w = static_cast<long long>(image->x1) - image->x0;
        h = static_cast<long long>(image->y1) - image->y0;
        ok = image->numcomps > 0 && TImageCodec::CheckSize(w, h, &bytes, "LoadJpeg2000Image");
    }
    ok = ok && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);

    uint32_t* out = nullptr;
    if (ok)
    {
        // CheckSize gave width x height x 4 bytes, so bytes / 4 is one uint32_t per pixel; nothrow
        // turns a failed allocation into a plain false.
        out = new (std::nothrow) uint32_t[bytes / 4];
        ok = out != nullptr;
    }
    if (ok)
    {
        bool alpha = false;
        // Grey is chosen for a grey colour space, or for an unknown or unspecified one with fewer
        // than three components, so an unspecified two-component image becomes grey with alpha.
        if (image->color_space == OPJ_CLRSPC_GRAY ||
            (image->color_space <= OPJ_CLRSPC_UNSPECIFIED && image->numcomps < 3))
            FillGrey(image, out, int(w), int(h), &alpha);
        else
            FillColour(image, out, int(w), int(h), &alpha);
        *pixels = out;
        *width = int(w);
        *height = int(h);
        if (hasAlpha)
            *hasAlpha = alpha;
    }
    // Each library object is destroyed only if it was created.
    if (image)
        opj_image_destroy(image);
    if (codec)
        opj_destroy_codec(codec);
    if (stream)
        opj_stream_destroy(stream);
    return ok;
}

} // namespace TS50
