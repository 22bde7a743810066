/*
 * Constructs lights and render states. A light's default range is the square root of FLT_MAX, so
 * squaring it stays finite. A render state starts in an unknown state, and Invalidate puts it back
 * there, using sentinel values that no request matches.
 */
#include "core/render/TRenderState.h"

#include "core/render/RenderTextures.h"

#include <cfloat>
#include <cmath>

namespace TS50
{

TLight::TLight() : range(std::sqrt(FLT_MAX)) {}

bool TLight::operator==(const TLight& o) const
{
    return type == o.type && diffuse == o.diffuse && specular == o.specular &&
           ambient == o.ambient && position == o.position && direction == o.direction &&
           range == o.range && attenuation0 == o.attenuation0 && attenuation1 == o.attenuation1 &&
           attenuation2 == o.attenuation2 && theta == o.theta && phi == o.phi &&
           enabled == o.enabled;
}

TRenderState::TRenderState()
{
    Invalidate();
}

void TRenderState::Invalidate()
{
    shadeMode = kStateNotSet;
    blendMode = kStateNotSet;
    textureFilter = kStateNotSet;
    for (auto& stage : addressing)
        stage[0] = stage[1] = kStateNotSet;
    cullMode = kStateNotSet;
    texture = NullTexture();
    boundTexture = NullTexture();
    rampTexture = NullTexture();
    // These are the sentinels: 2 for the booleans, -1 for the alpha reference, and negative alpha
    // in the ambient colour and the material ambient. Any real request therefore compares unequal
    // and is sent in full.
    depthWrite = depthTest = colorWrite = alphaWrite = kUnknownBool;
    alphaRef = -1;
    lights.clear();
    ambient = TColor(0, 0, 0, -1.0f);
    material = TMaterial();
    material.ambient.a = -100.0f;
}

} // namespace TS50
