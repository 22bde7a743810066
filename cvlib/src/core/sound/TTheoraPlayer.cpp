#include "core/sound/TTheoraPlayer.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"

#include <theora/theora.h>

namespace TS50
{

struct TTheoraPlayer::TState
{
    ogg_sync_state sync{};
    ogg_page page{};
    ogg_packet packet{};
    ogg_stream_state stream{};
    theora_info info{};
    theora_comment comment{};
    theora_state decoder{};
    TFile file;
    bool streamReady = false;
    bool decoderReady = false;
    bool decodedAny = false;
    bool reportedBadPacket = false;

    TState()
    {
        ogg_sync_init(&sync);
        theora_info_init(&info);
        theora_comment_init(&comment);
    }

    ~TState()
    {
        if (decoderReady)
            theora_clear(&decoder);
        if (streamReady)
            ogg_stream_clear(&stream);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
        ogg_sync_clear(&sync);
    }
};

TTheoraPlayer::TTheoraPlayer() = default;

TTheoraPlayer::~TTheoraPlayer()
{
    Close();
}

void TTheoraPlayer::Close()
{
    mState.reset();
    mFormat = TMovieFormat();
    mPicture = TYuvPicture();
}

int TTheoraPlayer::ReadChunk()
{
    char* buffer = ogg_sync_buffer(&mState->sync, kReadChunkBytes);
    if (!buffer)
        return 0;
    const int got = mState->file.Read(buffer, kReadChunkBytes);
    if (got <= 0)
        return 0;
    ogg_sync_wrote(&mState->sync, got);
    return got;
}

void TTheoraPlayer::FeedPages()
{
    int result;
    // A negative result only says bytes were skipped to find the next page.
    while ((result = ogg_sync_pageout(&mState->sync, &mState->page)) != 0)
        if (result > 0)
            ogg_stream_pagein(&mState->stream, &mState->page);
}

// Walks the pages that begin logical streams and keeps the first one whose opening packet is a
// Theora identification header. The first page that begins no stream ends the walk and goes to
// the Theora stream.
bool TTheoraPlayer::FindTheoraStream()
{
    TState& s = *mState;
    for (;;)
    {
        if (ReadChunk() == 0)
            return s.streamReady;
        int result;
        while ((result = ogg_sync_pageout(&s.sync, &s.page)) != 0)
        {
            if (result < 0)
                continue;
            if (!ogg_page_bos(&s.page))
            {
                if (s.streamReady)
                    ogg_stream_pagein(&s.stream, &s.page);
                return s.streamReady;
            }
            if (s.streamReady)
                continue;
            ogg_stream_init(&s.stream, ogg_page_serialno(&s.page));
            ogg_stream_pagein(&s.stream, &s.page);
            if (ogg_stream_packetout(&s.stream, &s.packet) == 1 &&
                theora_decode_header(&s.info, &s.comment, &s.packet) >= 0)
                s.streamReady = true;
            else
                ogg_stream_clear(&s.stream);
        }
    }
}

// The comment and setup headers follow the identification header in the Theora stream.
bool TTheoraPlayer::ReadRemainingHeaders()
{
    TState& s = *mState;
    for (int headers = 1; headers < 3;)
    {
        const int result = ogg_stream_packetout(&s.stream, &s.packet);
        if (result < 0)
            return false;
        if (result > 0)
        {
            if (theora_decode_header(&s.info, &s.comment, &s.packet) < 0)
                return false;
            ++headers;
            continue;
        }
        const int page = ogg_sync_pageout(&s.sync, &s.page);
        if (page > 0)
            ogg_stream_pagein(&s.stream, &s.page);
        else if (page == 0 && ReadChunk() == 0)
            return false;
    }
    return true;
}

// The decoder allocates its frames from the header's sizes, and the window a texture of the
// picture size: both are checked here first.
bool TTheoraPlayer::CheckFormat()
{
    const theora_info& info = mState->info;
    TMovieFormat format;
    if (info.width == 0 || info.height == 0 || info.width > kMaxFrameSide ||
        info.height > kMaxFrameSide || info.frame_width == 0 || info.frame_height == 0 ||
        info.offset_x > info.width || info.offset_y > info.height ||
        info.frame_width > info.width - info.offset_x ||
        info.frame_height > info.height - info.offset_y || info.fps_numerator == 0 ||
        info.fps_denominator == 0)
        return false;
    if (info.pixelformat != OC_PF_420 && info.pixelformat != OC_PF_422 &&
        info.pixelformat != OC_PF_444)
        return false;
    format.frameWidth = static_cast<int>(info.width);
    format.frameHeight = static_cast<int>(info.height);
    format.picture = {static_cast<int>(info.offset_x), static_cast<int>(info.offset_y),
                      static_cast<int>(info.frame_width), static_cast<int>(info.frame_height)};
    format.fpsNumerator = static_cast<int>(info.fps_numerator);
    format.fpsDenominator = static_cast<int>(info.fps_denominator);
    format.chromaFormat = static_cast<int>(info.pixelformat);
    mFormat = format;
    return true;
}

float TTheoraPlayer::Open(TString path)
{
    Close();
    mState = std::make_unique<TState>();
    TState& s = *mState;
    if (!s.file.Open(path, kFileRead))
    {
        Close();
        return 0.0f;
    }
    if (!FindTheoraStream() || !ReadRemainingHeaders() || !CheckFormat())
    {
        DebugLog(TString::Format("Movie %s has no playable Theora stream", path.CStr()));
        Close();
        return 0.0f;
    }
    if (theora_decode_init(&s.decoder, &s.info) != 0)
    {
        DebugLog(TString::Format("Movie %s: the Theora decoder could not start", path.CStr()));
        Close();
        return 0.0f;
    }
    s.decoderReady = true;
    const float fps = float(mFormat.fpsNumerator) / float(mFormat.fpsDenominator);
    // Two log lines, so that each carries its own time stamp.
    DebugLog(TString::Format("Ogg logical stream %lx is Theora %dx%d %.02f fps video",
                             static_cast<unsigned long>(s.stream.serialno), mFormat.frameWidth,
                             mFormat.frameHeight, double(fps)));
    DebugLog(TString::Format("Encoded frame content is %dx%d with %dx%d offset",
                             mFormat.picture.width, mFormat.picture.height, mFormat.picture.x,
                             mFormat.picture.y));
    FeedPages();
    return fps;
}

const TYuvPicture& TTheoraPlayer::NextFrame()
{
    if (!mState || !mState->decoderReady)
    {
        mPicture = TYuvPicture();
        return mPicture;
    }
    if (!DecodeNextPacket())
    {
        mPicture.yStride = 0;
        mPicture.ended = true;
        return mPicture;
    }
    yuv_buffer buffer;
    if (!mState->decodedAny || theora_decode_YUVout(&mState->decoder, &buffer) != 0)
        return mPicture;
    mPicture.y = buffer.y;
    mPicture.u = buffer.u;
    mPicture.v = buffer.v;
    mPicture.yWidth = buffer.y_width;
    mPicture.yHeight = buffer.y_height;
    mPicture.yStride = buffer.y_stride;
    mPicture.uvWidth = buffer.uv_width;
    mPicture.uvHeight = buffer.uv_height;
    mPicture.uvStride = buffer.uv_stride;
    return mPicture;
}

// Every packet after the headers is one frame. A frame larger than a chunk, or one whose
// pages straddle a chunk's end, is read in the same call: the picture is due now.
bool TTheoraPlayer::DecodeNextPacket()
{
    TState& s = *mState;
    for (;;)
    {
        const int result = ogg_stream_packetout(&s.stream, &s.packet);
        if (result < 0)
            continue; // a gap where pages were lost; the next packet follows it
        if (result == 0)
        {
            if (ReadChunk() == 0)
                return false;
            FeedPages();
            continue;
        }
        if (theora_decode_packetin(&s.decoder, &s.packet) == 0)
            s.decodedAny = true;
        else if (!s.reportedBadPacket)
        {
            // A damaged frame leaves the previous picture on screen; said once per movie.
            DebugLog("Theora frame could not be decoded; the previous picture stays");
            s.reportedBadPacket = true;
        }
        return true;
    }
}

} // namespace TS50
