/*
 * Connects the texture code to the engine. The asset manager gets a surface-texture maker for each
 * image extension. The engine's render table gets texture lookup, immediate loading and the
 * per-device format choice. The tracker hooks forward to the one tracker instance. The format
 * choice reads the device settings and, before a device exists, takes the adapter's current
 * display format instead.
 */
#include "core/render/TextureServices.h"

#include "core/files/TAssetManager.h"
#include "core/platform/EngineServices.h"
#include "core/platform/device/TDxState.h"
#include "core/render/RenderTextures.h"
#include "core/render/TAnimatedTexture.h"
#include "core/render/TDxTextureData.h"
#include "core/render/TSurfaceTexture.h"
#include "core/render/TTextureTracker.h"

namespace TS50
{

namespace
{

std::shared_ptr<TAsset> MakeTextureAsset(const TString& name)
{
    return TSurfaceTexture::Load(name, false);
}

} // namespace

bool ChooseTextureFormatsForCurrentDevice()
{
    GfxSystem* system = DxGetOrCreateD3D();
    if (!system)
        return false;
    const TDxDeviceSettings settings = DxGetDeviceSettings();
    GfxFormat adapterFormat = settings.adapterFormat;
    GfxDeviceType type = settings.deviceType;
    if (adapterFormat == GfxFormat::Unknown)
    {
        // No device yet: windowed devices run on the desktop's format.
        GfxDisplayMode mode;
        if (GfxFailed(system->GetAdapterDisplayMode(settings.adapterOrdinal, mode)))
            return false;
        adapterFormat = mode.format;
        // The choice is then made for the HAL device type.
        type = GfxDeviceType::Hal;
    }
    return TDxTextureData::ChooseFormats(system, settings.adapterOrdinal, type, adapterFormat);
}

void RegisterTextureServices()
{
    for (const char* extension : {"jpg", "png", "jp2", "pvr"})
        TAssetManager::RegisterAssetKind(extension, MakeTextureAsset);
    RegisterAnimatedTextureAssets();

    TRenderServices& render = EngineServices().render;
    render.chooseTextureFormats = ChooseTextureFormatsForCurrentDevice;
    // Loads a texture that is not yet loaded on the spot and turns a failed load into an empty
    // pointer, so the caller gets a texture or nothing.
    render.getTexture = [](TString name)
    {
        std::shared_ptr<TTexture> texture = TTexture::Get(name);
        if (texture && texture->GetLoadState() == TAsset::kNotLoaded)
            texture->LoadNow();
        if (texture && texture->GetLoadState() == TAsset::kFailed)
            return std::shared_ptr<TTexture>();
        return texture;
    };
    // Unlike getTexture, a failure here is not reported; the caller has to read the load state.
    render.loadTextureNow = [](const std::shared_ptr<TTexture>& texture)
    {
        if (texture && texture->GetLoadState() == TAsset::kNotLoaded)
            texture->LoadNow();
    };
    render.setNoFlipCenter = [] { TTexture::SetNoFlipCenter(); };

    TTextureTrackerHooks& hooks = TextureTrackerHooks();
    hooks.beginFrame = [] { TTextureTracker::Instance()->BeginFrame(); };
    hooks.textureUsed = [](const std::shared_ptr<TTexture>& texture)
    { TTextureTracker::Instance()->TextureUsed(texture); };
    hooks.reset = [] { TTextureTracker::Instance()->Reset(); };
    hooks.thrashBytes = [] { return TTextureTracker::Instance()->GetThrashBytes(); };
}

} // namespace TS50
