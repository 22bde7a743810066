#pragma once

// Quaternions are TVec4 values (x, y, z, w), w the scalar part; matrices are addressed
// [row][column]. The rotation matrices here are those of row vectors (v' = v M).

#include "core/platform/TMat4.h"
#include "core/platform/TVec.h"

namespace TS50
{

// Not normalised first: the zero quaternion gives the identity.
void QuatToMatrix(const TVec4& q, TMat4& out);
// Ignores the translation column; rebuilds orthonormal rows when the rotation part is scaled.
TVec4 MatrixToQuat(const TMat4& m);
// Always along the shorter arc.
TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t);
TVec4 QuatScale(const TVec4& q, float s);
void QuatAdd(TVec4& sum, const TVec4& q);

} // namespace TS50
