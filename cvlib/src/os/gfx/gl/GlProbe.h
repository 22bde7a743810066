// What the OpenGL driver offers, read once per process from a hidden 1x1 context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TS50
{

struct GlProbeResult
{
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguageVersion;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    uint32_t maxTextureSize = 0;
    uint32_t maxTextureUnits = 0;
    uint32_t maxSamples = 0;
    // Sample counts the driver makes exactly as asked (rounded counts are left out).
    std::vector<uint32_t> exactSampleCounts;
    bool resetNotification = false;
};

// The probe's result; false (logged) when no GL context can be made. Runs the probe on the
// first call only; needs SDL video.
bool GlProbe(GlProbeResult& out);

} // namespace TS50
