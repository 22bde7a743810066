/*
 * Holds the toon shader pair as GLSL 1.20 source strings. The vertex shader fills
 * gl_TexCoord[0..3] with the normalised normal, the two vectors from vc[7] and vc[8], and the
 * texture coordinates, and the pixel shader reads them back in that same order.
 */
#include "os/gfx/GfxToonShaders.h"

namespace TS50
{

// gfxPosition is only declared here, so its body must come from another shader linked into the
// same program.
const char* const kGfxToonVertexShader = R"(#version 120
uniform vec4 vc[32];
vec4 gfxPosition(vec4 clip);
void main()
{
    vec4 p = gl_Vertex;
    gl_Position = gfxPosition(vec4(dot(p, vc[0]), dot(p, vc[1]), dot(p, vc[2]), dot(p, vc[3])));
    vec3 n = vec3(dot(gl_Normal, vc[4].xyz), dot(gl_Normal, vc[5].xyz), dot(gl_Normal, vc[6].xyz));
    n *= inversesqrt(dot(n, n));
    gl_TexCoord[0] = vec4(n, 1.0);
    gl_TexCoord[1] = vc[7];
    gl_TexCoord[2] = vc[8];
    gl_TexCoord[3] = gl_MultiTexCoord0;
}
)";

// The saturated pair of N.L values is the ramp lookup coordinate: x comes from the first light
// vector and y from the second.
const char* const kGfxToonPixelShader = R"(#version 120
uniform vec4 pc[8];
uniform samplerCube s0;
uniform sampler2D s2;
uniform sampler2D s3;
void main()
{
    vec3 n = textureCube(s0, gl_TexCoord[0].xyz).rgb * 2.0 - 1.0;
    vec2 at = clamp(vec2(dot(gl_TexCoord[1].xyz, n), dot(gl_TexCoord[2].xyz, n)), 0.0, 1.0);
    vec3 ramp = texture2D(s2, at).rgb;
    vec3 colour = pc[2].rgb * texture2D(s3, gl_TexCoord[3].xy).rgb;
    gl_FragColor = vec4(pc[3].rgb * colour * ramp, 1.0);
}
)";

} // namespace TS50
