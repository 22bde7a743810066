// The demo level from the generated content in the game's level window on the OpenGL device:
// it has the secondary HUD, a found item scores on it, and when the level is done its reward
// layout shows the level result with its points, which "continue" counts into the score.
#include "EntitiesTestSupport.h"
#include "GameSpecificTestSupport.h"
#include "RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/platform/TClock.h"
#include "core/render/TCvMiniVecDraw.h"
#include "core/render/TFontCache.h"
#include "core/render/TextureServices.h"
#include "core/ui/TModalWindow.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "game/entities/kxCAnimatingSpriteComponent.h"
#include "game/entities/kxCMinigameSparkleComponent.h"
#include "game/entities/kxCParticleComponent.h"
#include "game/entities/kxCRouletteComponent.h"
#include "game/entities/kxCSpriteComponent.h"
#include "game/framework/kxCAttributeSet.h"
#include "game/framework/kxCButton.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxCTextBox.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxIMovie.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/FrameworkMenus.h"
#include "game/play/gamespecific/CGameSpecificGameLevel.h"
#include "game/play/gamespecific/CGameSpecificHOGMenuFactory.h"
#include "game/play/gamespecific/CSecondryGUI.h"
#include "game/play/gamespecific/CWellDoneScreen.h"
#include "game/play/kxCHOGPlayServices.h"
#include "game/play/kxCLevelWindowServices.h"

#include <filesystem>

using namespace TS50;

namespace
{

constexpr const char* kDemoLevel = "levels/demo/demo.txt";

uint32_t gNow = 0;

class LevelResultDemo : public rendertest::RendererTest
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
        // The engine's windows, under whose top dialog the intro movie plays.
        mEngineWindows = new TWindowManager();
        auto* screen = new TScreen();
        mEngineWindows->SetScreen(screen);
        screen->SetSize(kWidth, kHeight);
        auto* dialog = new TModalWindow();
        dialog->SetSize(kWidth, kHeight);
        mEngineWindows->PushModal(dialog);

        testing::internal::CaptureStderr();
        mComponents.RegisterComponents();
        ProvideFrameworkMenus();
        mMenus.RegisterMenus();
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

    CGameSpecificGameLevel* OpenDemo()
    {
        kxCUserSettings* player = gProfileManager->GetCurrentPlayer();
        player->SetCurrentLocation(kDemoLevel);
        mLevel = std::make_unique<CGameSpecificGameLevel>(player);
        gRootWindow->AddChild(mLevel.get());
        mLevel->Load(kDemoLevel, &mCursor);
        gWindowManager->UpdateWindows(0);
        if (mLevel->GetMovie())
            mLevel->GetMovie()->Stop();
        mLevel->Update(16);
        return mLevel.get();
    }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }
    static std::string Stored(const char* key)
    {
        return gProfileManager->GetCurrentPlayer()->GetString(key).CStr();
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
    TWindowManager* mEngineWindows = nullptr;
    kxCHOGComponentFactory mComponents;
    kxCHOGEntityFactory mEntities;
    CGameSpecificHOGMenuFactory mMenus;
    kxCTextureManager mTextures;
    leveltest::RecordingAudio mAudio;
    gamespecifictest::FrameCursor mCursor;
    std::unique_ptr<CGameSpecificGameLevel> mLevel;
};

TEST_F(LevelResultDemo, AFinishedDemoLevelShowsItsPointsAndCountsThemIntoTheScore)
{
    OpenDemo();
    ASSERT_NE(mLevel->GetEntityManager(), nullptr) << Log();
    CSecondryGUI* hud = mLevel->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr) << Log();

    // The lamp is on the find list: it scores 25 on the strip.
    gWindowManager->OnMouseDown(TVec2i(180, 430));
    gWindowManager->OnMouseUp(TVec2i(180, 430));
    EXPECT_EQ(hud->GetScore(), 25);
    EXPECT_EQ(Stored("score"), "25");
    EXPECT_NE(
        std::find(mAudio.calls.begin(), mAudio.calls.end(), "play audio/sfx/find_tot.ogg group 0"),
        mAudio.calls.end());

    // Five seconds of play leave 295 seconds on the clock (the window manager's pass updates
    // the level too).
    mLevel->Update(4968);
    EXPECT_EQ(Stored("time"), "295");
    gWindowManager->UpdateWindows(16);
    EXPECT_EQ(Stored("time"), "295");
    EXPECT_EQ(TextOf("GUI2RunningTime"), "4:55");

    // The level is done: its reward layout shows the result.
    const TString reward = mLevel->GetLevelSettings()->GetString("rewardLayoutFile");
    auto* result =
        dynamic_cast<CWellDoneScreen*>(gWindowManager->LoadLayout(reward, true, gRootWindow));
    ASSERT_NE(result, nullptr) << reward.CStr();
    gWindowManager->AttachPending();
    EXPECT_EQ(TextOf("wellDoneWindowItem1Val"), "0");
    EXPECT_EQ(TextOf("wellDoneWindowTimeVal"), "2950");
    EXPECT_EQ(TextOf("wellDoneWindowHintVal"), "500");
    EXPECT_EQ(TextOf("wellDoneWindowScoreVal"), "3450");
    // The first "score" in the tree is the strip's.
    EXPECT_EQ(TextOf("score"), "25");

    auto* button =
        dynamic_cast<kxCButton*>(gWindowManager->FindWindow("wellDonwWindowContinueButton"));
    ASSERT_NE(button, nullptr);
    button->Click();
    int passed = 0;
    while (gWindowManager->FindWindow(CWellDoneScreen::kWindowName) && passed < 10000)
    {
        gWindowManager->UpdateWindows(16);
        passed += 16;
    }
    EXPECT_EQ(gWindowManager->FindWindow(CWellDoneScreen::kWindowName), nullptr);
    EXPECT_EQ(Stored("score"), "3475");
    EXPECT_EQ(TextOf("score"), "3475");
}

TEST_F(LevelResultDemo, ATrickOrTreatShowsItsMedalWhereItsFilesAreThere)
{
    // The item2 medal has an animation, particles and a trail; the star medal has none.
    std::filesystem::create_directories(mRoot / "assets/fx/medals");
    std::filesystem::copy_file(mRoot / "assets/diff/circle.xml",
                               mRoot / "assets/fx/medals/item2.xml");
    std::filesystem::copy_file(mRoot / "assets/diff/circle.png",
                               mRoot / "assets/fx/medals/circle.png");
    std::filesystem::copy_file(mRoot / "assets/fx/score/plus25.lua",
                               mRoot / "assets/fx/medals/item2.lua");
    std::filesystem::copy_file(mRoot / "assets/gui2/item2.lua",
                               mRoot / "assets/fx/medals/item2_trail.lua");
    InitFileSystem();
    // On cursor frame 16 a trick-or-treat has no outcome of its own: its trail is the medal's.
    mCursor.frame = 16;
    CSecondryGUI* hud = OpenDemo()->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr) << Log();
    ASSERT_TRUE(gRouletteAction);

    const auto collect = [](const char* name)
    {
        std::unique_ptr<kxIEntity> entity(gEntityFactory->CreateEntity(name));
        kxCAttributeComponent* attributes = nullptr;
        if (GetComponent(entity.get(), attributes))
            attributes->AddStringAttribute("name", name, true);
        auto* sprite = static_cast<kxCSpriteComponent*>(
            entity->AddComponent(kxCSpriteComponent::StaticTypeId()));
        sprite->position = TVec2i(300, 400);
        (*gRouletteAction)(entity.get());
        return entity;
    };
    std::unique_ptr<kxIEntity> item = collect("TOTL-item2");
    kxCAnimatingSpriteComponent* animation = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), animation));
    EXPECT_TRUE(animation->active);
    EXPECT_EQ(std::string(animation->animationFile.CStr()), "fx/medals/item2.xml");
    EXPECT_TRUE(animation->IsShown());
    EXPECT_TRUE(animation->hasRememberedPosition);
    EXPECT_EQ(animation->rememberedX, 300);
    kxCParticleComponent* particles = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), particles));
    EXPECT_TRUE(particles->active && particles->sprite);
    EXPECT_EQ(std::string(particles->scriptFile.CStr()), "fx/medals/item2.lua");
    kxCMinigameSparkleComponent* sparkle = nullptr;
    ASSERT_TRUE(GetComponent(item.get(), sparkle));
    EXPECT_EQ(sparkle->state, kxCMinigameSparkleComponent::kPlaying);
    ASSERT_TRUE(sparkle->trailX && sparkle->trailY);
    EXPECT_EQ(sparkle->trailX->keys.back().value, 700.0f);
    EXPECT_EQ(sparkle->trailY->keys.back().value, 100.0f);
    EXPECT_EQ(hud->GetSlideState(), CSecondryGUI::kSlidingIn);

    std::unique_ptr<kxIEntity> star = collect("TOT-star");
    EXPECT_FALSE(GetComponent(star.get(), animation));
    EXPECT_FALSE(GetComponent(star.get(), particles));
    ASSERT_TRUE(GetComponent(star.get(), sparkle));
    EXPECT_NE(sparkle->state, kxCMinigameSparkleComponent::kPlaying);
    for (int i = 0; i < CSecondryGUI::kCounterCount; ++i)
        EXPECT_EQ(hud->GetLevelCount(i), 0) << i;
}

} // namespace
