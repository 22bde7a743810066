/*
 * Provides fixtures that run the demo level on the rendering test device. DemoTree sets up the
 * file side in SetUp and undoes it in TearDown, restoring the old working folder last before the
 * renderer's own teardown. DemoLevel builds on it: it points the engine clock at gNow, sets the
 * global factories, managers and services to its own members, and clears each of them again in
 * TearDown before those members are destroyed. Open needs that set-up in place, since it uses
 * gProfileManager and gRootWindow. Click, Advance, At and Near, along with the free helpers
 * EntityNames and FindEntity, let tests drive input, move time forward and check pixels or
 * entities.
 */
#pragma once

// The generated demo content on the OpenGL device. DemoTree copies the content tree into a
// scratch folder that becomes the working folder with its file index. DemoLevel adds the
// engine's windows for the intro movie, the game's factories, level services and play services,
// and a new player; Open() loads the demo level into a level window.

#include "EntitiesTestSupport.h"
#include "LevelTestSupport.h"
#include "RendererTestSupport.h"
#include "tests/support/BackBuffer.h"

#include "core/files/FileSystem.h"
#include "core/platform/TClock.h"
#include "core/render/TextureServices.h"
#include "core/render/text/TCvMiniVecDraw.h"
#include "core/render/text/TFontCache.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/entities/EntityScene.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCSpriteCV.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCHOGPlayServices.h"
#include "game/play/kxCLevelWindowServices.h"

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace TS50;

namespace demoleveltest
{

// A relative path, so it is resolved against the scratch folder that SetUp makes the working
// folder.
constexpr const char* kDemoLevel = "levels/demo/demo.txt";

// Inline, so there is one clock value for the whole program; the capture-free time-source lambda
// reads it.
inline uint32_t gNow = 0;

class DemoTree : public rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        TCvMiniVecDraw::Instance();
        // Kept so TearDown can return to the folder the run started in.
        mOldFolder = std::filesystem::current_path();
        mRoot = std::filesystem::path(folder);
        std::filesystem::copy(CV_GAME_ASSETS_DIR, mRoot / "assets",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(mRoot / "user");
        // From here on, relative paths resolve inside the scratch copy.
        std::filesystem::current_path(mRoot);
        SetDataFolders((mRoot / "user").c_str(), "", "");
        // The file index is cleared before the exclusion list and file system are set up again, so
        // nothing from an earlier test remains in it.
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        RegisterTextureServices();
    }
    void TearDown() override
    {
        // Font caches and the vector text instance are released before RendererTest::TearDown.
        kxCPlatformCV::ClearFontCache();
        TFontCache::Instance().Clear();
        TCvMiniVecDraw::DestroyInstance();
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
    }

    // The window manager's scene drawn on black, read back.
    std::vector<uint32_t> DrawScene()
    {
        EXPECT_TRUE(renderer->BeginDraw());
        // Cleared to opaque black, so any pixel the scene does not draw reads as black.
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        EXPECT_TRUE(renderer->Begin2d());
        gWindowManager->GetScene()->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
        return test::ReadBackBuffer(*DxGetDevice());
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
};

class DemoLevel : public DemoTree
{
protected:
    void SetUp() override
    {
        DemoTree::SetUp();
        // Reset for every test, because the inline global outlives each test.
        gNow = 1000;
        TClock::SetTimeSource([] { return gNow; });
        // The engine's windows, under whose top dialog the movie window plays.
        mEngineWindows = new TWindowManager();
        auto* screen = new TScreen();
        mEngineWindows->SetScreen(screen);
        screen->SetSize(kWidth, kHeight);
        mDialog = new TModalWindow();
        mDialog->SetSize(kWidth, kHeight);
        // The movie's timers run on this top dialog; Advance drives them through RunTasks.
        mEngineWindows->PushModal(mDialog);

        // Registration output is captured and thrown away, so it does not clutter the test log.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        mComponents.RegisterComponents();
        ProvideFrameworkMenus();
        mMenus = MakeMenuFactory();
        mMenus->RegisterMenus();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // Globals point at fixture members, so TearDown must clear them before the members go
        // away.
        gComponentFactory = &mComponents;
        gEntityFactory = &mEntities;
        gMenuFactory = mMenus.get();
        kxCKeyInputHandler::Create();
        kxCWindowManager::Create(kxCPlatformCV::CreateScene());
        gTextureManager = &mTextures;
        gAudioManager = &mAudio;
        InstallLevelWindowServices();
        InstallPlayServices();

        kxCDataFile::SetIntegrityKey(0x1E7E1u);
        kxCThreadManager::Create();
        kxCProfileManager::Create();
        // A failed profile stops SetUp, and the test body does not run.
        ASSERT_TRUE(gProfileManager->NewProfile("Tester", true));
    }
    void TearDown() override
    {
        // The level is destroyed first, while the services it may use are still installed.
        mLevel.reset();
        delete gProfileManager;
        gProfileManager = nullptr;
        kxCThreadManager::Destroy();
        kxCDataFile::SetIntegrityKey(0);
        SetLevelWindowServices(nullptr);
        SetPlayServices(nullptr);
        gAudioManager = nullptr;
        gTextureManager = nullptr;
        kxCWindowManager::Destroy();
        kxCKeyInputHandler::Destroy();
        gMenuFactory = nullptr;
        gEntityFactory = nullptr;
        gComponentFactory = nullptr;
        delete mEngineWindows;
        TClock::SetTimeSource(nullptr);
        DemoTree::TearDown();
    }

    // The factory whose menus the level's layouts get; a game's own factory adds its screens.
    virtual std::unique_ptr<kxCHOGMenuFactory> MakeMenuFactory()
    {
        return std::make_unique<kxCHOGMenuFactory>();
    }

    kxCHOGGameLevel* Open()
    {
        // Replaces any level from an earlier Open call and destroys that one.
        mLevel = std::make_unique<kxCHOGGameLevel>(gProfileManager->GetCurrentPlayer());
        gRootWindow->AddChild(mLevel.get());
        mLevel->Load(kDemoLevel);
        gWindowManager->UpdateWindows(0);
        return mLevel.get();
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        // Row-major index into the kWidth-wide buffer; the mask drops alpha, and an empty buffer
        // reads as 0.
        return pixels.empty() ? 0 : pixels[size_t(y) * kWidth + x] & 0xFFFFFFu;
    }
    // The demo's shapes are lit a little towards their edges.
    static bool Near(uint32_t rgb, uint32_t expected)
    {
        // Each of the three colour bytes may differ by up to 12: 0x808080 against 0x8C8080 passes,
        // while a difference of 13 in any byte fails.
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 12)
                return false;
        return true;
    }
    // A click as the game window manager hands it on: press and release.
    static void Click(int x, int y)
    {
        // Press and release at the same point, so the manager sees a complete click.
        gWindowManager->OnMouseDown(TVec2i(x, y));
        gWindowManager->OnMouseUp(TVec2i(x, y));
    }
    // The movie plays on the engine dialog's timers.
    void Advance(uint32_t ms)
    {
        // The clock moves first, so the timers that RunTasks checks see the new time.
        gNow += ms;
        mDialog->RunTasks(0);
    }

    TWindowManager* mEngineWindows = nullptr;
    TModalWindow* mDialog = nullptr;
    kxCHOGComponentFactory mComponents;
    kxCHOGEntityFactory mEntities;
    std::unique_ptr<kxCHOGMenuFactory> mMenus;
    kxCTextureManager mTextures;
    leveltest::RecordingAudio mAudio;
    std::unique_ptr<kxCHOGGameLevel> mLevel;
};

// Names of the entities of a scene, in scene order.
inline std::vector<std::string> EntityNames(const EntityScene* scene)
{
    std::vector<std::string> names;
    if (scene)
        for (kxIEntity* entity : scene->entities)
        {
            kxCAttributeComponent* attributes = nullptr;
            // Entities without an attribute component are left out of the list.
            if (GetComponent(entity, attributes))
                names.push_back(attributes->GetStringAttribute("name").CStr());
        }
    return names;
}

inline kxIEntity* FindEntity(const EntityScene* scene, const char* name)
{
    // A null scene gives an empty temporary vector, so the result is nullptr; otherwise the first
    // entity with that name is returned.
    for (kxIEntity* entity : scene ? scene->entities : std::vector<kxIEntity*>())
    {
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity, attributes) && attributes->GetStringAttribute("name") == name)
            return entity;
    }
    return nullptr;
}

} // namespace demoleveltest
