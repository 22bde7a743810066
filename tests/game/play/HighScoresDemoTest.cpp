// The end of the demo on the OpenGL device with the generated content: the game object asked
// for the high-score screen enters the player's score and shows the main menu with the table
// over it, the player's row drawn among the defaults.
#include "DemoLevelFixture.h"
#include "RecordingAudio.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCTextBox.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIScene.h"
#include "game/framework/kxITextSprite.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/play/CGame.h"
#include "game/play/kxCHOGHighScoresMenu.h"

#include <filesystem>

using namespace TS50;

namespace
{

class HighScoresDemo : public demoleveltest::DemoTree
{
protected:
    void SetUp() override
    {
        DemoTree::SetUp();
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
        DemoTree::TearDown();
    }

    // Pixels of the window's rectangle whose channels are all bright (the white text on the
    // dark panel).
    static int BrightPixelsIn(const std::vector<uint32_t>& pixels, kxCWindow* window)
    {
        int bright = 0;
        const TVec2i centre = window->GetPosition();
        for (int y = centre.y - window->GetHeight() / 2; y < centre.y + window->GetHeight() / 2;
             ++y)
            for (int x = centre.x - window->GetWidth() / 2; x < centre.x + window->GetWidth() / 2;
                 ++x)
            {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const uint32_t rgb = pixels[size_t(y) * kWidth + size_t(x)];
                bright +=
                    (rgb & 0xFF) > 0xB0 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb >> 16 & 0xFF) > 0xB0;
            }
        return bright;
    }
    static std::string TextOf(const char* name)
    {
        auto* box = dynamic_cast<kxCTextBox*>(gWindowManager->FindWindow(name));
        return box && box->GetTextSprite() ? box->GetTextSprite()->GetText().CStr() : "(none)";
    }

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
