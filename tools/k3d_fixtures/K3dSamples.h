#pragma once

// Small complete K3D files built in memory: the fixtures of the model-format tests and the
// seeds of the "k3d_file" fuzz target.

#include "core/model3d/k3dfile.pb.h"

namespace cvtools
{

// A lit quad: four vertices with normals and texture coordinates, two triangles.
TsProtoBuf::K3dFile MakeMeshSample();
// A coloured triangle mesh and a skinned model drawing it with a three-pass effect chain
// (a 3D pass, an inking pass and a plain one) under a one-bone skeleton.
TsProtoBuf::K3dFile MakeModelSample();
// A two-key animation of one bone, and a camera.
TsProtoBuf::K3dFile MakeAnimationSample();

} // namespace cvtools
