// States, values and records of the drawing half of the graphics device.
//
// State numbers and values keep the Direct3D 9 numbers the engine's tables were written
// with; all of them are below the renderer's cache bounds (render states < 256, stage and
// sampler states < 64, stages 0-3). Matrices are row-vector (a point is the row v, moved by
// v x M), stored row by row.
#pragma once

#include <cstdint>

namespace TS50
{

// ---------------------------------------------------------------------------------------------
// Render states and their values

enum class GfxRenderState : uint32_t
{
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    SpecularEnable = 29,
    TextureFactor = 60,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    ScissorTestEnable = 174,
    AntialiasedLineEnable = 176,
    SeparateAlphaBlendEnable = 206,
    SrcBlendAlpha = 207,
    DestBlendAlpha = 208,
};
inline constexpr uint32_t GFX_RENDERSTATE_COUNT = 256;

// Fill modes.
inline constexpr uint32_t GFX_FILL_POINT = 1;
inline constexpr uint32_t GFX_FILL_WIREFRAME = 2;
inline constexpr uint32_t GFX_FILL_SOLID = 3;
// Shade modes.
inline constexpr uint32_t GFX_SHADE_FLAT = 1;
inline constexpr uint32_t GFX_SHADE_GOURAUD = 2;
// Blend factors.
inline constexpr uint32_t GFX_BLEND_ZERO = 1;
inline constexpr uint32_t GFX_BLEND_ONE = 2;
inline constexpr uint32_t GFX_BLEND_SRCCOLOR = 3;
inline constexpr uint32_t GFX_BLEND_INVSRCCOLOR = 4;
inline constexpr uint32_t GFX_BLEND_SRCALPHA = 5;
inline constexpr uint32_t GFX_BLEND_INVSRCALPHA = 6;
inline constexpr uint32_t GFX_BLEND_DESTALPHA = 7;
inline constexpr uint32_t GFX_BLEND_INVDESTALPHA = 8;
inline constexpr uint32_t GFX_BLEND_DESTCOLOR = 9;
inline constexpr uint32_t GFX_BLEND_INVDESTCOLOR = 10;
// Cull modes (the winding that is culled, on screen).
inline constexpr uint32_t GFX_CULL_NONE = 1;
inline constexpr uint32_t GFX_CULL_CW = 2;
inline constexpr uint32_t GFX_CULL_CCW = 3;
// Comparison functions (depth and alpha tests).
inline constexpr uint32_t GFX_CMP_NEVER = 1;
inline constexpr uint32_t GFX_CMP_LESS = 2;
inline constexpr uint32_t GFX_CMP_EQUAL = 3;
inline constexpr uint32_t GFX_CMP_LESSEQUAL = 4;
inline constexpr uint32_t GFX_CMP_GREATER = 5;
inline constexpr uint32_t GFX_CMP_NOTEQUAL = 6;
inline constexpr uint32_t GFX_CMP_GREATEREQUAL = 7;
inline constexpr uint32_t GFX_CMP_ALWAYS = 8;

// ---------------------------------------------------------------------------------------------
// Texture stages (fixed-function combiners) and samplers

inline constexpr uint32_t GFX_MAX_STAGES = 4;

enum class GfxTextureStageState : uint32_t
{
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
};
inline constexpr uint32_t GFX_STAGESTATE_COUNT = 64;

// Stage operations.
inline constexpr uint32_t GFX_TOP_DISABLE = 1;
inline constexpr uint32_t GFX_TOP_SELECTARG1 = 2;
inline constexpr uint32_t GFX_TOP_SELECTARG2 = 3;
inline constexpr uint32_t GFX_TOP_MODULATE = 4;
// Stage arguments.
inline constexpr uint32_t GFX_TA_DIFFUSE = 0;
inline constexpr uint32_t GFX_TA_CURRENT = 1;
inline constexpr uint32_t GFX_TA_TEXTURE = 2;
inline constexpr uint32_t GFX_TA_TFACTOR = 3;

enum class GfxSamplerState : uint32_t
{
    AddressU = 1,
    AddressV = 2,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
};

inline constexpr uint32_t GFX_TADDRESS_WRAP = 1;
inline constexpr uint32_t GFX_TADDRESS_MIRROR = 2;
inline constexpr uint32_t GFX_TADDRESS_CLAMP = 3;
inline constexpr uint32_t GFX_TEXF_NONE = 0;
inline constexpr uint32_t GFX_TEXF_POINT = 1;
inline constexpr uint32_t GFX_TEXF_LINEAR = 2;

// ---------------------------------------------------------------------------------------------
// Geometry

enum class GfxPrimitiveType : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Vertices a primitive count takes (0 for an unknown type).
uint32_t GfxVertexCount(GfxPrimitiveType type, uint32_t primitiveCount);

enum class GfxIndexFormat : uint32_t
{
    Index16 = 101,
    Index32 = 102,
};

// Flexible vertex format bits. Elements lie in this order: position (3 floats, or 4 with
// XYZRHW), normal (3 floats), diffuse (a colour, bytes B, G, R, A), specular (likewise),
// then the texture coordinate sets (2 floats each).
inline constexpr uint32_t GFX_FVF_XYZ = 0x002;
inline constexpr uint32_t GFX_FVF_XYZRHW = 0x004;
inline constexpr uint32_t GFX_FVF_NORMAL = 0x010;
inline constexpr uint32_t GFX_FVF_DIFFUSE = 0x040;
inline constexpr uint32_t GFX_FVF_SPECULAR = 0x080;
inline constexpr uint32_t GFX_FVF_TEX1 = 0x100;
inline constexpr uint32_t GFX_FVF_TEXCOUNT_MASK = 0xF00;

// Where each element of a vertex lies; -1 for an element the format has not.
struct GfxVertexLayout
{
    uint32_t stride = 0;
    bool pretransformed = false;
    int32_t position = -1;
    int32_t normal = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t texCoord0 = -1;
};

// The layout of a flexible vertex format; false for formats the layer does not draw
// (no position, or bits it does not know).
bool GfxLayoutFromFvf(uint32_t fvf, GfxVertexLayout& layout);

// One element of a vertex declaration; a list ends with the element whose stream is 0xFF.
struct GfxVertexElement
{
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;
};
inline constexpr uint8_t GFX_DECLTYPE_FLOAT2 = 1;
inline constexpr uint8_t GFX_DECLTYPE_FLOAT3 = 2;
inline constexpr uint8_t GFX_DECLTYPE_FLOAT4 = 3;
inline constexpr uint8_t GFX_DECLTYPE_COLOR = 4;
inline constexpr uint8_t GFX_DECLUSAGE_POSITION = 0;
inline constexpr uint8_t GFX_DECLUSAGE_NORMAL = 3;
inline constexpr uint8_t GFX_DECLUSAGE_TEXCOORD = 5;
inline constexpr uint8_t GFX_DECLUSAGE_COLOR = 10;
inline constexpr GfxVertexElement GFX_DECL_END = {0xFF, 0, 17, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// Transforms, lights and materials

enum class GfxTransformState : uint32_t
{
    View = 2,
    Projection = 3,
    World = 256,
};

struct GfxMatrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    bool operator==(const GfxMatrix&) const = default;
};
GfxMatrix GfxMultiply(const GfxMatrix& a, const GfxMatrix& b);

struct GfxColorValue
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const GfxColorValue&) const = default;
};

struct GfxVector
{
    float x = 0, y = 0, z = 0;
    bool operator==(const GfxVector&) const = default;
};

inline constexpr uint32_t GFX_LIGHT_POINT = 1;
inline constexpr uint32_t GFX_LIGHT_SPOT = 2;
inline constexpr uint32_t GFX_LIGHT_DIRECTIONAL = 3;

// A fixed-function light: direction is where the light travels; range, falloff, theta and
// phi follow the Direct3D 9 meaning (the OpenGL device approximates spots and ignores range).
struct GfxLight
{
    uint32_t type = GFX_LIGHT_DIRECTIONAL;
    GfxColorValue diffuse;
    GfxColorValue specular;
    GfxColorValue ambient;
    GfxVector position;
    GfxVector direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;

    bool operator==(const GfxLight&) const = default;
};
static_assert(sizeof(GfxLight) == 104);

struct GfxMaterial
{
    GfxColorValue diffuse;
    GfxColorValue ambient;
    GfxColorValue specular;
    GfxColorValue emissive;
    float power = 0;

    bool operator==(const GfxMaterial&) const = default;
};
static_assert(sizeof(GfxMaterial) == 68);

// Lights a device can hold (indexes 0 to GFX_MAX_LIGHTS - 1).
inline constexpr uint32_t GFX_MAX_LIGHTS = 8;

// ---------------------------------------------------------------------------------------------
// Locks, queries, cube faces

inline constexpr uint32_t GFX_LOCK_READONLY = 0x10;
inline constexpr uint32_t GFX_LOCK_DISCARD = 0x2000;
inline constexpr uint32_t GFX_USAGE_AUTOGENMIPMAP = 0x400;

struct GfxLockedRect
{
    int32_t pitch = 0; // bytes from one row to the next
    void* bits = nullptr;
};

enum class GfxCubeFace : uint32_t
{
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
};

enum class GfxQueryType : uint32_t
{
    ResourceManager = 5,
};
inline constexpr uint32_t GFX_ISSUE_END = 0x1;
inline constexpr uint32_t GFX_GETDATA_FLUSH = 0x1;
// The resource manager's answer: 8 resource types x 11 counters.
inline constexpr uint32_t GFX_RESOURCEMANAGER_BYTES = 352;

} // namespace TS50
