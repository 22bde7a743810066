#pragma once

// The values of the renderer's device states, as effects, draw descriptions and K3D files carry
// them. The states are stored as plain integers: a value that no enumerator names is kept as it
// is (a file's unknown value, a request's "not set"), so the enumerators only name the numbers
// and change none of them.

#include <cstdint>

namespace TS50
{

// A state no request has set, or a file left unset: never sent to the device as it is.
constexpr int32_t kStateNotSet = -1;

// Shade modes: flat and Gouraud, the toon pass, wireframe for one draw; any other value is a
// wireframe that stays on.
enum TShadeMode : int32_t
{
    kShadeUnknown = kStateNotSet,
    kShadeFlat = 1,
    kShadeGouraud = 2,
    kShadeToon = 3,
    kShadeWireframeOnce = 4,
};

// How a draw meets what is already drawn.
enum TBlendMode : int32_t
{
    kBlendAlpha = 0,
    kBlendOpaque = 1,
    kBlendAdditive = 2,
    // Zero source, inverse source colour: darkens by the source's colour.
    kBlendInverseColor = 3,
    kBlendMultiply = 4,
    // Colour and alpha replace the destination's.
    kBlendCopy = 5,
    // Alpha blending whose alpha adds up in the destination (render targets).
    kBlendAlphaAccumulate = 6,
};

// Which triangles are not drawn, by their winding on screen.
enum TCullMode : int32_t
{
    kCullNone = 1,
    kCullClockwise = 2,
    kCullCounterClockwise = 3,
};

// Texture sampling.
enum TTextureFilter : int32_t
{
    kFilterPoint = 0,
    kFilterLinear = 1,
};

// Texture coordinates outside 0..1.
enum TTextureAddressing : int32_t
{
    kAddressClamp = 0,
    kAddressWrap = 1,
    kAddressMirror = 2,
};

// Fixed-function light kinds.
enum TLightType : int32_t
{
    kLightDirectional = 0,
    kLightPoint = 1,
    kLightSpot = 2,
};

} // namespace TS50
