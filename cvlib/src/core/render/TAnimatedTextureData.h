#pragma once

// What an animated texture knows of its animation file: the source image (and mask), the
// frames as rectangles of that image with registration point, anchors, transform and alpha,
// and the named timelines that play them.
//
// Two file forms fill it: XML (".xml") and the older binary form (".anm"). The binary form and
// the XML "script" element are read only while the setting "animreadoldscript" is on.

#include "core/platform/TRect.h"
#include "core/platform/TString.h"
#include "core/sprites/timeline/TKeyFramedAnimation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TiXmlElement;

namespace TS50
{

class TAsset;
class TSurfaceTexture;
class TTexture;

struct TFrameAnchor
{
    TString name;
    int32_t x = 0;
    int32_t y = 0;
};

struct TAnimationFrame
{
    // A first transform value of exactly this means the frame has no transform.
    static constexpr float kNoTransform = -10000000.0f;

    TString name;
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t regx = 0, regy = 0; // the frame's pixel placed at the draw position
    std::vector<TFrameAnchor> anchors;
    float transform[6] = {kNoTransform, 0, 0, 0, 0, 0}; // affine a, b, c, d, e, f
    float alpha = 1.0f;
};

class TAnimatedTextureData
{
public:
    explicit TAnimatedTextureData(TString assetName_) : assetName(std::move(assetName_)) {}

    // Finds the animation file for the asset name (as given, else with ".xml", else with
    // ".anm"), reads it, then sets the folder and the image and mask names: a non-empty
    // override replaces the name from the file, and the asset name's options travel on to the
    // image name. `owner` becomes every timeline's owner texture.
    bool LoadFile(const TString& imageOverride, const TString& maskOverride,
                  const std::weak_ptr<TAsset>& owner);
    // The readers; what they read before a failure stays read.
    bool ReadXml(const TString& fileName, const std::weak_ptr<TAsset>& owner);
    bool ReadAnm(const TString& fileName, const std::weak_ptr<TAsset>& owner);
    // "main", 50 ms a frame, one frame keyframe per frame in order.
    void MakeDefaultTimeline(const std::weak_ptr<TAsset>& owner);

    // (0, 0) for an index outside the frames.
    void GetFrameRegistration(int32_t index, int32_t* x, int32_t* y) const;
    // An empty rectangle for an index outside the frames.
    TRect GetFrameRect(int32_t index) const;
    int32_t GetFrameCount() const { return int32_t(frames.size()); }
    // The asset name without options, then "[index]": the name frame i is registered under.
    TString FrameTextureName(int32_t index) const;
    // Frame proxies over the source image, one per frame.
    void MakeFrameTextures();
    // The frame proxies an atlas registered under the frame names (empty where none).
    void AdoptFrameTextures();

    TString name;
    TString source;
    TString assetName; // options included
    TString imageName;
    TString maskName; // empty: no mask
    TString folder;   // of the asset name, with its separator; empty when none
    TString script;
    int32_t maxFrameWidth = 0, maxFrameHeight = 0;
    int32_t currentFrame = 0; // -1: none
    int32_t imageRegX = 0, imageRegY = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    std::vector<TAnimationFrame> frames;
    std::map<TString, std::shared_ptr<TKeyFramedAnimation>> timelines;
    std::vector<std::shared_ptr<TTexture>> frameTextures; // frame i at index i
    bool hasAlpha = false; // the source image's, kept for when it is gone
    bool noRotate = false;
    bool keepSurface = false;
    std::shared_ptr<TSurfaceTexture> sourceTexture; // empty when the frames are on an atlas

private:
    void NoteFrameSize(const TAnimationFrame& frame);
};

// One XML "timeline" element as a timeline (jump targets resolved).
std::shared_ptr<TKeyFramedAnimation> ReadAnimationTimeline(const TiXmlElement* element);
// The name without its "?" options, cut back to its last "/" or "\" (kept); empty without one.
TString GetNameFolder(const TString& name);
// The setting "animreadoldscript", read on first use and kept for the run.
bool ReadsOldAnimationFiles();
// Makes the next use read the setting again (a fresh run, for tests).
void ForgetOldAnimationFilesSetting();

} // namespace TS50
