/*
 * Decodes Ogg Vorbis for the sound system. The decoder reads its input through one of two callback
 * sets: one wraps an open engine file for streaming, the other wraps a compressed copy in memory
 * that the decoder owns and frees on close. Open picks the set, checks that the stream has a
 * length, is seekable, and has one mono or stereo format throughout, then records the size in
 * 16-bit bytes. Read seeks only when asked for a position other than where the last read ended.
 * The builder swaps short or configured non-streamed sounds for a fully decoded memory source.
 */
#include "core/sound/TOggDataSource.h"

#include "core/files/TFile.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace TS50
{

namespace
{

// No compressed sound held in memory is larger than this.
constexpr int kMaxMemoryFileBytes = 128 * 1024 * 1024;

// ---- over the engine's file layer -----------------------------------------------------------

size_t OggFileRead(void* buffer, size_t itemSize, size_t itemCount, void* source)
{
    if (itemSize == 0 || itemCount == 0)
        return 0;
    TFile* file = static_cast<TFile*>(source);
    // Caps the request at INT_MAX bytes, rounded down to whole items, because the engine reads by
    // int.
    const size_t wanted = std::min(itemCount, static_cast<size_t>(INT_MAX) / itemSize) * itemSize;
    const int got = FileRead(file, buffer, static_cast<int>(wanted));
    if (got <= 0)
        return 0;
    const size_t remainder = static_cast<size_t>(got) % itemSize;
    // A partial trailing item is pushed back so the next read starts on an item boundary. For
    // example, with itemSize 4, getting 10 bytes seeks back 2 and returns 2 items.
    if (remainder != 0)
        FileSeek(file, -static_cast<int>(remainder), kSeekCurrent);
    return static_cast<size_t>(got) / itemSize;
}

int OggFileSeek(void* source, ogg_int64_t offset, int origin)
{
    // Offsets that do not fit the engine's int seek are refused.
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    int engineOrigin;
    switch (origin)
    {
    case SEEK_SET:
        engineOrigin = kSeekStart;
        break;
    case SEEK_CUR:
        engineOrigin = kSeekCurrent;
        break;
    case SEEK_END:
        engineOrigin = kSeekEnd;
        break;
    default:
        return -1;
    }
    FileSeek(static_cast<TFile*>(source), static_cast<int>(offset), engineOrigin);
    return 0;
}

int OggFileClose(void* source)
{
    FileClose(static_cast<TFile*>(source));
    return 0;
}

long OggFileTell(void* source)
{
    return FileTell(static_cast<TFile*>(source));
}

// ---- over a copy in memory ------------------------------------------------------------------

size_t OggMemoryRead(void* buffer, size_t itemSize, size_t itemCount, void* source)
{
    TOggMemoryFile* file = static_cast<TOggMemoryFile*>(source);
    if (itemSize == 0)
        return 0;
    // The seek clamp keeps position at or below the data size, so this cannot underflow.
    const size_t left = file->data.size() - file->position;
    // Only whole items are copied. For example, with 10 bytes left, itemSize 4 and count 5, it
    // copies 2 items (8 bytes).
    const size_t items = std::min(itemCount, left / itemSize);
    std::memcpy(buffer, file->data.data() + file->position, items * itemSize);
    file->position += items * itemSize;
    return items;
}

int OggMemorySeek(void* source, ogg_int64_t offset, int origin)
{
    TOggMemoryFile* file = static_cast<TOggMemoryFile*>(source);
    const ogg_int64_t size = static_cast<ogg_int64_t>(file->data.size());
    ogg_int64_t base;
    switch (origin)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<ogg_int64_t>(file->position);
        break;
    case SEEK_END:
        base = size;
        break;
    default:
        return -1;
    }
    // Offsets come from the decoder's reading of the stream; keep the sum from overflowing.
    const ogg_int64_t step = std::clamp<ogg_int64_t>(offset, -size - 1, size + 1);
    const ogg_int64_t target = base + step;
    // Seeks beyond either end stop at that end. For example, with size 100 and position 40, a
    // SEEK_CUR of a huge negative offset clamps to -101, giving target -61, so position becomes 0.
    file->position = static_cast<size_t>(std::clamp<ogg_int64_t>(target, 0, size));
    return 0;
}

int OggMemoryClose(void* source)
{
    // The copy belongs to the decoder once opened, so closing it frees it.
    delete static_cast<TOggMemoryFile*>(source);
    return 0;
}

long OggMemoryTell(void* source)
{
    return static_cast<long>(static_cast<TOggMemoryFile*>(source)->position);
}

constexpr ov_callbacks kFileCallbacks = {OggFileRead, OggFileSeek, OggFileClose, OggFileTell};
constexpr ov_callbacks kMemoryCallbacks = {OggMemoryRead, OggMemorySeek, OggMemoryClose,
                                           OggMemoryTell};

// Reads the whole open file into memory and closes it; null when it is empty or too large.
TOggMemoryFile* ReadIntoMemory(TFile* file)
{
    FileSeek(file, 0, kSeekEnd);
    // A negative tell counts as empty, so the function returns null.
    const int size = FileTell(file);
    FileSeek(file, 0, kSeekStart);
    TOggMemoryFile* copy = nullptr;
    if (size > 0 && size <= kMaxMemoryFileBytes)
    {
        copy = new TOggMemoryFile();
        copy->data.resize(static_cast<size_t>(size));
        const int got = FileRead(file, copy->data.data(), size);
        // A short read shrinks the copy to what arrived.
        copy->data.resize(static_cast<size_t>(std::max(got, 0)));
    }
    // The file is closed on every path, so the caller must not close it again.
    FileClose(file);
    return copy;
}

// The voices play mono and stereo at one rate per sound, and the size and every seek count
// frames of the first link's format: a stream of more channels, or a chain whose links change
// channels or rate, would play as noise or at the wrong speed and read short.
bool PlayableFormat(OggVorbis_File* file, const TString& path)
{
    const vorbis_info* first = ov_info(file, 0);
    if (first->channels > 2)
    {
        DebugLog(TString::Format("OGG file %s has %d channels; only mono and stereo play",
                                 path.CStr(), first->channels));
        return false;
    }
    const long links = ov_streams(file);
    for (long link = 1; link < links; ++link)
    {
        // A missing info for a later link counts as a format change.
        const vorbis_info* info = ov_info(file, static_cast<int>(link));
        if (!info || info->channels != first->channels || info->rate != first->rate)
        {
            DebugLog(TString::Format("OGG file %s changes its format in link %ld: %d channels "
                                     "at %ld Hz, then %d at %ld Hz",
                                     path.CStr(), link + 1, first->channels, first->rate,
                                     info ? info->channels : 0, info ? info->rate : 0L));
            return false;
        }
    }
    return true;
}

} // namespace

struct TOggDataSource::TDecoder
{
    OggVorbis_File file{};
    bool open = false;

    ~TDecoder()
    {
        // Closes the file or frees the memory copy through the close callback.
        if (open)
            ov_clear(&file);
    }
};

TOggDataSource::TOggDataSource() = default;

TOggDataSource::~TOggDataSource() = default;

bool TOggDataSource::Open(TString path, bool streaming)
{
    // Drops any earlier decoder first, so a failed open leaves Read returning 0.
    mDecoder.reset();
    auto decoder = std::make_unique<TDecoder>();
    TFile* file = FileOpen(path, kFileRead);
    if (!file)
        file = FileOpen(path + ".ogg", kFileRead);
    if (!file)
        return false;

    void* source = file;
    ov_callbacks callbacks = kFileCallbacks;
    if (!streaming)
    {
        source = ReadIntoMemory(file);
        callbacks = kMemoryCallbacks;
    }
    // A null source here means ReadIntoMemory already closed the file, so there is nothing to
    // release.
    if (!source || ov_open_callbacks(source, &decoder->file, nullptr, 0, callbacks) != 0)
    {
        DebugLog("OGG file could not be opened");
        // A failed open leaves the source to us.
        if (source)
            callbacks.close_func(source);
        return false;
    }
    // From here on, each early return destroys the decoder, and ov_clear releases the source.
    decoder->open = true;

    const vorbis_info* info = ov_info(&decoder->file, 0);
    const ogg_int64_t frames = ov_pcm_total(&decoder->file, -1);
    const double seconds = ov_time_total(&decoder->file, -1);
    // A stream whose end cannot be found (it is cut short, or not seekable) has no length.
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > INT_MAX || frames < 0 ||
        seconds < 0 || ov_pcm_seek(&decoder->file, 0) != 0)
    {
        DebugLog("OGG file could not be opened");
        return false;
    }
    if (!PlayableFormat(&decoder->file, path))
        return false;
    mSampleRate = static_cast<int>(info->rate);
    mChannels = info->channels;
    mLength = static_cast<float>(seconds);
    // Size counts 16-bit samples across channels. For example, 44100 frames of stereo give 176400
    // bytes.
    mSize = static_cast<uint64_t>(frames) * static_cast<uint64_t>(mChannels) * 2;
    mCurrentPosition = 0;
    mPositionKnown = true;
    mDecoder = std::move(decoder);
    return true;
}

int TOggDataSource::Read(void* buffer, unsigned bytePosition, unsigned count)
{
    if (!mDecoder || count == 0)
        return 0;
    // Capping at INT_MAX keeps the byte count representable in the int return value.
    count = std::min(count, static_cast<unsigned>(INT_MAX));
    if (bytePosition != mCurrentPosition || !mPositionKnown)
    {
        mCurrentPosition = bytePosition;
        // Byte positions map to frames of 2 bytes per channel. For example, stereo byte 1000 is
        // frame 250.
        const ogg_int64_t frame = bytePosition / (2u * static_cast<unsigned>(mChannels));
        mPositionKnown = ov_pcm_seek(&mDecoder->file, frame) == 0;
        if (!mPositionKnown)
            return 0;
    }
    char* out = static_cast<char*>(buffer);
    unsigned delivered = 0;
    int errors = 0;
    while (delivered < count)
    {
        int link = 0;
        // Asks for little-endian, 16-bit, signed samples, matching the 2 bytes per sample that
        // mSize and seeking assume.
        const long got = ov_read(&mDecoder->file, out + delivered,
                                 static_cast<int>(count - delivered), 0, 2, 1, &link);
        if (got == 0)
            break;
        if (got < 0)
        {
            if (++errors >= kMaxDecoderErrors)
                break;
            continue;
        }
        // Only failures in a row count, so one success resets the tally.
        errors = 0;
        delivered += static_cast<unsigned>(got);
    }
    // Advancing the position lets the next sequential read continue without a seek.
    mCurrentPosition += delivered;
    return static_cast<int>(delivered);
}

std::shared_ptr<TSoundDataSource> TOggDataSourceBuilder::Create(TString path, bool streaming)
{
    auto ogg = std::make_shared<TOggDataSource>();
    if (!ogg->Open(path, streaming))
        return nullptr;
    if (!streaming &&
        (ogg->GetLength() < kDecodeWholeBelowSeconds || GetSettingBool("keepogguncompressed")))
        return std::make_shared<TMemDataSource>(*ogg);
    return ogg;
}

TOggDataSourceBuilder* TOggDataSourceBuilder::Instance()
{
    // The builder is a function-local static, so it lives for the whole process as the format
    // registry expects.
    static TOggDataSourceBuilder builder;
    return &builder;
}

} // namespace TS50
