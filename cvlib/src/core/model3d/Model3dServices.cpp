/*
 * Fills the render entries of the engine service table with lambdas that forward to the 3D
 * classes, then registers the container asset kinds.
 */
#include "core/model3d/Model3dServices.h"

#include "core/model3d/TContainerFile.h"
#include "core/model3d/TInkingEffect.h"
#include "core/model3d/TSilhouette.h"
#include "core/model3d/TToonShadingEffect.h"
#include "core/platform/EngineServices.h"

namespace TS50
{

void RegisterModel3dServices()
{
    TRenderServices& render = EngineServices().render;
    render.freeOutlineBuffers = [] { TSilhouette::FreeBuffers(); };
    // The renderer's effect factory makes the 3D effects through these.
    render.create3dEffect = []() -> std::shared_ptr<TEffect> { return T3dEffect::Create(); };
    // Each factory returns a new effect as shared_ptr<TEffect>, the base type the service table
    // holds.
    render.createInkingEffect = []() -> std::shared_ptr<TEffect>
    { return TInkingEffect::Create(); };
    render.createToonShadingEffect = []() -> std::shared_ptr<TEffect>
    { return TToonShadingEffect::Create(); };
    RegisterContainerAssetKinds();
}

} // namespace TS50
