#pragma once

// Rotations as quaternions: a quaternion is a TVec4 (x, y, z, w), w the scalar part. Matrices
// are the engine's row-vector TMat4, M[row][column].

#include "core/platform/TMat4.h"
#include "core/platform/TVec.h"

namespace TS50
{

// The rotation matrix of q for row vectors (v' = v M). q is not normalised first, so a
// non-unit quaternion gives a matrix that also scales and shears; the zero quaternion gives the
// identity. The translation row and column are those of the identity.
void QuatToMatrix(const TVec4& q, TMat4& m);
// The quaternion of the rotation part of m; the translation in column 3 is ignored, and a
// matrix whose determinant is off 1 by more than 0.01 (a scaled one) has its rows made
// orthonormal first.
TVec4 MatrixToQuat(const TMat4& m);
// Spherical interpolation along the shorter way: q1 enters with its sign flipped when the two
// point into opposite hemispheres. Nearly parallel quaternions take the normalised linear path.
TVec4 QuatSlerp(const TVec4& q0, const TVec4& q1, float t);
TVec4 QuatScale(const TVec4& q, float s);
// Adds b to a component by component.
void QuatAdd(TVec4& a, const TVec4& b);

} // namespace TS50
