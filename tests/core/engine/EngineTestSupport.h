// Start-up fixture for engine tests: fresh data folders, and services that note their calls in
// one call log, from which the tests read the engine's order (file services also list names a
// test gives them).
#pragma once

#include "core/files/TReplacingFile.h"
#include "core/model3d/Model3dServices.h"
#include "core/platform/EngineServices.h"
#include "core/platform/Log.h"
#include "core/platform/Settings.h"
#include "core/platform/device/TDxState.h"
#include "core/render/RenderServices.h"
#include "core/render/TRenderer.h"
#include "core/services/GameStateServices.h"
#include "core/services/PortalBridge.h"
#include "core/ui/WindowServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdlib.h>
#include <string>
#include <utility>
#include <vector>

namespace TS50
{
class TAssetManager
{
};
class TStringTable
{
};
} // namespace TS50

// The static call log and index names outlive each test; SetUp clears both, so a test sees only
// its own calls and names.
class EngineTest : public testing::Test
{
public:
    // Names the file index holds, by folder ("" for the whole index).
    static std::map<std::string, std::vector<std::string>>& IndexNames()
    {
        static std::map<std::string, std::vector<std::string>> names;
        return names;
    }
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place and returns null on failure, in which case mRoot is
        // left empty and the assertion ends the test.
        std::string pattern = std::string(CV_TEST_BINARY_DIR) + "/engineXXXXXX";
        mRoot = mkdtemp(pattern.data()) ? pattern : std::string();
        ASSERT_FALSE(mRoot.empty());
        // The engine makes its data and desktop folders: both go to the private folder.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        {
            const char* value = getenv(name);
            // The old values are kept as optional so that a variable that was unset is unset
            // again, not set to empty text.
            mSavedEnvironment.emplace_back(name, value ? std::optional<std::string>(value)
                                                       : std::nullopt);
        }
        setenv("HOME", (mRoot + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (mRoot + "/data").c_str(), 1);
        // XDG_CONFIG_HOME is removed, not redirected, so nothing in the engine reads the caller's
        // own setting.
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(mRoot + "/home");
        std::filesystem::create_directories(mRoot + "/data");
        std::filesystem::create_directories(mRoot + "/program/assets");
        // Tests that run the engine twice must set this again, because shutdown empties the
        // settings.
        TS50::SetSetting("programdir", (mRoot + "/program/").c_str());
        TS50::SetSetting("exepath", (mRoot + "/program/cvgame").c_str());

        // Cleared before the services are registered, so the log starts empty for the engine run.
        Calls().clear();
        IndexNames().clear();
        // Registration order matters only within each function, where the wrappers copy the
        // services as the real registration leaves them.
        RegisterNotedPortals(TS50::EngineServices().integration);
        RegisterRecordingWindow(TS50::EngineServices().window);
        RegisterNotedRenderer(TS50::EngineServices().render);
        RegisterRecordingFiles(TS50::EngineServices().files);
        RegisterRecordingSound(TS50::EngineServices().sound);
    }
    void TearDown() override
    {
        // Replacing the services with a default object removes this fixture's wrappers, so the
        // next test starts from fresh registrations.
        TS50::EngineServices() = TS50::TEngineServices();
        TS50::ResetPortalState();
        TS50::DxDestroyState();
        TS50::SetLogDirectory(nullptr);
        TS50::gSettings.clear();
        // Restored before the folder is removed, so nothing is left pointing at the deleted
        // folder.
        for (const auto& [name, value] : mSavedEnvironment)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // The error code keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    std::string mRoot;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSavedEnvironment;

    // All wrappers note through here, so every service shares the one order in Calls().
    static void Note(const std::string& call) { Calls().push_back(call); }
    // The real portal bridges and module loading, the bridges' switching on noted.
    static void RegisterNotedPortals(TS50::TIntegrationServices& integration)
    {
        TS50::RegisterGameStateServices();
        // A static copy, since the wrappers are captureless lambdas; assigned on each call because
        // its initialiser runs only once, in the first test.
        static TS50::TIntegrationServices real;
        real = integration;
        integration.enableOrvPortal = []
        {
            Note("portal orv");
            real.enableOrvPortal();
        };
        integration.enableVastrelPortal = []
        {
            Note("portal vastrel");
            real.enableVastrelPortal();
        };
        integration.enableWexPortal = []
        {
            Note("portal wex");
            real.enableWexPortal();
        };
    }
    // The real window system, noting the calls that pin the engine's order.
    static void RegisterRecordingWindow(TS50::TWindowServices& window)
    {
        using namespace TS50;
        RegisterWindowServices();
        // The real functions are copied after RegisterWindowServices so the wrappers call the real
        // window system, not themselves.
        static TWindowServices real;
        real = window;
        window.create = []
        {
            Note("window create");
            return real.create();
        };
        window.destroy = [](TWindowManager* manager)
        {
            Note("window destroy");
            real.destroy(manager);
        };
        window.shutdown = [](TWindowManager* manager)
        {
            Note("window shutdown");
            real.shutdown(manager);
        };
        window.attachNewScript = [](TWindowManager* manager)
        {
            Note("window script");
            real.attachNewScript(manager);
        };
        window.installScreen = [](TWindowManager* manager, int width, int height)
        {
            Note("window screen");
            real.installScreen(manager, width, height);
        };
    }
    // The real renderer and outline buffers, their making and going noted in the order of the
    // other calls.
    static void RegisterNotedRenderer(TS50::TRenderServices& render)
    {
        TS50::RegisterRenderServices();
        // The initialisers run only once; the assignments below take each test's freshly
        // registered functions.
        static void (*create)() = render.createRenderer;
        static void (*destroy)() = render.destroyRenderer;
        create = render.createRenderer;
        destroy = render.destroyRenderer;
        render.createRenderer = []
        {
            // Noted only when no renderer exists yet, so repeated create calls add one line.
            if (!TS50::TRenderer::Existing())
                Note("renderer create");
            create();
        };
        render.destroyRenderer = []
        {
            // Likewise noted only when a renderer exists, so a destroy with nothing to destroy
            // adds no line.
            if (TS50::TRenderer::Existing())
                Note("renderer destroy");
            destroy();
        };
        static void (*destroyGlyphs)() = render.destroyGlyphRasteriser;
        destroyGlyphs = render.destroyGlyphRasteriser;
        render.destroyGlyphRasteriser = []
        {
            Note("glyphs destroy");
            destroyGlyphs();
        };
        TS50::RegisterModel3dServices();
        // Taken only after RegisterModel3dServices has run, so the wrapper calls the hook as that
        // registration leaves it.
        static void (*freeOutlines)() = render.freeOutlineBuffers;
        freeOutlines = render.freeOutlineBuffers;
        render.freeOutlineBuffers = []
        {
            Note("outline buffers free");
            freeOutlines();
        };
    }
    // The engine's order around the sound manager, without opening a sound device.
    static void RegisterRecordingSound(TS50::TSoundServices& sound)
    {
        // These replace the sound services outright: no device is opened and nothing but the note
        // happens.
        sound.create = [] { Note("sound create"); };
        sound.destroy = [] { Note("sound destroy"); };
        sound.registerOggFormat = [] { Note("sound ogg"); };
    }
    static void RegisterRecordingFiles(TS50::TFileServices& files)
    {
        using namespace TS50;
        files.setDataFolders = [](TString, TString, TString) { Note("files folders"); };
        // Files written whole (the hardware report) are written for real.
        files.replaceFile = [](const std::string& path, const std::string& bytes)
        { return TReplacingFile::WriteWhole(path, bytes.data(), bytes.size()); };
        files.initFileSystem = [] { Note("files init"); };
        files.clearFileIndex = [] { Note("files clear"); };
        // Walks the listed names for a folder: an empty name starts the walk, any other steps past
        // that name; for names {a, b}, "" gives a, a gives b, and b returns false.
        files.fileFindNext = [](TString folder, TString& name, bool)
        {
            // operator[] makes an empty list for a folder no test listed, so its walk returns
            // false at once.
            std::vector<std::string>& names = IndexNames()[folder.CStr()];
            if (name.IsEmpty())
                Note(std::string("files find ") + folder.CStr());
            size_t next = 0;
            // A name not in the list leaves next at the list's size, which ends the walk.
            while (next < names.size() && !name.IsEmpty() && names[next] != name.CStr())
                ++next;
            if (!name.IsEmpty())
                ++next;
            if (next >= names.size())
                return false;
            name = names[next].c_str();
            return true;
        };
        files.createAssetManager = []
        {
            Note("assets create");
            return new TAssetManager();
        };
        files.destroyAssetManager = [](TAssetManager* manager)
        {
            Note("assets destroy");
            delete manager;
        };
        files.flushLoader = [] { Note("loader flush"); };
        files.stopLoader = [] { Note("loader stop"); };
        files.createStringTable = []
        {
            Note("strings create");
            return new TStringTable();
        };
        files.destroyStringTable = [](TStringTable* table)
        {
            Note("strings destroy");
            delete table;
        };
        // Returns false for every table, so start-up goes on with no loaded strings.
        files.loadStringTable = [](TStringTable*, TString name)
        {
            Note(std::string("strings load ") + name.CStr());
            return false;
        };
        // Returns true for every file, so each listed file the engine tries counts as added.
        files.addStringTableFile = [](TStringTable*, TString name)
        {
            Note(std::string("strings add ") + name.CStr());
            return true;
        };
    }
};
