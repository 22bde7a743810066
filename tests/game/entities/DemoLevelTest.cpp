// The demo level from the generated content on the OpenGL device: it loads into a level
// window whose main scene draws, its intro movie plays before its music, a click finds a listed
// item, and leaving it keeps its state in the player's profile, from which reopening restores
// it.
#include "BackBuffer.h"
#include "EntitiesTestSupport.h"
#include "LevelTestSupport.h"
#include "RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/platform/TClock.h"
#include "core/render/TCvMiniVecDraw.h"
#include "core/render/TFontCache.h"
#include "core/render/TextureServices.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/entities/EntityScene.h"
#include "game/entities/kxCCollectableComponent.h"
#include "game/entities/kxCEntityManager.h"
#include "game/entities/kxCHOGMenuFactory.h"
#include "game/entities/kxIEntity.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxCSpriteCV.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIMovie.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/kxCHOGPlayServices.h"
#include "game/play/kxCLevelWindowServices.h"

#include <algorithm>
#include <filesystem>

using namespace TS50;

namespace
{

constexpr const char* kDemoLevel = "levels/demo/demo.txt";

uint32_t gNow = 0;

class DemoLevel : public rendertest::RendererTest
{
protected:
    void SetUp() override
    {
        Start(false);
        TCvMiniVecDraw::Instance();
        mOldFolder = std::filesystem::current_path();
        mRoot = std::filesystem::path(folder);
        std::filesystem::copy(CV_GAME_ASSETS_DIR, mRoot / "assets",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(mRoot / "user");
        std::filesystem::current_path(mRoot);
        SetDataFolders((mRoot / "user").c_str(), "", "");
        ClearFileIndex();
        LoadFileExclusionList("-*", true);
        InitFileSystem();
        RegisterTextureServices();

        gNow = 1000;
        TClock::SetTimeSource([] { return gNow; });
        // The engine's windows, under whose top dialog the movie window plays.
        mEngineWindows = new TWindowManager();
        auto* screen = new TScreen();
        mEngineWindows->SetScreen(screen);
        screen->SetSize(kWidth, kHeight);
        mDialog = new TModalWindow();
        mDialog->SetSize(kWidth, kHeight);
        mEngineWindows->PushModal(mDialog);

        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        mComponents.RegisterComponents();
        ProvideFrameworkMenus();
        mMenus.RegisterMenus();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        gComponentFactory = &mComponents;
        gEntityFactory = &mEntities;
        gMenuFactory = &mMenus;
        kxCKeyInputHandler::Create();
        kxCWindowManager::Create(kxCPlatformCV::CreateScene());
        gTextureManager = &mTextures;
        gAudioManager = &mAudio;
        InstallLevelWindowServices();
        InstallPlayServices();

        kxCDataFile::SetIntegrityKey(0x1E7E1u);
        kxCThreadManager::Create();
        kxCProfileManager::Create();
        ASSERT_TRUE(gProfileManager->NewProfile("Tester", true));
    }
    void TearDown() override
    {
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
        kxCPlatformCV::ClearFontCache();
        TFontCache::Instance().Clear();
        TCvMiniVecDraw::DestroyInstance();
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
    }

    kxCHOGGameLevel* Open()
    {
        mLevel = std::make_unique<kxCHOGGameLevel>(gProfileManager->GetCurrentPlayer());
        gRootWindow->AddChild(mLevel.get());
        mLevel->Load(kDemoLevel);
        gWindowManager->UpdateWindows(0);
        return mLevel.get();
    }

    std::vector<uint32_t> DrawScene()
    {
        EXPECT_TRUE(renderer->BeginDraw());
        DxGetDevice()->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f,
                             0);
        EXPECT_TRUE(renderer->Begin2d());
        gWindowManager->GetScene()->Draw();
        renderer->End2d();
        renderer->EndDraw(true);
        return test::ReadBackBuffer(*DxGetDevice());
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels.empty() ? 0 : pixels[size_t(y) * kWidth + x] & 0xFFFFFFu;
    }
    // The demo's shapes are lit a little towards their edges.
    static bool Near(uint32_t rgb, uint32_t expected)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 12)
                return false;
        return true;
    }
    // A click as the game window manager hands it on: press and release.
    static void Click(int x, int y)
    {
        gWindowManager->OnMouseDown(TVec2i(x, y));
        gWindowManager->OnMouseUp(TVec2i(x, y));
    }
    // The movie plays on the engine dialog's timers.
    void Advance(uint32_t ms)
    {
        gNow += ms;
        mDialog->RunTasks(0);
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
    TWindowManager* mEngineWindows = nullptr;
    TModalWindow* mDialog = nullptr;
    kxCHOGComponentFactory mComponents;
    kxCHOGEntityFactory mEntities;
    kxCHOGMenuFactory mMenus;
    kxCTextureManager mTextures;
    leveltest::RecordingAudio mAudio;
    std::unique_ptr<kxCHOGGameLevel> mLevel;
};

// Names of the entities of a scene, in scene order.
std::vector<std::string> EntityNames(const EntityScene* scene)
{
    std::vector<std::string> names;
    if (scene)
        for (kxIEntity* entity : scene->entities)
        {
            kxCAttributeComponent* attributes = nullptr;
            if (GetComponent(entity, attributes))
                names.push_back(attributes->GetStringAttribute("name").CStr());
        }
    return names;
}

kxIEntity* FindEntity(const EntityScene* scene, const char* name)
{
    for (kxIEntity* entity : scene ? scene->entities : std::vector<kxIEntity*>())
    {
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity, attributes) && attributes->GetStringAttribute("name") == name)
            return entity;
    }
    return nullptr;
}

TEST_F(DemoLevel, LoadsDrawsPlaysItsMovieFirstAndIsRestoredFromTheProfile)
{
    kxCHOGGameLevel* level = Open();
    kxCEntityManager* manager = level->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetScenes().size(), 3u) << Log();
    const std::vector<std::string> mainScene = EntityNames(manager->GetCurrentScene());
    ASSERT_FALSE(mainScene.empty());
    EXPECT_EQ(mainScene.front(), "Background");
    EXPECT_NE(std::find(mainScene.begin(), mainScene.end(), "MSG-sign"), mainScene.end());
    // The HUD came with the level.
    EXPECT_NE(level->GetHUD(), nullptr);
    EXPECT_NE(gWindowManager->FindWindow("HOGGUIWindow"), nullptr);

    // The intro movie plays first: its soundtrack starts, the music waits.
    ASSERT_TRUE(level->GetMovie());
    EXPECT_FALSE(level->GetMovie()->IsFinished());
    EXPECT_TRUE(level->IsMusicPending());
    const auto soundtrack = std::find(mAudio.calls.begin(), mAudio.calls.end(),
                                      "play movies/introAudio.ogg stream group 1");
    EXPECT_NE(soundtrack, mAudio.calls.end());
    for (int frame = 0; frame < 5; ++frame)
    {
        Advance(40);
        level->Update(40);
    }
    EXPECT_TRUE(level->IsMusicPending());
    EXPECT_EQ(std::count(mAudio.calls.begin(), mAudio.calls.end(),
                         "music audio/music/hallmusic.ogg"),
              0);
    level->GetMovie()->Stop();
    level->Update(16);
    EXPECT_FALSE(level->IsMusicPending());
    EXPECT_EQ(mAudio.calls.back(), "music audio/music/hallmusic.ogg");

    // Its main scene draws: the sign (a texture-page piece) and the lamp over the background.
    const std::vector<uint32_t> pixels = DrawScene();
    EXPECT_EQ(At(pixels, 512, 110), 0xc8b890u) << Log();
    EXPECT_PRED2(Near, At(pixels, 180, 430), 0xf2d27au);

    // A click on the lamp finds it.
    kxIEntity* lamp = FindEntity(manager->GetCurrentScene(), "REQ-lamp");
    ASSERT_NE(lamp, nullptr);
    kxCCollectableComponent* collectable = nullptr;
    ASSERT_TRUE(GetComponent(lamp, collectable));
    EXPECT_FALSE(collectable->collected);
    Click(180, 430);
    EXPECT_TRUE(collectable->collected);

    // Leaving keeps the level's save text in the profile; reopening restores it.
    mLevel.reset();
    const TString saved = gProfileManager->GetCurrentPlayer()->GetString(kDemoLevel);
    ASSERT_TRUE(saved.IsNotEmpty());
    EXPECT_EQ(kxCDataFile("user00").GetString(kDemoLevel), saved);
    mAudio.calls.clear();
    level = Open();
    EXPECT_FALSE(level->GetMovie());
    EXPECT_EQ(level->GetEntityManager()->GetScenes().size(), 3u);
    EXPECT_EQ(EntityNames(level->GetEntityManager()->GetCurrentScene()), mainScene);
    // The lamp found before is still found.
    lamp = FindEntity(level->GetEntityManager()->GetCurrentScene(), "REQ-lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(GetComponent(lamp, collectable));
    EXPECT_TRUE(collectable->collected);
    EXPECT_NE(std::find(mAudio.calls.begin(), mAudio.calls.end(),
                        "music audio/music/hallmusic.ogg"),
              mAudio.calls.end());
    const std::vector<uint32_t> restored = DrawScene();
    EXPECT_EQ(At(restored, 512, 110), 0xc8b890u) << Log();
}

} // namespace
