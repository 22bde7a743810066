#pragma once

// Small complete K3D files built in memory: the fixtures of the model-format tests and the
// seeds of the "k3d_file" fuzz target.

#include "core/model3d/k3dfile.pb.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cvtools
{

// A lit quad: four vertices with normals and texture coordinates, two triangles.
TsProtoBuf::K3dFile MakeMeshSample();
// A coloured triangle mesh and a skinned model drawing it with a three-pass effect chain
// (a 3D pass, an inking pass and a plain one) under a one-bone skeleton.
TsProtoBuf::K3dFile MakeModelSample();
// A two-key animation of one bone, and a camera.
TsProtoBuf::K3dFile MakeAnimationSample();

// The figure of the model loading and drawing tests and benchmarks. It lives in the virtual
// folder "models" (its toon pass names its textures in full) and stands 4 units tall around the
// y axis: an ellipsoid body skinned to a chain of four bones one unit apart ("b0" at the
// origin to "b3"), drawn by a toon-shading pass (white material, the skin and ramp textures)
// followed by a black ink outline 2 pixels wide. "Sway" bends the chain to and fro about z
// (2 s, 16 keys; key 4 at 0.5 s bends furthest); the camera "Cam" holds a view matrix that
// looks along +z at the body's middle from 8 units away.
inline constexpr const char* kFigureFile = "models/figure.k3d";
inline constexpr const char* kFigureSkinTexture = "models/figure_skin.png";
inline constexpr const char* kFigureRampTexture = "models/figure_ramp.png";
// rings x segments quads of body per skin (17 x 17 vertices by default); a larger figure
// repeats the body in several skins, all drawn by the one model. More bones share the chain's
// three units of height evenly.
TsProtoBuf::K3dFile MakeFigureSample(int rings = 16, int segments = 16, int skins = 1,
                                     int bones = 4);

// The figure's twin in COLLADA: the body of the figure's first skin as a skin controller over
// the same bone chain (nodes "b0" ... with joints "j0" ...), its first animation as
// whole-matrix keys at even times over the same duration, a lambert material of the skin's
// colour, and the visual scene "Figure" that a scene instances.
inline constexpr const char* kFigureDaeFile = "models/figure.dae";
std::string MakeFigureDae(const TsProtoBuf::K3dFile& figure);

// An image of 32-bit pixels (0xAARRGGBB), row after row.
struct TSampleImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
// The figure's surface: one warm colour all over.
TSampleImage FigureSkinImage();
// Three bands from dark to light, one texel each.
TSampleImage FigureRampImage();

} // namespace cvtools
