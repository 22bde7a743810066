/*
 * Converts each K3D value message to and from its engine type, building the compound types from
 * the simple ones. A quaternion goes through its nested xyzw vector, a matrix goes row by row
 * through Vec4, and a float colour goes through the packed 32-bit colour. A material is four
 * colours plus its power. The primitive-type pair maps enum values through one shared table.
 */
#include "core/model3d/K3dConversions.h"

namespace TS50
{

void ReadProto(const TsProtoBuf::Vec2& message, TVec2& value)
{
    value = TVec2(message.x(), message.y());
}

void ReadProto(const TsProtoBuf::Vec3& message, TVec3& value)
{
    value = TVec3(message.x(), message.y(), message.z());
}

void ReadProto(const TsProtoBuf::Vec4& message, TVec4& value)
{
    value = TVec4(message.x(), message.y(), message.z(), message.w());
}

void ReadProto(const TsProtoBuf::Quat& message, TVec4& value)
{
    // The quaternion's components sit in a nested Vec4 message, so the Vec4 reader does the work.
    ReadProto(message.xyzw(), value);
}

void ReadProto(const TsProtoBuf::Mat4& message, TMat4& value)
{
    // Row i of the message fills value.m[i], the same order WriteProto writes them, so a matrix
    // survives a write and read unchanged.
    ReadProto(message.row0(), value.m[0]);
    ReadProto(message.row1(), value.m[1]);
    ReadProto(message.row2(), value.m[2]);
    ReadProto(message.row3(), value.m[3]);
}

void ReadProto(const TsProtoBuf::Color& message, TColor32& value)
{
    value = TColor32(message.argb());
}

void ReadProto(const TsProtoBuf::Color& message, TColor& value)
{
    // The byte-to-float step is left to TColor::SetFromColor32, so both colour readers start from
    // the same packed value.
    TColor32 packed;
    ReadProto(message, packed);
    value.SetFromColor32(packed);
}

// The message's field order (ambient, emissive, diffuse, specular) differs from the material's
// member order; this mapping by name is the only one, in both directions.
void ReadProto(const TsProtoBuf::Material& message, TMaterial& value)
{
    ReadProto(message.ambient(), value.ambient);
    ReadProto(message.emissive(), value.emissive);
    ReadProto(message.diffuse(), value.diffuse);
    ReadProto(message.specular(), value.specular);
    value.power = message.power();
}

void WriteProto(const TVec2& value, TsProtoBuf::Vec2* message)
{
    message->set_x(value.x);
    message->set_y(value.y);
}

void WriteProto(const TVec3& value, TsProtoBuf::Vec3* message)
{
    message->set_x(value.x);
    message->set_y(value.y);
    message->set_z(value.z);
}

void WriteProto(const TVec4& value, TsProtoBuf::Vec4* message)
{
    message->set_x(value.x);
    message->set_y(value.y);
    message->set_z(value.z);
    message->set_w(value.w);
}

void WriteProto(const TVec4& value, TsProtoBuf::Quat* message)
{
    // mutable_xyzw creates the nested message when it is absent, so a written quaternion always
    // carries all four components.
    WriteProto(value, message->mutable_xyzw());
}

void WriteProto(const TMat4& value, TsProtoBuf::Mat4* message)
{
    WriteProto(value.m[0], message->mutable_row0());
    WriteProto(value.m[1], message->mutable_row1());
    WriteProto(value.m[2], message->mutable_row2());
    WriteProto(value.m[3], message->mutable_row3());
}

void WriteProto(const TColor32& value, TsProtoBuf::Color* message)
{
    message->set_argb(value.value);
}

void WriteProto(const TColor& value, TsProtoBuf::Color* message)
{
    TColor32 packed;
    packed.SetFromColor(value);
    WriteProto(packed, message);
}

void WriteProto(const TMaterial& value, TsProtoBuf::Material* message)
{
    // The write order differs from the read order without effect, since each colour goes to the
    // field of the same name.
    WriteProto(value.diffuse, message->mutable_diffuse());
    WriteProto(value.emissive, message->mutable_emissive());
    WriteProto(value.ambient, message->mutable_ambient());
    WriteProto(value.specular, message->mutable_specular());
    message->set_power(value.power);
}

namespace
{

// File value (index + 1) to primitive code.
constexpr int kPrimitiveCodes[] = {4, 6, 5, 2, 3, 1};
// kPrimitiveCodes[kTriangleFanValue - 1] is this code, so the two fallbacks name the same
// primitive in both directions.
constexpr int kTriangleFanCode = 6;
constexpr int kTriangleFanValue = 2;

} // namespace

int PrimitiveTypeToProto(int code)
{
    // Linear search over the six entries, each code appearing once; e.g. code 5 (triangle strip)
    // is found at index 2 and gives value 3.
    for (int value = 1; value <= 6; ++value)
        if (kPrimitiveCodes[value - 1] == code)
            return value;
    return kTriangleFanValue;
}

int PrimitiveTypeFromProto(int value)
{
    // Values outside 1 to 6, 0 included, fall back here; e.g. value 4 gives kPrimitiveCodes[3] =
    // 2, a line list.
    if (value < 1 || value > 6)
        return kTriangleFanCode;
    return kPrimitiveCodes[value - 1];
}

} // namespace TS50
