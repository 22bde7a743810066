#pragma once

// Moves values between the K3D value messages and the engine's math, colour and material
// types. Readers take every field through its getter without looking at has-bits, so an absent
// field (or an absent sub-message, which reads as its default instance) gives zeros: an absent
// matrix is the zero matrix and an absent quaternion (0, 0, 0, 0), never the identity. Writers
// set every field, so the message they fill is complete.

#include "core/model3d/color.pb.h"
#include "core/model3d/mat.pb.h"
#include "core/model3d/material.pb.h"
#include "core/model3d/quat.pb.h"
#include "core/model3d/vec.pb.h"
#include "core/platform/TColor.h"
#include "core/platform/TMat4.h"
#include "core/platform/TVec.h"
#include "core/render/TRenderState.h"

namespace TS50
{

void ReadProto(const TsProtoBuf::Vec2& message, TVec2& value);
void ReadProto(const TsProtoBuf::Vec3& message, TVec3& value);
void ReadProto(const TsProtoBuf::Vec4& message, TVec4& value);
// A quaternion is a TVec4 (x, y, z, w; w the scalar part); it is taken as stored, unnormalised.
void ReadProto(const TsProtoBuf::Quat& message, TVec4& value);
// Rows exactly as stored: the file keeps the engine's row-vector form, no transposition.
void ReadProto(const TsProtoBuf::Mat4& message, TMat4& value);
// The packed value unchanged, bit for bit.
void ReadProto(const TsProtoBuf::Color& message, TColor32& value);
// Each byte divided by 255.
void ReadProto(const TsProtoBuf::Color& message, TColor& value);
void ReadProto(const TsProtoBuf::Material& message, TMaterial& value);

void WriteProto(const TVec2& value, TsProtoBuf::Vec2* message);
void WriteProto(const TVec3& value, TsProtoBuf::Vec3* message);
void WriteProto(const TVec4& value, TsProtoBuf::Vec4* message);
void WriteProto(const TVec4& value, TsProtoBuf::Quat* message);
void WriteProto(const TMat4& value, TsProtoBuf::Mat4* message);
void WriteProto(const TColor32& value, TsProtoBuf::Color* message);
// Each component times 255, truncated toward zero (0.5 gives 127), so a colour read back may
// come out lower by up to 1/255. Components are expected within 0 to 1.
void WriteProto(const TColor& value, TsProtoBuf::Color* message);
void WriteProto(const TMaterial& value, TsProtoBuf::Material* message);

// Mesh primitive types: the file's enum values against the renderer's primitive codes (1 point
// list, 2 line list, 3 line strip, 4 triangle list, 5 triangle strip, 6 triangle fan). A code
// without an entry becomes a triangle fan in both directions.
int PrimitiveTypeToProto(int code);
int PrimitiveTypeFromProto(int value);

} // namespace TS50
