#include "core/render/FrameStatistics.h"

#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/render/TRenderer.h"
#include "core/render/TRendererData.h"
#include "core/render/TRendererImpl.h"
#include "core/render/TTextureTracker.h"

#include <algorithm>
#include <numeric>

namespace TS50
{

namespace
{

const char* const kOverlayTemplate =
    "Tessaline Version %d.%d.%d.%d %s<br>%4.1f FPS<tab pos='75'>%dms<tab pos='140'>Sprites: "
    "%d<br>Mem: %dkB<tab pos='140'>AvgTexThrash: %dkB<br>MaxMem: %dkB<tab pos='140'>"
    "MaxTexThrash: %dkB<br>";

} // namespace

uint32_t TFrameStatistics::lastStatsTime = 0;

void TFrameStatistics::Record(uint32_t now, uint32_t thrashBytes)
{
    frameMs = now - timeRing[(ringIndex + kFrames - 1) % kFrames];
    timeRing[ringIndex] = now;
    thrashRing[ringIndex] = thrashBytes;
    ringIndex = (ringIndex + 1) % kFrames;
    if (ringIndex != 0)
        return;
    // Once every 60 frames: the oldest stamp is 59 frames old.
    fps = 60000.0f / float(now - timeRing[0]);
    if (now - lastStatsTime > 1000)
    {
        avgThrash =
            float(std::accumulate(std::begin(thrashRing), std::end(thrashRing), uint64_t(0))) /
            60.0f;
        maxThrash = *std::max_element(std::begin(thrashRing), std::end(thrashRing));
        lastStatsTime = now;
    }
}

TString TFrameStatistics::FormatOverlay() const
{
    const int sprites = GetSetting("current_sprite_count", "0").ToInt();
    // The frame time shown is the mean over the frames the rate was measured on, so the two
    // agree; the last frame alone jitters around it. Until the first rate, the last frame.
    const int shownMs = fps > 0.0f ? int(1000.0f / fps + 0.5f) : int(frameMs);
    return TString::Format(kOverlayTemplate, 5, 0, 8, 0, GetSettingBool("cheatmode") ? "CHEAT" : "",
                           double(fps), shownMs, sprites, int(GetMemoryInUse() / 1024),
                           int(avgThrash / 1024), int(GetMemoryPeak() / 1024),
                           int(maxThrash >> 10));
}

void TFrameStatistics::DrawOverlay(TRenderer& renderer)
{
    if (!overlayText)
        overlayText = TTextGraphic::Create("", 512, 512, 0, "", 16, TColor(1, 0, 0, 1));
    const TString text = FormatOverlay();
    const bool began = renderer.Begin2d();
    renderer.FillRect(TRect(0, 0, 320, 64), TColor(0, 0, 0, 0));
    overlayText->SetText(text);
    overlayText->Draw(TVec2(0, 0), 512, 1.0f, 1.0f, nullptr);
    if (began)
        renderer.End2d();
}

void TRenderer::UpdateFrameStatistics()
{
    TFrameStatistics& statistics = mData->statistics;
    TPlatform* root = TPlatform::Instance();
    const uint32_t now = root ? root->GetTimer() : 0;
    TTextureTracker* tracker = TTextureTracker::Instance();
    statistics.Record(now, tracker ? uint32_t(std::max(tracker->GetThrashBytes(), 0)) : 0);
    if (statistics.overlayOn)
        statistics.DrawOverlay(*this);
}

bool TRenderer::ToggleDebugInfo()
{
    return mData->statistics.Toggle();
}

// The device has no resource-manager query; asking for one fails as it does on a device
// without the debug run time.
void TRendererImpl::EnableResourceQuery(bool on)
{
    if (on)
        DebugLog("Error creating D3DQUERYTYPE_RESOURCEMANAGER query: This requires that you're "
                 "running the debug DX libs.");
}

void TRendererImpl::ReportResourceUsage()
{
    // Without a query there is nothing to report.
}

} // namespace TS50
