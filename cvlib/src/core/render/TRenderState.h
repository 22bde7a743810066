#pragma once

// A description of the device state a draw wants. Callers write the states they want into the
// renderer's requested record; before each draw the renderer compares it with the applied
// record (what the device was last given) and sends only the differences.

#include "core/platform/TColor.h"
#include "core/platform/TVec.h"
#include "core/render/RenderStateValues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace TS50
{

class TTexture;

// A fixed-function light.
struct TLight
{
    int32_t type = kLightDirectional; // a TLightType
    TColor diffuse{1, 1, 1, 0};
    TColor specular;
    TColor ambient;
    TVec3 position;
    TVec3 direction{0, 0, 1};
    float range;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
    bool enabled = true;

    TLight();
    bool operator==(const TLight& o) const;
};

// The fixed-function material, in the device's layout.
struct TMaterial
{
    TColor diffuse;
    TColor ambient;
    TColor specular;
    TColor emissive;
    float power = 0;

    bool operator==(const TMaterial& o) const = default;
};
static_assert(sizeof(TMaterial) == 68);

struct TRenderState
{
    static constexpr int kStages = 8;
    // Booleans are 0 or 1; 2 is unknown.
    static constexpr int32_t kUnknownBool = 2;

    // The values of RenderStateValues.h, per state.
    int32_t shadeMode = 0;
    int32_t blendMode = 0;
    int32_t textureFilter = 0;
    int32_t addressing[kStages][2] = {};
    int32_t cullMode = 0;
    std::shared_ptr<TTexture> texture;
    // In the applied record: the texture whose device texture is bound to stage 0 (a proxy's
    // parent).
    std::shared_ptr<TTexture> boundTexture;
    int32_t depthWrite = 0;
    int32_t depthTest = 0;
    int32_t colorWrite = 0;
    int32_t alphaWrite = 0;
    int32_t alphaRef = 0;
    std::shared_ptr<TTexture> rampTexture;
    std::vector<TLight> lights;
    TColor ambient;
    TMaterial material;

    // Constructed unknown.
    TRenderState();
    // Marks every state unknown: values no request uses, and the null texture (which differs
    // from every real texture and from none), so the next comparison sends everything.
    void Invalidate();
};

} // namespace TS50
