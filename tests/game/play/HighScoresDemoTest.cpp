// The end of the demo on the OpenGL device with the generated content: the game object asked
// for the high-score screen enters the player's score and shows the main menu with the table
// over it, the player's row drawn among the defaults.
#include "BackBuffer.h"
#include "RecordingAudio.h"
#include "RendererTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/render/TCvMiniVecDraw.h"
#include "core/render/TFontCache.h"
#include "core/render/TextureServices.h"
#include "game/entities/kxCHOGCore.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCKeyInputHandler.h"
#include "game/framework/kxCPlatformCV.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextBox.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxCWindowManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/play/CGame.h"
#include "game/play/kxCHOGHighScoresMenu.h"

#include <filesystem>

using namespace TS50;

namespace
{

class HighScoresDemo : public rendertest::RendererTest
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

        testing::internal::CaptureStdout();
        mGame = std::make_unique<CGame>();
        mGame->CreateFactories();
        testing::internal::GetCapturedStdout();
        kxCKeyInputHandler::Create();
        kxCWindowManager::Create(kxCPlatformCV::CreateScene());
        gTextureManager = &mTextures;
        kxCDataFile::SetIntegrityKey(0x1E7E1u);
        kxCThreadManager::Create();
        kxCHOGHighScoresMenu::UnloadScores();
        kxCProfileManager::Create();
    }
    void TearDown() override
    {
        delete gProfileManager;
        gProfileManager = nullptr;
        kxCHOGHighScoresMenu::UnloadScores();
        kxCThreadManager::Destroy();
        kxCDataFile::SetIntegrityKey(0);
        kxCWindowManager::Destroy();
        gTextureManager = nullptr;
        kxCKeyInputHandler::Destroy();
        mGame.reset();
        CGame::DeleteFactories();
        kxCHOGCore::DeleteInstance();
        kxCPlatformCV::ClearFontCache();
        TFontCache::Instance().Clear();
        TCvMiniVecDraw::DestroyInstance();
        ClearFileIndex();
        SetDataFolders("", "", "");
        std::filesystem::current_path(mOldFolder);
        RendererTest::TearDown();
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
    // Pixels of the window's rectangle whose channels are all bright (the white text on the
    // dark panel).
    static int BrightPixelsIn(const std::vector<uint32_t>& pixels, kxCWindow* window)
    {
        int bright = 0;
        const TVec2i centre = window->GetPosition();
        for (int y = centre.y - window->GetHeight() / 2; y < centre.y + window->GetHeight() / 2; ++y)
            for (int x = centre.x - window->GetWidth() / 2; x < centre.x + window->GetWidth() / 2; ++x)
            {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const uint32_t rgb = pixels[size_t(y) * kWidth + size_t(x)];
                bright += (rgb & 0xFF) > 0xB0 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb >> 16 & 0xFF) > 0xB0;
            }
        return bright;
    }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }

    std::filesystem::path mRoot;
    std::filesystem::path mOldFolder;
    kxCTextureManager mTextures;
    frameworktest::RecordingAudio mAudio;
    std::unique_ptr<CGame> mGame;
};

TEST_F(HighScoresDemo, TheEndOfTheDemoShowsThePlayersScoreInTheTable)
{
    ASSERT_TRUE(gProfileManager->NewProfile("Tester", true));
    gProfileManager->GetCurrentPlayer()->GetDataFile()->SetString("score", "1300");

    // What the cellar's last act asks for once the screen is covered.
    mGame->SetPendingLevelName("highScoreScreen");
    mGame->HandleScreenRequest();
    gWindowManager->AttachPending();
    ASSERT_NE(gWindowManager->FindWindow("MainMenuWindow"), nullptr);
    kxCWindow* table = gWindowManager->FindWindow(kxCHOGHighScoresMenu::kWindowName);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(), table);

    EXPECT_EQ(TextOf("HighScoresName3"), "Dorian");
    EXPECT_EQ(TextOf("HighScoresName4"), "Tester");
    EXPECT_EQ(TextOf("HighScoresScore4"), "1300");
    EXPECT_EQ(TextOf("HighScoresScore9"), "400");
    // The player's progress is over; the table stays in the global data file.
    EXPECT_TRUE(gProfileManager->GetCurrentPlayer()->GetScore().IsEmpty());
    EXPECT_EQ(gProfileManager->GetGlobalFile()->GetInt("highScore4"), 1300);

    gWindowManager->UpdateWindows(16);
    const std::vector<uint32_t> pixels = DrawScene();
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(BrightPixelsIn(pixels, gWindowManager->FindWindow("HighScoresName4")), 20);
    EXPECT_GT(BrightPixelsIn(pixels, gWindowManager->FindWindow("HighScoresScore4")), 20);
}

} // namespace
