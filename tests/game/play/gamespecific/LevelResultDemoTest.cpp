// The demo level from the generated content in the game's level window on the OpenGL device:
// it has the secondary HUD, a found item scores on it, and when the level is done its reward
// layout shows the level result with its points, which "continue" counts into the score.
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
    std::unique_ptr<CGameSpecificGameLevel> mLevel;
};

TEST_F(LevelResultDemo, AFinishedDemoLevelShowsItsPointsAndCountsThemIntoTheScore)
{
    kxCUserSettings* player = gProfileManager->GetCurrentPlayer();
    player->SetCurrentLocation(kDemoLevel);
    mLevel = std::make_unique<CGameSpecificGameLevel>(player);
    gRootWindow->AddChild(mLevel.get());
    mLevel->Load(kDemoLevel);
    gWindowManager->UpdateWindows(0);
    ASSERT_NE(mLevel->GetEntityManager(), nullptr) << Log();
    CSecondryGUI* hud = mLevel->GetSecondaryHUD();
    ASSERT_NE(hud, nullptr) << Log();
    if (mLevel->GetMovie())
        mLevel->GetMovie()->Stop();
    mLevel->Update(16);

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

} // namespace
