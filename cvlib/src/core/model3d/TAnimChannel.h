#pragma once

// The keys of one bone in a skeletal animation: key k is (rotation k, translation k, scale k),
// and the rotation list gives the key count.

#include "core/platform/TString.h"
#include "core/platform/TVec.h"

#include <vector>

namespace TS50
{

struct TAnimChannel
{
    TString nodeName;
    std::vector<TVec4> rotations;
    std::vector<TVec3> translations;
    std::vector<TVec3> scales;

    int KeyCount() const { return static_cast<int>(rotations.size()); }
    // Every key has its translation and scale; the samplers read only such channels.
    bool IsComplete() const
    {
        return translations.size() >= rotations.size() && scales.size() >= rotations.size();
    }
};

} // namespace TS50
