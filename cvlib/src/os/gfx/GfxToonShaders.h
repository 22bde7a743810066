// The toon-shading shader pair in the layer's shader language (GLSL 1.20, see
// GfxDevice::CreateVertexShader), stored in the program like the engine's other programs.
//
// Vertex shader: position by the matrix in c0-c3 (the transposed world x view x projection),
// normal by the 3x3 matrix in c4-c6 (the inverse world's first rows) and normalised; passes
// the normal, c7, c8 and the texture coordinates on.
// Pixel shader: the normal looked up in the normalisation cube map (stage 0) and expanded to
// -1..1; N.L with the two light vectors, saturated, picks a texel of the ramp (stage 2); the
// colour texture (stage 3) x material colour (c2) x ramp x light colour (c3), alpha 1.
#pragma once

namespace TS50
{

extern const char* const kGfxToonVertexShader;
extern const char* const kGfxToonPixelShader;

} // namespace TS50
