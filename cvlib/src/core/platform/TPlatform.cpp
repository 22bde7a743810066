/*
 * Implements the application root. The constructor seeds the random generator, installs the
 * settings hook, and sets up the file system, string tables, the metrics handler and sound. The
 * destructor tears these down in a fixed order. gRoot is set early in construction and cleared in
 * the destructor, and the settings hook reads it to pass each change on to the platform object.
 * The other methods hand off to the platform object or the engine services, and the display
 * methods read the live device's present parameters.
 */
#include "core/platform/TPlatform.h"

#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/SettingKeys.h"
#include "core/platform/Settings.h"
#include "core/platform/TClock.h"
#include "core/platform/TFormatState.h"
#include "core/platform/TGameState.h"
#include "core/platform/TPlatformData.h"
#include "core/platform/device/DxDevice.h"
#include "core/platform/device/TDxState.h"
#include "os/window/PlatMessage.h"

#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>

namespace TS50
{

namespace
{

// The single root: Instance returns it, and DeleteInstance deletes it, whose destructor sets it
// back to null.
TPlatform* gRoot = nullptr;

// The engine's settings hook, live while the root holds its platform object.
void ForwardSettingChange(const TString& key, const TString& value)
{
    // Changes made before the root holds its platform object, or after the destructor cleared
    // gRoot, are not passed on.
    if (gRoot && gRoot->GetPlatformData())
        gRoot->GetPlatformData()->OnSettingChanged(key, value);
}

// The text after a switch up to the first blank (or the end of the line).
TString SwitchWord(const char* commandLine, const char* name)
{
    // Matches the first occurrence anywhere in the line; with "-url=abc -w" and the name "-url="
    // the result is "abc".
    const char* start = std::strstr(commandLine, name);
    if (!start)
        return TString();
    start += std::strlen(name);
    return TString(start, static_cast<int>(std::strcspn(start, " ")));
}

// The longest output a local-time format may ask for; a format that still gives nothing at
// this size gives nothing at all (such as one of only "%p" in a locale without AM/PM).
constexpr size_t kMaxLocalTimeChars = 6400;

// Adds every name of a data folder that begins with "string" and names an XML file.
void AddStringTablesOf(const char* prefix, TStringTable* table)
{
    TFileServices& files = EngineServices().files;
    TString name;
    int prefixLength = static_cast<int>(std::strlen(prefix));
    while (files.fileFindNext(prefix, name, false))
    {
        // The names found carry the folder prefix, so it is cut off before matching:
        // "user:strings_de.xml" becomes "strings_de.xml", which is added.
        TString fileName = name.Substring(prefixLength);
        if (std::strncmp(fileName.CStr(), "string", 6) == 0 && std::strstr(fileName.CStr(), ".xml"))
            files.addStringTableFile(table, name);
    }
}

} // namespace

TPlatform::TPlatform(TPlatformData* platformData)
{
    UpdateCheatMode();
    // The JPEG-2000 decoder keeps no global state, so it needs no start-up call.
    gRoot = this;

    // ForwardSettingChange would not pass these defaults on, as mPlatformData is still null here.
    SetSetting(kSettingMemoryMax, TString::Format("%d", kDefaultMemoryMax));
    SetSetting(kSettingVirtualVram, TString::Format("%d", kDefaultVirtualVram));
    const char* commandLine = TPlatformData::GetCommandLine();
    if (std::strstr(commandLine, "-url="))
        SetSetting(kSettingDownloadUrl, SwitchWord(commandLine, "-url="));
    if (std::strstr(commandLine, "--stringtest"))
        SetSetting(kSettingStringTest, "1");

    mPlatformData = platformData;
    SetSettingHook(ForwardSettingChange);

    TGuid guids[3];
    for (TGuid& guid : guids)
        CreateGuid(&guid);
    // The three GUIDs supply 12 random 32-bit words to seed the platform object's generator, which
    // RandRange and RandFloat then draw from.
    mPlatformData->GetRandom().SeedArray(&guids[0].words[0], 12);

    TEngineServices& services = EngineServices();
    services.window.attachNewScript(GetWindowManager());
    SetSetting(kSettingComputerId, services.integration.makeComputerId());
    services.files.setDataFolders(mPlatformData->GetUserFolder(), mPlatformData->GetCommonFolder(),
                                  mPlatformData->GetDesktopFolder());
    if (GetSettingBool(kSettingQuillmark))
        services.files.setQuillmarkSwitch(true);
    if (GetSettingBool(kSettingQuillmark) || services.integration.shouldPostMetrics(false))
    {
        if (TGameStateHandler* handler = services.integration.createMetricsHandler())
        {
            // Instance creates the game state here because gRoot is already set, so AddHandler has
            // a store to attach the handler to; the game state then owns it.
            TGameState::Instance();
            TGameState::AddHandler(handler);
        }
    }
    // The file system starts only after the data folders and the switch above are set.
    services.files.initFileSystem();

    TStringTable* table = GetStringTable();
    // The window manager uses the table only when the base strings.xml loaded; the extra string
    // tables of the user and common folders are added either way.
    if (table && services.files.loadStringTable(table, "strings.xml"))
        services.window.setUseStringTable(GetWindowManager(), true);
    if (table)
    {
        AddStringTablesOf("user:", table);
        AddStringTablesOf("common:", table);
    }

    SetSetting(kSettingBuildTag, mPlatformData->GetBuildTag());
    DebugLog(
        FormatTyped("%s, version %s.", mPlatformData->GetGameName(), mPlatformData->GetVersion()));
    SetSetting(kSettingGameName, mPlatformData->GetGameName());
    SetSetting(kSettingVersion, mPlatformData->GetVersion());
    services.sound.registerOggFormat();
    services.files.flushLoader();
    if (GetSettingBool(kSettingNoFlipCenter))
        services.render.setNoFlipCenter();
}

TPlatform::~TPlatform()
{
    // Teardown order: the window manager and tasks go before the renderer and sound. gRoot and the
    // settings hook are cleared before the platform object is deleted, so no setting change
    // reaches freed data. Metrics are posted after all of that.
    TEngineServices& services = EngineServices();
    services.render.freeOutlineBuffers();
    mPlatformData->DestroyWindowManager();
    mPlatformData->GetTasks().Clear();
    services.render.destroyGlyphRasteriser();
    services.files.stopLoader();
    services.render.destroyRenderer();
    services.sound.destroy();
    gRoot = nullptr;
    SetSettingHook(nullptr);
    mPlatformData->DestroyStringTableAndAssets();
    delete mPlatformData;
    mPlatformData = nullptr;
    services.render.clearFontCache();
    mCursor.reset();
    if (services.integration.shouldPostMetrics(true))
        services.integration.postMetrics();
    gSettings.clear();
    services.files.clearFileIndex();
    // The JPEG-2000 decoder has no global state to clean up either.
}

TPlatform* TPlatform::Instance()
{
    return gRoot;
}

void TPlatform::DeleteInstance()
{
    delete gRoot;
}

unsigned TPlatform::GetTimer() const
{
    // Unsigned arithmetic: now 10000, start 2000 and 500 paused give 7500; a result below zero
    // wraps around.
    return TClock::MonotonicMilliseconds() - mPlatformData->GetStartTime() -
           EngineServices().integration.getPortalPausedTime();
}

void TPlatform::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TPlatform::Quit(int exitCode)
{
    PlatPostQuitMessage(exitCode);
}

TWindowManager* TPlatform::GetWindowManager() const
{
    return mPlatformData ? mPlatformData->GetWindowManager() : nullptr;
}

TAssetManager* TPlatform::GetAssetManager() const
{
    return mPlatformData ? mPlatformData->GetAssetManager() : nullptr;
}

TStringTable* TPlatform::GetStringTable() const
{
    return mPlatformData ? mPlatformData->GetStringTable() : nullptr;
}

TTaskList* TPlatform::GetTaskList() const
{
    return mPlatformData ? &mPlatformData->GetTasks() : nullptr;
}

void TPlatform::AddTask(TTask* task)
{
    mPlatformData->GetTasks().AddTask(task);
}

bool TPlatform::RemoveTask(TTask* task)
{
    return mPlatformData->GetTasks().RemoveTask(task);
}

void TPlatform::SetDisplayMode(int width, int height, bool fullscreen, bool keepAspect,
                               int multisample)
{
    TEngineServices& services = EngineServices();
    services.render.createRenderer();
    services.files.setLoaderHold(true);
    if (!services.window.hasScreen(GetWindowManager()))
        services.window.installScreen(GetWindowManager(), width, height);
    mPlatformData->CreateDisplay(width, height, fullscreen, keepAspect, multisample);
    services.render.setValue("initcache", "1");
    services.render.setValue("width", TString::Format("%d", width));
    services.render.setValue("height", TString::Format("%d", height));
    services.render.resetClipRect(width, height);
    services.render.createGlyphRasteriser();
}

void TPlatform::GetDisplayMode(int* width, int* height, bool* fullscreen, bool* keepAspect,
                               int* multisample) const
{
    if (width)
        *width = mPlatformData->GetGameWidth();
    if (height)
        *height = mPlatformData->GetGameHeight();
    if (fullscreen)
        *fullscreen = !TPlatformData::HasSwitch("-pq=") && !DxIsWindowed();
    if (keepAspect)
        *keepAspect = mPlatformData->GetKeepAspect();
    if (multisample)
    {
        // Only 2, 4 or 6 samples are reported; any other type the device holds reads as 0.
        GfxMultiSampleType samples = DxGetPresentParameters().multiSampleType;
        *multisample = samples == 2 || samples == 4 || samples == 6 ? static_cast<int>(samples) : 0;
    }
}

bool TPlatform::IsFullscreen() const
{
    bool fullscreen = false;
    GetDisplayMode(nullptr, nullptr, &fullscreen, nullptr, nullptr);
    return fullscreen;
}

bool TPlatform::CanRunWindowed() const
{
    return mPlatformData->FitsDesktop(mPlatformData->GetGameWidth(),
                                      mPlatformData->GetGameHeight());
}

bool TPlatform::SetFullscreen(bool fullscreen)
{
    int width = 0;
    int height = 0;
    bool current = false;
    bool keepAspect = false;
    GetDisplayMode(&width, &height, &current, &keepAspect, nullptr);
    if (fullscreen == current)
        return true;
    if (!fullscreen)
    {
        // Only the windowed direction checks the desktop. SetGameSize then resets the back buffer
        // to the game size, undoing any keep-aspect widening from full screen.
        if (!mPlatformData->FitsDesktop(width, height))
            return false;
        mPlatformData->SetGameSize(width, height);
    }
    // Multisampling is asked for as 0, so a switch drops any multisampling in use.
    SetDisplayMode(width, height, fullscreen, keepAspect, 0);
    return true;
}

void TPlatform::ShowCursor(bool visible)
{
    mPlatformData->ShowCursor(visible);
}

void TPlatform::SetCursor(const std::shared_ptr<TTexture>& image, int hotX, int hotY)
{
    // The texture is loaded at once before it becomes the cursor; a null image is passed through,
    // and the platform object then shows its built-in cursor.
    if (image)
        EngineServices().render.loadTextureNow(image);
    mCursor = image;
    mCursorHotX = hotX;
    mCursorHotY = hotY;
    mPlatformData->SetCursorImage(image, hotX, hotY);
}

bool TPlatform::IsDeviceReady() const
{
    return TPlatformData::IsRenderDeviceReady();
}

bool TPlatform::SetClipboardText(const TString& text)
{
    return mPlatformData->SetClipboardText(text);
}

TString TPlatform::GetClipboardText()
{
    return mPlatformData->GetClipboardText();
}

void TPlatform::OpenUrl(const TString& url)
{
    mPlatformData->OpenUrl(url.CStr());
}

void TPlatform::SetDialogBoxMode(bool on)
{
    mPlatformData->SetDialogBoxMode(on);
}

void TPlatform::CreateGuid(TGuid* out)
{
    if (!out)
        return;
    // Random words from the system's entropy source.
    std::random_device device;
    // All four words come from std::random_device; no version or variant bits are set.
    for (uint32_t& word : out->words)
        word = device();
}

TString TPlatform::FormatLocalTime(const TString& format)
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (!localtime_r(&now, &local))
        return TString();
    // Grows while the text does not fit, up to a cap: a format whose output is empty (which
    // the C library cannot tell from "did not fit") must not grow the buffer for ever. The
    // format's UTF-8 bytes pass through unchanged.
    for (size_t size = 100; size <= kMaxLocalTimeChars; size *= 2)
    {
        // Tries 100, 200, 400, 800, 1600, 3200 and 6400 bytes, seven attempts before giving up.
        std::string buffer(size, '\0');
        size_t written = std::strftime(buffer.data(), size, format.CStr(), &local);
        if (written > 0)
            return TString(buffer.data(), static_cast<int>(written));
    }
    return TString();
}

int TPlatform::RandRange(int a, int b)
{
    // Draws from the generator the constructor seeded with GUID words.
    return mPlatformData->GetRandom().Range(a, b);
}

float TPlatform::RandFloat()
{
    return mPlatformData->GetRandom().NextFloat();
}

} // namespace TS50
