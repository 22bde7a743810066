#pragma once

// Frame statistics and the debug overlay: at the end of each frame the renderer records the
// frame's time and texture thrash in 60-frame rings and derives frames per second and the
// average and peak thrash; while the overlay is on (Alt+F1) it draws them in the screen's
// top-left corner.

#include "core/render/text/TTextGraphic.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TRenderer;

class TFrameStatistics
{
public:
    static constexpr int kFrames = 60;

    // Records a frame ending at `now` (platform milliseconds) with its thrash bytes.
    void Record(uint32_t now, uint32_t thrashBytes);
    // The text the overlay shows, from the current figures and settings.
    TString FormatOverlay() const;
    // Draws the overlay on the current surface (black box, red text).
    void DrawOverlay(TRenderer& renderer);

    // Flips the overlay; true when it is now off.
    bool Toggle()
    {
        overlayOn = !overlayOn;
        return !overlayOn;
    }

    uint32_t thrashRing[kFrames] = {};
    uint32_t timeRing[kFrames] = {};
    uint32_t ringIndex = 0;
    float fps = 0;
    float avgThrash = 0;
    uint32_t maxThrash = 0;
    uint32_t frameMs = 0;
    bool overlayOn = false;
    std::unique_ptr<TTextGraphic> overlayText;

    // The platform time of the last thrash average, shared by every renderer.
    static uint32_t lastStatsTime;
};

} // namespace TS50
