#pragma once

// What the engine's start-up, frame and shutdown call in the subsystems above this layer.
//
// The platform layer sits below files, rendering, windows, sound and the integration services,
// so it never includes them. Each of those subsystems fills its part of this table when the
// program starts (its own Register...Services function, called by the program's entry). An
// entry that nobody filled does nothing and answers "absent": false, zero, null or empty.
//
// A few entries are links between objects rather than start-up wiring: the object that serves
// them fills them while it exists and puts the default back when it ends (each says so), on the
// main thread while no other thread can be asking.

#include "core/platform/TString.h"

#include <memory>
#include <string>
#include <vector>

namespace TS50
{

class TWindowManager;
class TAssetManager;
class TStringTable;
class TTexture;
class TEffect;
class TSound;
class TGameState;
class TGameStateHandler;
class TMutex;
class TDxTextureData;
class TSoundCallBack;
class TMovieHost;

// The platform object's own links inside this layer.
struct TPlatformServices
{
    // Hears every settings write. Filled by the application root while it holds its platform
    // object (which acts on settings such as the viewport scale), emptied when it ends.
    void (*settingChanged)(const TString&, const TString&) = [](const TString&, const TString&) {};
};

// The engine window manager, its root window and the window script.
struct TWindowServices
{
    TWindowManager* (*create)() = [] { return static_cast<TWindowManager*>(nullptr); };
    void (*destroy)(TWindowManager*) = [](TWindowManager*) {};
    void (*shutdown)(TWindowManager*) = [](TWindowManager*) {};
    // True while mouse buttons and the wheel are kept from the game (a movie host is open).
    bool (*isMouseInputBlocked)(TWindowManager*) = [](TWindowManager*) { return false; };
    // Makes the window script (with its own Lua state) and attaches it.
    void (*attachNewScript)(TWindowManager*) = [](TWindowManager*) {};
    bool (*setUseStringTable)(TWindowManager*, bool) = [](TWindowManager*, bool) { return false; };
    bool (*hasScreen)(TWindowManager*) = [](TWindowManager*) { return false; };
    // Makes the root window, installs it and sizes it.
    void (*installScreen)(TWindowManager*, int, int) = [](TWindowManager*, int, int) {};
    // Closes the script's open movie host, if any.
    void (*closeMovie)(TWindowManager*) = [](TWindowManager*) {};
    // Something drawn outside the window tree (text into a texture) changed: redraw.
    void (*markDirty)(TWindowManager*) = [](TWindowManager*) {};
    // Registers the game state's script functions ("GetState", "_SetState", ...).
    void (*registerGameStateFunctions)(TGameState*) = [](TGameState*) {};
};

// The virtual file system, the asset manager with its loader, and the string table.
struct TFileServices
{
    void (*setDataFolders)(TString, TString, TString) = [](TString, TString, TString) {};
    void (*setQuillmarkSwitch)(bool) = [](bool) {};
    void (*initFileSystem)() = [] {};
    // Next name of the file index after `name` below `folder`; false at the end.
    bool (*fileFindNext)(TString, TString&, bool) = [](TString, TString&, bool) { return false; };
    void (*clearFileIndex)() = [] {};
    // The whole content of a file named by its virtual name; false when it cannot be read.
    bool (*readFile)(TString, std::string*) = [](TString, std::string*) { return false; };
    // Replaces the file at a disk path with the bytes, in one step once they are on the
    // storage device; false, with the old file kept, when it cannot.
    bool (*replaceFile)(const std::string&, const std::string&) =
        [](const std::string&, const std::string&) { return false; };

    TAssetManager* (*createAssetManager)() = [] { return static_cast<TAssetManager*>(nullptr); };
    void (*destroyAssetManager)(TAssetManager*) = [](TAssetManager*) {};
    // Creates the loader and its thread on first use.
    void (*flushLoader)() = [] {};
    // Stops the loader's thread, waits for it and drops its completed assets.
    void (*stopLoader)() = [] {};
    void (*setLoaderHold)(bool) = [](bool) {};
    void (*onDeviceReset)() = [] {};
    void (*onDeviceLost)() = [] {};

    TStringTable* (*createStringTable)() = [] { return static_cast<TStringTable*>(nullptr); };
    void (*destroyStringTable)(TStringTable*) = [](TStringTable*) {};
    bool (*loadStringTable)(TStringTable*, TString) = [](TStringTable*, TString) { return false; };
    bool (*addStringTableFile)(TStringTable*, TString) = [](TStringTable*, TString)
    { return false; };
    // Run first by the file system's start: registers the built-in files (the platform's cursor
    // picture) as memory files, so they resolve before the first device asks for them.
    void (*registerBuiltInFiles)() = [] {};
};

// The renderer, textures and the glyph rasteriser.
struct TRenderServices
{
    void (*createRenderer)() = [] {};
    void (*destroyRenderer)() = [] {};
    // Pushes the renderer's current viewport.
    void (*pushCurrentViewport)() = [] {};
    void (*resetViewport)(int, int) = [](int, int) {};
    void (*setValue)(const char*, TString) = [](const char*, TString) {};
    // Resets the clip stack to the rectangle (0, 0, width, height).
    void (*resetClipRect)(int, int) = [](int, int) {};
    void (*invalidateRenderState)() = [] {};
    // Device phases: 2 created, 1 reset start, 0 reset finished, 4 lost, 3 destroyed.
    void (*onDeviceEvent)(int) = [](int) {};
    bool (*isDeviceLost)() = [] { return false; };
    void (*toggleDebugInfo)() = [] {};
    // The mouse position in game pixels; false when the renderer cannot tell.
    bool (*getMousePosition)(int*, int*) = [](int*, int*) { return false; };
    void (*lock)() = [] {};
    void (*unlock)() = [] {};
    bool (*isInDraw)() = [] { return false; };
    void (*beginDraw)() = [] {};
    void (*endDraw)() = [] {};
    void (*enableResourceQuery)(bool) = [](bool) {};
    void (*reportResourceUsage)() = [] {};
    // Picks the texture formats for the current device; false when none fit.
    bool (*chooseTextureFormats)() = [] { return true; };

    // The texture of that name (loaded now); empty when there is none.
    std::shared_ptr<TTexture> (*getTexture)(TString) = [](TString)
    { return std::shared_ptr<TTexture>(); };
    void (*loadTextureNow)(const std::shared_ptr<TTexture>&) =
        [](const std::shared_ptr<TTexture>&) {};
    // Shows the image as the device's cursor.
    void (*setMouseCursor)(const std::shared_ptr<TTexture>&, int,
                           int) = [](const std::shared_ptr<TTexture>&, int, int) {};
    void (*setNoFlipCenter)() = [] {};

    void (*createGlyphRasteriser)() = [] {};
    void (*destroyGlyphRasteriser)() = [] {};
    void (*calibrateTextOffset)() = [] {};
    // Deletes every font of the font cache (the platform object's end).
    void (*clearFontCache)() = [] {};
    // Frees the two line buffers of the 3D outline drawing.
    void (*freeOutlineBuffers)() = [] {};
    // Makers of the model subsystem's 3D effects for the K3D effect factory; each gives a new
    // default effect, or nothing while the model subsystem is not registered.
    std::shared_ptr<TEffect> (*createInkingEffect)() = [] { return std::shared_ptr<TEffect>(); };
    std::shared_ptr<TEffect> (*createToonShadingEffect)() = []
    { return std::shared_ptr<TEffect>(); };
    std::shared_ptr<TEffect> (*create3dEffect)() = [] { return std::shared_ptr<TEffect>(); };

    // The platform's texture storage: a new, empty device texture data for a surface texture
    // (the caller owns it); null while textures are not registered.
    TDxTextureData* (*createTextureData)() = [] { return static_cast<TDxTextureData*>(nullptr); };
    // Builds one texture atlas from the images, in order, and starts loading it without waiting;
    // returns what keeps it alive. Null while textures are not registered: an asset list then
    // logs that it has no atlas support.
    std::shared_ptr<void> (*makeTextureAtlas)(const TString& name,
                                              const std::vector<TString>& images) = nullptr;

    // Filled by the renderer while it exists. A caller waiting for a load gives this mutex up
    // entirely, so that the loader can make device textures; null without a renderer.
    TMutex* mutex = nullptr;
    // True when the renderer has no device, so waiting for a load would never end.
    bool (*hasNoDevice)() = [] { return false; };
};

// The sound manager.
struct TSoundServices
{
    // Opens the sound device and starts the sound thread.
    void (*create)() = [] {};
    void (*destroy)() = [] {};
    void (*setSystemPause)(bool) = [](bool) {};
    float (*getVolume)(int) = [](int) { return 0.0f; };
    void (*setMasterVolume)(float) = [](float) {};
    // The per-frame entry: runs the sound callbacks on every second call.
    void (*frameUpdate)() = [] {};
    void (*registerOggFormat)() = [] {};
    void (*notifyCloseHandlers)() = [] {};
    // A sound asset by name without waiting for its load (button sounds); playing it once.
    std::shared_ptr<TSound> (*getSound)(TString) = [](TString)
    { return std::shared_ptr<TSound>(); };
    void (*playSound)(const std::shared_ptr<TSound>&) = [](const std::shared_ptr<TSound>&) {};
    // Forgets every queued event and playing instance that names the callback, so none reaches
    // it once destroyed. Filled by the sound manager while it exists, emptied when it ends.
    void (*forgetCallBack)(TSoundCallBack*) = [](TSoundCallBack*) {};
};

// Portals, game-state modules, metrics and the machine identifier.
struct TIntegrationServices
{
    void (*enableOrvPortal)() = [] {};
    void (*enableVastrelPortal)() = [] {};
    void (*enableWexPortal)() = [] {};
    unsigned (*getPortalPausedTime)() = [] { return 0u; };
    // Loads a game-state module from an absolute path; null when it cannot be loaded.
    TGameStateHandler* (*loadModule)(TString) = [](TString)
    { return static_cast<TGameStateHandler*>(nullptr); };
    TGameStateHandler* (*createMetricsHandler)() = []
    { return static_cast<TGameStateHandler*>(nullptr); };
    TString (*makeComputerId)() = [] { return TString(); };
    bool (*shouldPostMetrics)(bool) = [](bool) { return false; };
    void (*postMetrics)() = [] {};
    // Frees the model-format library's global data; called last.
    void (*shutdownModelFormats)() = [] {};
    // A host for a movie the window script opens (the caller deletes it); null when movies
    // cannot be shown, and then the window script's host reports them as not available.
    TMovieHost* (*createMovieHost)(const TString& movieName) = [](const TString&)
    { return static_cast<TMovieHost*>(nullptr); };
};

struct TEngineServices
{
    TPlatformServices platform;
    TWindowServices window;
    TFileServices files;
    TRenderServices render;
    TSoundServices sound;
    TIntegrationServices integration;
};

// The process-wide table. Filled before EngineMain; read on the main thread only, except the
// links above that a loader or sound thread reads.
TEngineServices& EngineServices();

} // namespace TS50
