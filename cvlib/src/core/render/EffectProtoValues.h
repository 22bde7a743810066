#pragma once

// Render-state values between the effect classes and the K3D effect messages. In the file the
// value 1 means "not set" and real values start at 2; in the engine "not set" is kStateNotSet. Any
// engine value without a file value is written as 1, and any file value without an engine value
// (including 1) is read as -1.

namespace TS50
{

// Blend modes 0..4 (alpha, opaque, additive, zero/inverse source colour, multiply) <-> 2..6;
// copy and alpha-accumulating have no file value.
int BlendModeToProto(int mode);
int BlendModeFromProto(int value);
// Cull modes 1..3 (none, clockwise, counter-clockwise) <-> 2..4.
int CullModeToProto(int mode);
int CullModeFromProto(int value);
// Filters 0..1 (point, linear) <-> 2..3.
int FilterToProto(int filter);
int FilterFromProto(int value);
// Addressing 0..2 (clamp, wrap, mirror) <-> 2..4.
int AddressingToProto(int mode);
int AddressingFromProto(int value);
// Shade modes 1..2 (flat, Gouraud) <-> 2..3; the toon-shading mode 3 has no file value.
int ShadeModeToProto(int mode);
int ShadeModeFromProto(int value);

} // namespace TS50
