/*
 * Encodes Theora frames into an Ogg stream held in memory, with calls made in the order Begin,
 * AddFrameRgb or AddFrameYuv any number of times, then Finish. Begin checks the format, builds the
 * encoder and a three-plane buffer sized to the frame rounded up to 16, and writes the header
 * pages. AddFrameRgb converts its pixels to full-resolution planes and passes them to AddFrameYuv.
 * AddFrameYuv first encodes the frame it held back, then copies the new picture into the buffer
 * and holds it. Finish encodes the held frame as the last one and hands over the bytes; any
 * failure goes through Fail, which drops the encoder so later calls report the stored error.
 */
#include "TheoraWriter.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdio>

namespace cvtools
{

namespace
{

uint8_t ClampToByte(int value)
{
    // Clamping before the narrowing cast makes results outside 0..255 saturate instead of
    // wrapping.
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int RoundUpTo16(int value)
{
    // Adds 15 and clears the low four bits, so 100 becomes 112 and 112 stays 112.
    return (value + 15) & ~15;
}

} // namespace

YuvColour RgbToYuv(uint8_t r, uint8_t g, uint8_t b)
{
    YuvColour out;
    // The coefficients are scaled by 256, and the added 128 rounds before the shift; white
    // (255,255,255) gives (220*255+128)>>8 = 219, plus 16 is 235, and black gives 16.
    out.y = ClampToByte(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    out.u = ClampToByte(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
    out.v = ClampToByte(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
    return out;
}

YuvColour RgbToYuv(uint32_t argb)
{
    // Red is bits 16..23, green 8..15 and blue 0..7; the cast to uint8_t drops the alpha byte.
    return RgbToYuv(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                    static_cast<uint8_t>(argb));
}

// Holds all state of one clip; the destructor frees only what was set up, which is why streamOpen
// and the null check on context exist.
struct TheoraWriter::TEncoder
{
    TheoraClipFormat format;
    th_info info{};
    th_enc_ctx* context = nullptr;
    ogg_stream_state stream{};
    bool streamOpen = false;
    // The newest frame is held back until the next one arrives or the clip ends, because only
    // the last frame may carry the end-of-stream mark.
    std::vector<uint8_t> planes[3];
    // The plane pointers of buffer point into the planes vectors, so those vectors must not be
    // resized after Begin.
    th_ycbcr_buffer buffer{};
    bool pending = false;
    int frames = 0;
    std::vector<unsigned char> bytes;

    ~TEncoder()
    {
        if (context)
            th_encode_free(context);
        if (streamOpen)
            ogg_stream_clear(&stream);
        th_info_clear(&info);
    }
};

TheoraWriter::TheoraWriter() = default;
TheoraWriter::~TheoraWriter() = default;

// Because the encoder is dropped, every later AddFrame call fails with this message and Finish
// returns empty until Begin is called again.
bool TheoraWriter::Fail(const std::string& error)
{
    mError = error;
    mEncoder.reset();
    return false;
}

bool TheoraWriter::Begin(const TheoraClipFormat& format)
{
    mError.clear();
    // Calling Begin again discards any unfinished clip and its bytes.
    mEncoder = std::make_unique<TEncoder>();
    TEncoder& e = *mEncoder;
    e.format = format;
    if (format.pictureWidth < 1 || format.pictureWidth > 4096 || format.pictureHeight < 1 ||
        format.pictureHeight > 4096)
        return Fail("picture size out of range");
    // An even offset keeps the picture's corner on a whole chroma sample when chroma is halved.
    if (format.pictureX < 0 || format.pictureY < 0 || format.pictureX > 254 ||
        format.pictureY > 254 || (format.pictureX & 1) || (format.pictureY & 1))
        return Fail("picture offset must be even and below 255");
    if (format.fpsNumerator < 1 || format.fpsDenominator < 1)
        return Fail("frame rate out of range");

    th_info_init(&e.info);
    // For example, a 100x50 picture at offset (2,0) gives 102 rounded up to 112 for the width and
    // 50 rounded up to 64 for the height.
    e.info.frame_width = RoundUpTo16(format.pictureX + format.pictureWidth);
    e.info.frame_height = RoundUpTo16(format.pictureY + format.pictureHeight);
    e.info.pic_width = format.pictureWidth;
    e.info.pic_height = format.pictureHeight;
    e.info.pic_x = format.pictureX;
    e.info.pic_y = format.pictureY;
    e.info.fps_numerator = format.fpsNumerator;
    e.info.fps_denominator = format.fpsDenominator;
    e.info.aspect_numerator = 1;
    e.info.aspect_denominator = 1;
    e.info.colorspace = TH_CS_UNSPECIFIED;
    // The TheoraChroma values are the stream's pixel-format numbers, so they cast directly.
    e.info.pixel_fmt = static_cast<th_pixel_fmt>(format.chroma);
    e.info.target_bitrate = 0;
    e.info.quality = std::clamp(format.quality, 0, 63);
    e.info.keyframe_granule_shift = 6;
    e.context = th_encode_alloc(&e.info);
    if (!e.context)
        return Fail("the encoder refused the clip format");

    // 4:2:0 halves both directions, 4:2:2 halves the width only, and 4:4:4 halves neither.
    const int chromaShiftX = format.chroma == TheoraChroma::k444 ? 0 : 1;
    const int chromaShiftY = format.chroma == TheoraChroma::k420 ? 1 : 0;
    for (int p = 0; p < 3; ++p)
    {
        th_img_plane& plane = e.buffer[p];
        plane.width = static_cast<int>(e.info.frame_width) >> (p ? chromaShiftX : 0);
        plane.height = static_cast<int>(e.info.frame_height) >> (p ? chromaShiftY : 0);
        plane.stride = plane.width;
        // Black padding: the encoder does not look at it, but a decoder shows it.
        e.planes[p].assign(size_t(plane.width) * plane.height, p ? 128 : 16);
        plane.data = e.planes[p].data();
    }

    ogg_stream_init(&e.stream, static_cast<int>(format.serialNumber));
    e.streamOpen = true;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    int result;
    bool first = true;
    // The loop goes on while each call returns a header packet, stops at 0 when the headers are
    // done, and a negative result means an error.
    while ((result = th_encode_flushheader(e.context, &comment, &packet)) > 0)
    {
        ogg_stream_packetin(&e.stream, &packet);
        // The identification header must sit alone on the first page.
        if (first)
            TakePages(true);
        first = false;
    }
    th_comment_clear(&comment);
    if (result < 0)
        return Fail("the encoder gave no headers");
    // Puts the remaining header packets on their own page before any frame data.
    TakePages(true);
    return true;
}

void TheoraWriter::TakePages(bool flush)
{
    TEncoder& e = *mEncoder;
    ogg_page page;
    // Flush forces out a partly filled page; pageout returns only full pages.
    while (flush ? ogg_stream_flush(&e.stream, &page) : ogg_stream_pageout(&e.stream, &page))
    {
        e.bytes.insert(e.bytes.end(), page.header, page.header + page.header_len);
        e.bytes.insert(e.bytes.end(), page.body, page.body + page.body_len);
    }
}

bool TheoraWriter::Submit(bool last)
{
    TEncoder& e = *mEncoder;
    if (th_encode_ycbcr_in(e.context, e.buffer) != 0)
        return Fail("the encoder refused a frame");
    ogg_packet packet;
    int result;
    // Passing 1 marks this as the final frame, so its packet carries the end-of-stream flag.
    while ((result = th_encode_packetout(e.context, last ? 1 : 0, &packet)) > 0)
        ogg_stream_packetin(&e.stream, &packet);
    if (result < 0)
        return Fail("the encoder failed on a frame");
    // Each frame gets a page of its own: a player that reads page by page then never waits
    // for more than one frame, and a cut file keeps every frame before the cut.
    TakePages(true);
    // The buffer keeps its contents, and the next frame overwrites only the picture area, so the
    // padding stays black.
    e.pending = false;
    ++e.frames;
    return true;
}

bool TheoraWriter::AddFrameYuv(const uint8_t* y, const uint8_t* u, const uint8_t* v, int stride)
{
    if (!mEncoder)
        return Fail(mError.empty() ? "no clip begun" : mError);
    TEncoder& e = *mEncoder;
    // The held frame is encoded only now that another frame follows, so it is not marked last.
    if (e.pending && !Submit(false))
        return false;

    const TheoraClipFormat& f = e.format;
    const uint8_t* sources[3] = {y, u, v};
    for (int p = 0; p < 3; ++p)
    {
        th_img_plane& plane = e.buffer[p];
        // The step is the subsampling factor, frame size divided by plane size, which is 1 or 2.
        const int stepX = p ? static_cast<int>(e.info.frame_width) / plane.width : 1;
        const int stepY = p ? static_cast<int>(e.info.frame_height) / plane.height : 1;
        // Rounds up so an odd picture size still covers its last column: a width of 101 with a
        // step of 2 gives 51 samples.
        const int width = (f.pictureWidth + stepX - 1) / stepX;
        const int height = (f.pictureHeight + stepY - 1) / stepY;
        for (int row = 0; row < height; ++row)
        {
            uint8_t* out =
                plane.data + size_t(f.pictureY / stepY + row) * plane.stride + f.pictureX / stepX;
            for (int col = 0; col < width; ++col)
            {
                // The mean of the picture samples this chroma sample covers.
                int sum = 0;
                int count = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                    {
                        const int sy = row * stepY + dy;
                        const int sx = col * stepX + dx;
                        // Source samples past the picture edge are skipped, so count can be 1 or 2
                        // instead of 4.
                        if (sy < f.pictureHeight && sx < f.pictureWidth)
                        {
                            sum += sources[p][size_t(sy) * stride + sx];
                            ++count;
                        }
                    }
                // Adding half the count before dividing rounds the mean to the nearest value.
                out[col] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    e.pending = true;
    return true;
}

bool TheoraWriter::AddFrameRgb(const uint32_t* pixels, int pitchPixels)
{
    if (!mEncoder)
        return Fail(mError.empty() ? "no clip begun" : mError);
    // The planes use the picture width as their stride, and AddFrameYuv then averages the chroma
    // down.
    const int width = mEncoder->format.pictureWidth;
    const int height = mEncoder->format.pictureHeight;
    std::vector<uint8_t> planes[3];
    for (auto& plane : planes)
        plane.resize(size_t(width) * height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
        {
            const YuvColour colour = RgbToYuv(pixels[size_t(row) * pitchPixels + col]);
            const size_t at = size_t(row) * width + col;
            planes[0][at] = colour.y;
            planes[1][at] = colour.u;
            planes[2][at] = colour.v;
        }
    return AddFrameYuv(planes[0].data(), planes[1].data(), planes[2].data(), width);
}

std::vector<unsigned char> TheoraWriter::Finish()
{
    if (!mEncoder)
        return {};
    // The held frame is encoded as the last one, which carries the end-of-stream mark.
    if (mEncoder->pending && !Submit(true))
        return {};
    std::vector<unsigned char> bytes;
    // With no frame added the stream holds only headers, so no bytes are returned and the error is
    // set instead.
    if (mEncoder->frames > 0)
    {
        TakePages(true);
        bytes.swap(mEncoder->bytes);
    }
    else
        mError = "no frame added";
    mEncoder.reset();
    return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty vector counts as written without calling fwrite.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace cvtools
