/*
 * Checks how engine values (vectors, quaternions, matrices, colours, materials and primitive type
 * codes) convert to and from their protobuf messages. RoundTrip writes a value, serializes the
 * message, parses it into a fresh one and reads it back, so writer, wire format and reader are
 * tested together. SameBits compares raw bytes, so NaN, negative zero and denormals pass only when
 * their bits survive. Other tests pin exact wire bytes, the zeros read for absent fields and the
 * required vector components.
 */
#include "tests/core/model3d/K3dTestBytes.h"

#include "core/model3d/K3dConversions.h"
#include "core/model3d/camera.pb.h"
#include "core/model3d/skeleton.pb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace TS50;
using k3dtest::Hex;

namespace
{

// memcmp makes a NaN equal to itself and tells -0.0 from 0.0, which operator== would not.
template <class T> bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Message must be given explicitly because the value type alone does not pick one; for example,
// TVec4 goes through both Vec4 and Quat.
template <class Message, class Value> Value RoundTrip(const Value& value)
{
    Message message;
    WriteProto(value, &message);
    // Catches a writer that leaves a required field unset; such a message would still serialize
    // but fail to parse.
    EXPECT_TRUE(message.IsInitialized());
    Message parsed;
    EXPECT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
    Value back;
    ReadProto(parsed, back);
    return back;
}

} // namespace

TEST(K3dValueBytes, SerializeAsTheFormatFixes)
{
    TsProtoBuf::Vec3 vec;
    WriteProto(TVec3(1, 2, 3), &vec);
    EXPECT_EQ(Hex(vec.SerializeAsString()), "0D 00 00 80 3F 15 00 00 00 40 1D 00 00 40 40");

    TsProtoBuf::Color color;
    WriteProto(TColor32(0xFF336699u), &color);
    EXPECT_EQ(Hex(color.SerializeAsString()), "08 99 CD CD F9 0F");
    TColor read;
    ReadProto(color, read);
    EXPECT_EQ(read, TColor(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f));
}

TEST(K3dValueRoundTrip, VectorsAndMatricesComeBackBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Rows cover zeros, negative zero with a large magnitude, the smallest denormal beside NaN,
    // and fractions with no exact binary form.
    const float cases[][4] = {{0, 0, 0, 0},
                              {1, -2.5f, 3e30f, -0.0f},
                              {tiny, -tiny, nan, 1e-38f},
                              {0.1f, 0.2f, 0.3f, 0.7071068f}};
    for (const auto& c : cases)
    {
        const TVec2 v2(c[0], c[1]);
        const TVec3 v3(c[0], c[1], c[2]);
        const TVec4 v4(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(SameBits(RoundTrip<TsProtoBuf::Vec2>(v2), v2));
        EXPECT_TRUE(SameBits(RoundTrip<TsProtoBuf::Vec3>(v3), v3));
        EXPECT_TRUE(SameBits(RoundTrip<TsProtoBuf::Vec4>(v4), v4));
        // A quaternion is stored as given, not normalised.
        EXPECT_TRUE(SameBits(RoundTrip<TsProtoBuf::Quat>(v4), v4));
    }
    // The trailing -0.0 shows that the sign of zero survives in a matrix too.
    const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -0.0f);
    EXPECT_TRUE(SameBits(RoundTrip<TsProtoBuf::Mat4>(m), m));

    // Rows are stored as the engine keeps them: row3 carries the translation.
    TsProtoBuf::Mat4 message;
    WriteProto(TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1), &message);
    EXPECT_EQ(message.row3().x(), 7.0f);
    EXPECT_EQ(message.row0().w(), 0.0f);
}

TEST(K3dValueRoundTrip, ColoursPackTruncatingAndUnpackByBytes)
{
    struct Case
    {
        TColor color;
        uint32_t argb;
    };
    // Packing truncates rather than rounds: 0.5 * 255 = 127.5 gives 0x7F, while 0.8 * 255 = 204
    // gives exactly 0xCC.
    const Case cases[] = {
        {TColor(1, 0.5f, 0, 1), 0xFFFF7F00u},
        {TColor(0, 0, 0, 0), 0x00000000u},
        {TColor(1, 1, 1, 1), 0xFFFFFFFFu},
        {TColor(0.2f, 0.4f, 0.6f, 0.8f), 0xCC336699u},
    };
    for (const Case& c : cases)
    {
        TsProtoBuf::Color message;
        WriteProto(c.color, &message);
        EXPECT_EQ(message.argb(), c.argb);
        TColor back;
        ReadProto(message, back);
        for (float diff :
             {c.color.r - back.r, c.color.g - back.g, c.color.b - back.b, c.color.a - back.a})
        {
            // After truncation each channel comes back no higher than it went in and at most one
            // step of 1/255 lower; 1e-6 allows for float error.
            EXPECT_GE(diff, -1e-6f);
            EXPECT_LE(diff, 1.0f / 255.0f + 1e-6f);
        }
    }
    // The packed form is kept bit for bit, alpha included.
    EXPECT_EQ(RoundTrip<TsProtoBuf::Color>(TColor32(0x80FF0000u)), TColor32(0x80FF0000u));
}

TEST(K3dValueRoundTrip, MaterialMapsEachColourByName)
{
    TMaterial material;
    material.diffuse = TColor(1, 0, 0, 1);
    material.ambient = TColor(0, 1, 0, 1);
    material.specular = TColor(0, 0, 1, 1);
    // An alpha of 0 here shows that each colour keeps its own alpha byte.
    material.emissive = TColor(1, 1, 0, 0);
    material.power = 12.5f;
    TsProtoBuf::Material message;
    WriteProto(material, &message);
    EXPECT_EQ(message.diffuse().argb(), 0xFFFF0000u);
    EXPECT_EQ(message.ambient().argb(), 0xFF00FF00u);
    EXPECT_EQ(message.specular().argb(), 0xFF0000FFu);
    EXPECT_EQ(message.emissive().argb(), 0x00FFFF00u);
    EXPECT_TRUE(message.has_power());
    EXPECT_EQ(RoundTrip<TsProtoBuf::Material>(material), material);
}

TEST(K3dValueDefaults, AbsentFieldsReadAsZeros)
{
    // A material holding only diffuse.
    TsProtoBuf::Material onlyDiffuse;
    onlyDiffuse.mutable_diffuse()->set_argb(0xFF0000FFu);
    TMaterial material;
    material.ambient = TColor(1, 1, 1, 1);
    material.power = 5;
    // Reading resets every field the message lacks, so a reused material keeps no stale ambient or
    // power.
    ReadProto(onlyDiffuse, material);
    EXPECT_EQ(material.diffuse, TColor(0, 0, 1, 1));
    EXPECT_EQ(material.ambient, TColor());
    EXPECT_EQ(material.specular, TColor());
    EXPECT_EQ(material.emissive, TColor());
    EXPECT_EQ(material.power, 0.0f);

    // An absent matrix is the zero matrix and an absent quaternion all zeros, not identities.
    TsProtoBuf::Camera camera;
    TMat4 m;
    // transform() of an unset field yields the default message, whose rows read as zeros.
    ReadProto(camera.transform(), m);
    EXPECT_EQ(m, TMat4(TVec4(), TVec4(), TVec4(), TVec4()));
    TsProtoBuf::Skeleton_Bone bone;
    TVec4 q(1, 2, 3, 4);
    ReadProto(bone.rotation(), q);
    EXPECT_EQ(q, TVec4());
    TVec3 t(1, 2, 3);
    ReadProto(bone.translation(), t);
    EXPECT_EQ(t, TVec3());
}

TEST(K3dValueDefaults, EveryVectorComponentIsRequired)
{
    TsProtoBuf::Vec2 onlyX;
    onlyX.set_x(1);
    // Vector components are required fields, so a partly filled message reports itself
    // uninitialized.
    EXPECT_FALSE(onlyX.IsInitialized());
    TsProtoBuf::Mat4 threeRows;
    WriteProto(TMat4(), &threeRows);
    threeRows.clear_row2();
    EXPECT_FALSE(threeRows.IsInitialized());
    TsProtoBuf::Quat emptyRotation;
    // mutable_xyzw creates an empty nested vector that lacks its required components.
    emptyRotation.mutable_xyzw();
    EXPECT_FALSE(emptyRotation.IsInitialized());
}

TEST(K3dPrimitiveTypes, ConvertBothWaysWithFanForUnknowns)
{
    // {renderer code, file value}: the table rows.
    const int rows[][2] = {{4, 1}, {6, 2}, {5, 3}, {2, 4}, {3, 5}, {1, 6}};
    // Checking each row both ways shows that the six codes map one to one.
    for (const auto& row : rows)
    {
        EXPECT_EQ(PrimitiveTypeToProto(row[0]), row[1]) << row[0];
        EXPECT_EQ(PrimitiveTypeFromProto(row[1]), row[0]) << row[1];
    }
    // Unknown values fall back to one fixed code in each direction, 2 when writing and 6 when
    // reading, which is the {6, 2} row of the table.
    for (int unknown : {0, 7, -1, 100})
    {
        EXPECT_EQ(PrimitiveTypeToProto(unknown), 2) << unknown;
        EXPECT_EQ(PrimitiveTypeFromProto(unknown), 6) << unknown;
    }
}
