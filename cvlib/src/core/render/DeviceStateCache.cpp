/*
 * Keeps the last value sent for each render, texture-stage and sampler state in three fixed
 * tables, and skips device calls that would repeat it. Stage and sampler entries are indexed as
 * unit * 64 + state, so unit 2, state 5 lands at entry 133.
 */
#include "core/render/DeviceStateCache.h"

#include "core/platform/device/TDxState.h"
#include "core/render/RendererCheck.h"

#include <cstring>

namespace TS50
{

namespace
{

constexpr size_t kEntries = 256;
// Stages and samplers are 64 states apart; four of each fit.
constexpr uint32_t kPerStage = 64;

uint32_t gRenderStates[kEntries];
uint32_t gStageStates[kEntries];
uint32_t gSamplerStates[kEntries];

// Whether the entry already holds the value; otherwise it takes it.
bool Unchanged(uint32_t* table, uint32_t index, uint32_t value)
{
    // Indexes past the table (unit 4 and up, or a large state) are never cached, so those sets
    // always reach the device.
    if (index >= kEntries)
        return false;
    if (table[index] == value)
        return true;
    table[index] = value;
    return false;
}

} // namespace

void ResetDeviceStateCaches()
{
    std::memset(gRenderStates, 0xCD, sizeof(gRenderStates));
    std::memset(gStageStates, 0xCD, sizeof(gStageStates));
    std::memset(gSamplerStates, 0xCD, sizeof(gSamplerStates));
}

GfxResult SetRenderStateCached(GfxRenderState state, uint32_t value)
{
    if (Unchanged(gRenderStates, static_cast<uint32_t>(state), value))
        return GFX_OK;
    GfxDevice* device = DxGetDevice();
    // With no device the call reports success, though the table already holds the value.
    return device ? CHECK(device->SetRenderState(state, value)) : GFX_OK;
}

GfxResult SetTextureStageStateCached(uint32_t stage, GfxTextureStageState state, uint32_t value)
{
    if (Unchanged(gStageStates, stage * kPerStage + static_cast<uint32_t>(state), value))
        return GFX_OK;
    GfxDevice* device = DxGetDevice();
    return device ? CHECK(device->SetTextureStageState(stage, state, value)) : GFX_OK;
}

GfxResult SetSamplerStateCached(uint32_t sampler, GfxSamplerState state, uint32_t value)
{
    if (Unchanged(gSamplerStates, sampler * kPerStage + static_cast<uint32_t>(state), value))
        return GFX_OK;
    GfxDevice* device = DxGetDevice();
    return device ? CHECK(device->SetSamplerState(sampler, state, value)) : GFX_OK;
}

} // namespace TS50
