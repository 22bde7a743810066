// The platform object's answers to the device layer, its settings hook and the hardware report.

#include "core/platform/TPlatformData.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/TPlatform.h"
#include "core/platform/XmlText.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "os/gfx/GfxHardwareReport.h"
#include "os/gfx/GfxSystem.h"

#include <string>
#include <tinyxml.h>

namespace TS50
{

namespace
{

// The last pixel shader version written to the log.
uint32_t gLastPixelShaderVersion = 0;

// Turns the device layer's opaque context back into the platform object. A null context gives
// null, and every caller checks for that before using it.
TPlatformData* Self(void* context)
{
    return static_cast<TPlatformData*>(context);
}

void AddTextElement(TiXmlElement* parent, const char* name, const TString& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text.CStr()));
    parent->LinkEndChild(element);
}

// Copies the named children of `from` into the report: each with the text of its first child,
// "none" when it has none; names not found add nothing.
void CopyReportElements(TiXmlElement* report, const TiXmlElement* from,
                        std::initializer_list<const char*> names)
{
    if (!from)
        return;
    for (const char* name : names)
    {
        const TiXmlElement* element = from->FirstChildElement(name);
        if (!element)
            continue;
        const TiXmlNode* child = element->FirstChild();
        // For a text child, the value is its text. An element with no child at all, such as
        // <Language/>, is reported as "none" rather than left out.
        AddTextElement(report, name, child && child->Value() ? child->Value() : "none");
    }
}

// Walks down one level per name, each time to the first child element of that name. A missing
// level gives null. For a path such as {"DxDiag", "DisplayDevices", "DisplayDevice"}, only the
// first DisplayDevice is ever reached.
const TiXmlElement* Path(const TiXmlNode* node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        if (!node)
            return nullptr;
        node = node->FirstChildElement(name);
    }
    return node ? node->ToElement() : nullptr;
}

} // namespace

// Runs its checks in a fixed order and stops at the first failure, which is logged. The checks
// are: the greater-or-equal alpha test (skipped when the setting disables alpha testing), the
// render services' texture formats, a graphics system, three texture usages against the back
// buffer format, dynamic textures, and the shader versions when shaders are required.
bool TPlatformData::OnDeviceAcceptable(const GfxCaps* caps, GfxFormat adapterFormat,
                                       GfxFormat backBufferFormat, bool /*windowed*/,
                                       void* /*context*/)
{
    if (!GetSettingBool(kSettingDisableAlphaTest) &&
        !(caps->alphaCmpCaps & GFX_PCMPCAPS_GREATEREQUAL))
    {
        DebugLog("Device failed: No support for alpha test D3DCMP_GREATEREQUAL");
        return false;
    }
    if (!EngineServices().render.chooseTextureFormats())
        return false;
    GfxSystem* system = DxGetOrCreateD3D();
    if (!system)
        return false;
    struct TUsageCheck
    {
        uint32_t usage;
        const char* failure;
    };
    const TUsageCheck checks[] = {
        {GFX_USAGE_QUERY_POSTPIXELSHADER_BLENDING, "Device failed: No support for alpha blending."},
        {GFX_USAGE_QUERY_WRAPANDMIP,
         "Device failed: No support for texture wrapping and mipmapping."},
        {GFX_USAGE_RENDERTARGET, "Device failed: No support for render target textures."},
    };
    for (const TUsageCheck& check : checks)
    {
        if (GfxFailed(system->CheckDeviceFormat(caps->adapterOrdinal, caps->deviceType,
                                                adapterFormat, check.usage,
                                                GfxResourceType::Texture, backBufferFormat)))
        {
            DebugLog(check.failure);
            return false;
        }
    }
    if (!(caps->caps2 & GFX_CAPS2_DYNAMICTEXTURES))
    {
        DebugLog("Device failed: No support for dynamic textures.");
        return false;
    }
    // Logs the version only when it differs from the last one logged, so repeated calls for the
    // same device write it once.
    if (caps->pixelShaderVersion != gLastPixelShaderVersion)
    {
        DebugLog(TString::Format("Pixel Shader Version: %x", caps->pixelShaderVersion));
        gLastPixelShaderVersion = caps->pixelShaderVersion;
    }
    if (GetSettingBool(kSettingNeedShaders))
    {
        // The shader check runs only when the setting requires shaders. Without that setting, any
        // shader version passes.
        if (caps->pixelShaderVersion < GfxPixelShaderVersion(1, 4))
        {
            DebugLog("Device failed: No support for pixel shader 1.4.");
            return false;
        }
        if (caps->vertexShaderVersion < GfxVertexShaderVersion(1, 1))
        {
            DebugLog("Device failed: No support for vertex shader 1.1.");
            return false;
        }
    }
    // Every check above passed, so the back buffer format decides. Any format other than X8R8G8B8
    // is rejected, with no log line.
    return backBufferFormat == GfxFormat::X8R8G8B8;
}

bool TPlatformData::OnModifyDeviceSettings(TDxDeviceSettings* settings, void* /*context*/)
{
    // Device creation is always made multithreaded. A lockable back buffer is requested only when
    // there is no multisampling.
    settings->behaviorFlags |= GFX_CREATE_MULTITHREADED;
    if (settings->pp.multiSampleType == GFX_MULTISAMPLE_NONE)
        settings->pp.flags |= GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER;
    return true;
}

GfxResult TPlatformData::OnDeviceCreated(GfxDevice*, const GfxSurfaceDesc*, void*)
{
    TRenderServices& render = EngineServices().render;
    // The result of choosing texture formats is ignored here, unlike in OnDeviceAcceptable, where
    // a false answer rejects the device.
    render.chooseTextureFormats();
    render.onDeviceEvent(2);
    return GFX_OK;
}

GfxResult TPlatformData::OnDeviceReset(GfxDevice*, const GfxSurfaceDesc*, void* context)
{
    TEngineServices& services = EngineServices();
    // The file loader is held before the render lock is taken. Everything from SetActive through
    // the cursor image runs under the render lock.
    services.files.setLoaderHold(true);
    services.render.onDeviceEvent(1);
    // No texture work of another thread may run while the device is reset.
    services.render.lock();
    if (TPlatformData* self = Self(context))
        self->SetActive(true);
    services.render.chooseTextureFormats();
    services.files.onDeviceReset();
    if (TPlatform* root = TPlatform::Instance())
        root->GetOwnTaskList().Run(0);
    services.render.onDeviceEvent(0);
    services.render.setValue("initcache", "1");
    services.render.calibrateTextOffset();
    if (TPlatformData* self = Self(context))
        self->SetCursorImage(self->mCursorImage, self->mCursorHotX, self->mCursorHotY);
    services.render.unlock();
    return GFX_OK;
}

void TPlatformData::OnDeviceLost(void* context)
{
    if (TPlatformData* self = Self(context))
        self->SetDeviceLost(false);
    // Render event 4 comes first, then the file layer's device-lost handling. OnDeviceDestroyed
    // shares that file handling, with render event 3.
    EngineServices().render.onDeviceEvent(4);
    EngineServices().files.onDeviceLost();
}

void TPlatformData::OnDeviceDestroyed(void*)
{
    EngineServices().render.onDeviceEvent(3);
    EngineServices().files.onDeviceLost();
}

// Without a platform object nothing runs, and the sound update is skipped too. Queued events are
// delivered before the game's update, so the update sees them in the same frame.
void TPlatformData::OnFrameMove(double, float elapsed, void* context)
{
    TPlatformData* self = Self(context);
    if (!self)
        return;
    self->DispatchQueuedEvents();
    if (self->mUpdateCallback)
        self->mUpdateCallback(elapsed);
    EngineServices().sound.frameUpdate();
}

void TPlatformData::OnFrameRender(GfxDevice* device, double, float, void* context)
{
    TPlatformData* self = Self(context);
    if (!self || !device)
        return;
    // Keeps the game's viewport so that it can be restored after clearing the whole client area.
    GfxViewport kept;
    device->GetViewport(kept);
    PlatRect client;
    DxGetClientRect(&client);
    GfxViewport whole;
    whole.width = static_cast<uint32_t>(client.Width());
    whole.height = static_cast<uint32_t>(client.Height());
    device->SetViewport(whole);

    bool fullscreen = false;
    bool keepAspect = false;
    // Without an application root, both flags stay false and nothing is cleared.
    if (TPlatform* root = TPlatform::Instance())
        root->GetDisplayMode(nullptr, nullptr, &fullscreen, &keepAspect, nullptr);
    if (fullscreen && keepAspect)
    {
        // Black bars beside the game area.
        GfxResult result = device->Clear(0, nullptr, GFX_CLEAR_TARGET, 0x00000000, 1.0f, 0);
        if (GfxFailed(result))
            DxErrorReport(result, __FILE__, __LINE__);
    }
    // The restored viewport is the one the render callback draws into. Only the clear above used
    // the whole window.
    device->SetViewport(kept);
    if (self->mRenderCallback)
        self->mRenderCallback();
}

// Each key below triggers its action whenever it is written. Any other key is ignored here.
void TPlatformData::OnSettingChanged(const TString& key, const TString& value)
{
    if (key == kSettingMemoryMax)
    {
        // The value becomes a formatted text handed to SetLogDirectory. For example, "512" gives
        // "__MEMORYMAX__=512".
        TString cap = TString::Format("__MEMORYMAX__=%d", value.ToInt());
        SetLogDirectory(cap.CStr());
    }
    else if (key == kSettingViewportScale)
    {
        // The value is read as a float and stored. GetViewportScale reports it only while the
        // program is hosted.
        mViewportScale = value.ToFloat();
    }
    else if (key == kSettingCollectSpecs)
    {
        // The written value is the folder. An empty value is refused and logged by
        // WriteHardwareReport.
        WriteHardwareReport(value);
    }
    else if (key == kSettingGetSpecs)
    {
        // Builds the report anew on each write and stores it under the setting "specs".
        SetSetting("specs", BuildSpecsReport());
    }
    else if (key == kSettingCollectDxSpecs)
    {
        // Collecting, stopping and dumping the graphics resource usage are three separate keys,
        // and each forwards to the render services.
        EngineServices().render.enableResourceQuery(true);
    }
    else if (key == kSettingStopDxSpecs)
    {
        EngineServices().render.enableResourceQuery(false);
    }
    else if (key == kSettingDumpDxSpecs)
    {
        EngineServices().render.reportResourceUsage();
    }
}

// The path is the folder plus "/dxdiag.xml". For example, "C:/tmp" gives "C:/tmp/dxdiag.xml". A
// failed write is logged with that full path.
bool WriteHardwareReport(const TString& folder)
{
    if (folder.IsEmpty())
    {
        DebugLog("Hardware report: no folder given");
        return false;
    }
    const std::string path = std::string(folder.CStr()) + "/dxdiag.xml";
    if (!EngineServices().files.replaceFile(path, GfxBuildHardwareReport()))
    {
        DebugLog(TString::Format("Hardware report: cannot write %s", path.c_str()));
        return false;
    }
    return true;
}

// The result is one <specs> element. It holds either a single NoDX9 note or the capability fields
// of adapter 0, followed by whatever the report file supplies.
TString BuildSpecsReport()
{
    TiXmlDocument document;
    auto* specs = new TiXmlElement("specs");
    document.LinkEndChild(specs);

    GfxSystem* system = DxGetOrCreateD3D();
    if (!system)
    {
        AddTextElement(specs, "NoDX9", "DirectX 9 lib not found or couldn't load");
    }
    else
    {
        GfxCaps caps;
        GfxResult result = system->GetDeviceCaps(0, GfxDeviceType::Hal, caps);
        // A failed capability query is reported, then replaced by a default-constructed caps, so
        // every field below is still written.
        if (GfxFailed(result))
        {
            DxErrorReport(result, __FILE__, __LINE__);
            caps = GfxCaps();
        }
        AddTextElement(specs, "MaxTextureSize",
                       TString::Format("%dx%d", caps.maxTextureWidth, caps.maxTextureHeight));
        // Shader versions and capability masks are written in hexadecimal. Counts and the texture
        // size are written in decimal; for example, a 4096 by 2048 limit gives "4096x2048".
        AddTextElement(specs, "PixelShaderMask", TString::Format("%x", caps.pixelShaderVersion));
        AddTextElement(specs, "VertexShaderMask", TString::Format("%x", caps.vertexShaderVersion));
        AddTextElement(specs, "MaxSimultaneousTextures",
                       TString::Format("%d", caps.maxSimultaneousTextures));
        AddTextElement(specs, "MaxPrimitiveCount", TString::Format("%d", caps.maxPrimitiveCount));
        AddTextElement(specs, "StretchRectFilterCaps",
                       TString::Format("%x", caps.stretchRectFilterCaps));
        AddTextElement(specs, "TextureAddressCaps", TString::Format("%x", caps.textureAddressCaps));
        AddTextElement(specs, "PrimitiveMiscCaps", TString::Format("%x", caps.primitiveMiscCaps));
        AddTextElement(specs, "RasterCaps", TString::Format("%x", caps.rasterCaps));
        AddTextElement(specs, "DevCaps", TString::Format("%x", caps.devCaps));
        AddTextElement(specs, "FVFCaps", TString::Format("%x", caps.fvfCaps));
    }

    std::string text;
    TiXmlDocument report("user:dxdiag.xml");
    // When the file cannot be read, the document stays empty and Error() stays false. Each Path
    // call then returns null at "DxDiag", and nothing is copied.
    if (EngineServices().files.readFile("user:dxdiag.xml", &text))
        ParseXmlText(&report, text, TIXML_ENCODING_UTF8);
    // A file that fails to parse sets Error(), and the whole file part is skipped. The capability
    // part above is kept.
    if (!report.Error())
    {
        const TiXmlNode* root = &report;
        CopyReportElements(specs, Path(root, {"DxDiag", "SystemInformation"}),
                           {"MachineName", "OperatingSystem", "Language", "PageFile", "Processor",
                            "Memory", "DirectXVersion"});
        CopyReportElements(specs, Path(root, {"DxDiag", "DisplayDevices", "DisplayDevice"}),
                           {"CardName", "Manufacturer", "ChipType", "DACType", "DeviceKey",
                            "DisplayMemory", "CurrentMode", "MonitorMaxRes", "DriverVersion",
                            "DriverDate", "DriverSize", "DDIVersion", "DeviceIdentifier",
                            "VendorID", "DeviceID", "RevisionID"});
        CopyReportElements(specs,
                           Path(root, {"DxDiag", "DirectSound", "SoundDevices", "SoundDevice"}),
                           {"Description", "HardwareID", "DriverDate", "DriverSize",
                            "DriverProvider", "PrimaryBuffers"});
    }

    // The printer turns the assembled document into text. That text is what the "specs" setting
    // receives.
    TiXmlPrinter printer;
    document.Accept(&printer);
    return TString(printer.CStr());
}

} // namespace TS50
