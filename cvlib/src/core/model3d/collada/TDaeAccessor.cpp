/*
 * Every lookup goes through IndexOf, and any missing array or out-of-range index reads as 0 or an
 * empty name.
 */
#include "core/model3d/collada/TDaeAccessor.h"

#include "core/model3d/collada/DaeText.h"

namespace TS50
{

int64_t TDaeAccessor::IndexOf(int64_t i, int k, size_t size) const
{
    // A component beyond the positions list has no index.
    if (k < 0 || k >= ComponentCount())
        return -1;
    // With stride 3, offset 1 and positions {0,1,2}, i 2 and k 1 give 2*3+1+1 = 8.
    const int64_t index = i * stride + offset + positions[static_cast<size_t>(k)];
    // A negative result, which a negative offset can produce, is rejected like one past the end.
    return index >= 0 && static_cast<uint64_t>(index) < size ? index : -1;
}

float TDaeAccessor::GetFloat(int64_t i, int k) const
{
    if (!floats)
        return 0.0f;
    const int64_t index = IndexOf(i, k, floats->size());
    return index < 0 ? 0.0f : (*floats)[static_cast<size_t>(index)];
}

int32_t TDaeAccessor::GetInt(int64_t i, int k) const
{
    if (!ints)
        return 0;
    const int64_t index = IndexOf(i, k, ints->size());
    return index < 0 ? 0 : (*ints)[static_cast<size_t>(index)];
}

TString TDaeAccessor::GetName(int64_t i, int k) const
{
    if (!names)
        return TString();
    const int64_t index = IndexOf(i, k, names->size());
    return index < 0 ? TString() : (*names)[static_cast<size_t>(index)];
}

TMat4 TDaeAccessor::GetMatrix(int64_t i) const
{
    TMat4 m;
    // k/4 is the row and k%4 the column, so component 5 fills [1][1].
    for (int k = 0; k < 16; ++k)
        DaeMatrixAt(m, k / 4, k % 4) = GetFloat(i, k);
    return m;
}

} // namespace TS50
