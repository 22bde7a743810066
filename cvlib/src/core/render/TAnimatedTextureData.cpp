/*
 * Finds and reads an animation file and answers frame lookups. LoadFile resolves the file name and
 * chooses the XML or binary reader, then fills the folder and the image and mask names. The frame
 * getters give empty answers for out-of-range indices. The "animreadoldscript" setting is cached
 * in one atomic shared by every texture.
 */
#include "core/render/TAnimatedTextureData.h"

#include "core/files/FileSystem.h"
#include "core/platform/Settings.h"

#include <algorithm>
#include <atomic>

namespace TS50
{

namespace
{

constexpr int32_t kDefaultTimelineFrameTime = 50;

// -1 until read; then 0 or 1.
std::atomic<int> gReadsOldFiles{-1};

} // namespace

bool ReadsOldAnimationFiles()
{
    int value = gReadsOldFiles.load();
    // Two threads racing on the first use may both read the setting; each stores what it read.
    if (value < 0)
    {
        value = GetSettingBool("animreadoldscript") ? 1 : 0;
        gReadsOldFiles.store(value);
    }
    return value != 0;
}

void ForgetOldAnimationFilesSetting()
{
    gReadsOldFiles.store(-1);
}

TString GetNameFolder(const TString& name)
{
    const int options = name.FindChar('?', 0);
    const TString bare = options < 0 ? name : name.Substring(0, options);
    // max keeps whichever separator comes last, and gives -1 when neither appears. For example,
    // "anim\fx/boom.xml?x" gives "anim\fx/".
    const int slash =
        std::max(bare.FindChar('/', kSearchBackward), bare.FindChar('\\', kSearchBackward));
    return slash < 0 ? TString() : bare.Substring(0, slash + 1);
}

bool TAnimatedTextureData::LoadFile(const TString& imageOverride, const TString& maskOverride,
                                    const std::weak_ptr<TAsset>& owner)
{
    const int optionsAt = assetName.FindChar('?', 0);
    const TString bare = optionsAt < 0 ? assetName : assetName.Substring(0, optionsAt);
    const TString options = optionsAt < 0 ? TString() : assetName.Substring(optionsAt);

    TString fileName = bare;
    if (!FileExists(fileName))
    {
        fileName = bare + ".xml";
        // ".anm" is tried only while the setting is on. A name found exactly as given skips both
        // suffixes.
        if (!FileExists(fileName) && ReadsOldAnimationFiles())
            fileName = bare + ".anm";
        if (!FileExists(fileName))
            return false;
    }

    bool read = false;
    // The extension is found anywhere in the name with case ignored, and ".xml" is checked first.
    if (fileName.Find(".xml", kSearchIgnoreCase) >= 0)
        read = ReadXml(fileName, owner);
    else if (ReadsOldAnimationFiles() && fileName.Find(".anm", kSearchIgnoreCase) >= 0)
        read = ReadAnm(fileName, owner);
    if (!read)
        return false;

    // Taken from the asset name, whose part before "?" is the same bare name that was searched
    // for.
    folder = GetNameFolder(assetName);
    if (imageOverride.IsNotEmpty())
        imageName = imageOverride;
    if (maskOverride.IsNotEmpty())
        maskName = maskOverride;
    // For example, asset "fx/boom?norotate" with image "boom.png" gives "boom.png?norotate";
    // LoadSourceImage splits these options off again.
    imageName += options;
    return true;
}

void TAnimatedTextureData::MakeDefaultTimeline(const std::weak_ptr<TAsset>& owner)
{
    auto timeline = std::make_shared<TKeyFramedAnimation>("main", kDefaultTimelineFrameTime);
    for (int32_t i = 0; i < GetFrameCount(); ++i)
    {
        T2dKeyFrame keyFrame;
        keyFrame.time = T2dKeyFrame::kDefaultTime;
        keyFrame.frame = i;
        keyFrame.kind = T2dKeyFrame::kFrame;
        // Every keyframe gets the default time; RecalcDuration runs once, after all of them are
        // pushed.
        timeline->GetKeyFrames().PushBack(keyFrame);
    }
    timeline->RecalcDuration();
    timeline->SetOwner(owner);
    // Replaces any "main" timeline that the file already defined.
    timelines["main"] = timeline;
}

void TAnimatedTextureData::GetFrameRegistration(int32_t index, int32_t* x, int32_t* y) const
{
    const bool inside = index >= 0 && index < GetFrameCount();
    *x = inside ? frames[size_t(index)].regx : 0;
    *y = inside ? frames[size_t(index)].regy : 0;
}

TRect TAnimatedTextureData::GetFrameRect(int32_t index) const
{
    if (index < 0 || index >= GetFrameCount())
        return TRect(0, 0, 0, 0);
    const TAnimationFrame& frame = frames[size_t(index)];
    // Converted from size to corners; for example, x 10 and w 20 give left 10 and right 30.
    return TRect(frame.x, frame.y, frame.x + frame.w, frame.y + frame.h);
}

void TAnimatedTextureData::NoteFrameSize(const TAnimationFrame& frame)
{
    maxFrameWidth = std::max(maxFrameWidth, frame.w);
    maxFrameHeight = std::max(maxFrameHeight, frame.h);
}

} // namespace TS50
