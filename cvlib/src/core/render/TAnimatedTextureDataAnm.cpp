// The binary form of animation files (".anm", versions 1 and 2). Integers are 32-bit and reals
// single precision, little-endian; a string is a byte count and the bytes. A file cut short
// reads 0 (or empty) for what is missing, like the stored files always have; a count or
// length that the bytes left cannot hold is refused before anything is allocated.

#include "core/files/TFile.h"
#include "core/platform/Log.h"
#include "core/render/TAnimatedTextureData.h"

#include <cstring>

namespace TS50
{

namespace
{

// Fixed bytes of a frame record and of an anchor, strings counted by their length field.
constexpr size_t kFrameRecordBytes = 6 * 4 + 6 * 4 + 4 + 4;
constexpr size_t kAnchorBytes = 2 * 4 + 4;

class TAnmReader
{
public:
    explicit TAnmReader(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    size_t Left() const { return mBytes.size() - mAt; }
    bool Damaged() const { return mDamaged; }

    bool Tag(const char* tag)
    {
        if (Left() < 4 || std::memcmp(&mBytes[mAt], tag, 4) != 0)
        {
            mAt += std::min<size_t>(4, Left());
            return false;
        }
        mAt += 4;
        return true;
    }
    int32_t Int()
    {
        uint32_t value = 0;
        if (Left() >= 4)
            for (int i = 0; i < 4; ++i)
                value |= uint32_t(mBytes[mAt + size_t(i)]) << (8 * i);
        mAt += std::min<size_t>(4, Left());
        return int32_t(value);
    }
    float Float()
    {
        const int32_t bits = Int();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    TString String()
    {
        const int32_t length = Int();
        if (length <= 0)
            return TString();
        if (size_t(length) > Left())
        {
            mDamaged = true;
            mAt = mBytes.size();
            return TString();
        }
        TString text(reinterpret_cast<const char*>(&mBytes[mAt]), length);
        mAt += size_t(length);
        return text;
    }
    // A count of records of at least `recordBytes` each: 0 when not positive; refused (the
    // reader is damaged) when the bytes left cannot hold that many.
    size_t Count(size_t recordBytes)
    {
        const int32_t count = Int();
        if (count <= 0)
            return 0;
        if (size_t(count) > Left() / recordBytes)
        {
            mDamaged = true;
            return 0;
        }
        return size_t(count);
    }

private:
    std::vector<uint8_t> mBytes;
    size_t mAt = 0;
    bool mDamaged = false;
};

} // namespace

bool TAnimatedTextureData::ReadAnm(const TString& fileName, const std::weak_ptr<TAsset>& owner)
{
    std::string bytes;
    if (!FileReadWhole(fileName, &bytes))
        return false;
    TAnmReader in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto damaged = [this]
    {
        DebugLog(TString::Format("Animation %s is damaged: a count or length runs past the end "
                                 "of the file",
                                 assetName.CStr()));
        return false;
    };

    if (!in.Tag("ANIM"))
        return false;
    in.Int(); // reserved
    const int32_t version = in.Int();
    name = in.String();
    source = in.String();
    if (in.Damaged())
        return damaged();
    if (!in.Tag("IMGN"))
        return false;
    imageRegX = in.Int();
    imageRegY = in.Int();
    imageWidth = in.Int();
    imageHeight = in.Int();
    if (version == 1)
        for (int i = 0; i < 4; ++i)
            in.Float(); // meaning unknown; skipped
    imageName = in.String();
    maskName = in.String();
    if (in.Damaged())
        return damaged();
    if (!in.Tag("FRMS"))
        return false;

    frames.clear();
    const size_t count = in.Count(kFrameRecordBytes + (version > 1 ? 4 : 0));
    frames.resize(count);
    maxFrameWidth = maxFrameHeight = 0;
    for (TAnimationFrame& frame : frames)
    {
        frame.regx = in.Int();
        frame.regy = in.Int();
        frame.x = in.Int();
        frame.y = in.Int();
        frame.w = in.Int();
        frame.h = in.Int();
        if (version > 1)
            frame.alpha = in.Float();
        for (float& value : frame.transform)
            value = in.Float();
        frame.name = in.String();
        frame.anchors.resize(in.Count(kAnchorBytes));
        for (TFrameAnchor& anchor : frame.anchors)
        {
            anchor.x = in.Int();
            anchor.y = in.Int();
            anchor.name = in.String();
        }
        if (in.Damaged())
            break;
        NoteFrameSize(frame);
    }
    if (in.Damaged())
    {
        frames.clear();
        return damaged();
    }

    // A file with a script block plays through its script and gets no default timeline.
    if (in.Tag("SCRP"))
        script = in.String();
    else
        MakeDefaultTimeline(owner);
    if (in.Damaged())
        return damaged();
    return true;
}

} // namespace TS50
