#pragma once

// A view of a COLLADA source's array as elements of a fixed stride: value k of element i is
// array[i * stride + offset + positions[k]]. The array belongs to the source store.

#include "core/platform/TMat4.h"
#include "core/platform/TString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TS50
{

struct TDaeAccessor
{
    // Exactly one is set, or none for an accessor over an empty array or with a count of 0.
    const std::vector<float>* floats = nullptr;
    const std::vector<int32_t>* ints = nullptr;
    const std::vector<TString>* names = nullptr;
    int32_t count = 0;
    int32_t offset = 0;
    int32_t stride = 1;
    std::vector<int32_t> positions;

    // Components per element: one per slot of a named param.
    int ComponentCount() const { return static_cast<int>(positions.size()); }

    // Values outside the array, and components the accessor does not have, read as 0 (or an
    // empty name), so a damaged index never reaches past the array.
    float GetFloat(int64_t i, int k) const;
    int32_t GetInt(int64_t i, int k) const;
    TString GetName(int64_t i, int k) const;
    // Element i as a matrix: component 4r + c is element [r][c].
    TMat4 GetMatrix(int64_t i) const;

private:
    // The array index of value k of element i; -1 when outside an array of the given size.
    int64_t IndexOf(int64_t i, int k, size_t size) const;
};

} // namespace TS50
