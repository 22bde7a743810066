// The game's first start on the demo content, on a real window: the splash pictures, the main
// menu that finds no player and asks for one, a name typed through the key input handler, the
// mode left casual, OK pressed with the mouse, and the demo level requested behind the fade.
#include "tests/game/framework/ElementTestSupport.h"

#include "game/entities/kxCHOGCore.h"
#include "game/framework/gui/kxCButton.h"
#include "game/framework/gui/kxIScreenFade.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxIAudioManager.h"
#include "game/play/CGame.h"

#include <filesystem>

using namespace TS50;

namespace
{

class FirstStart : public frameworktest::ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        std::filesystem::copy(CV_GAME_ASSETS_DIR, mRoot / "assets",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories(mRoot / "user");
        InitFileSystem();
        kxCThreadManager::Create();
        kxCProfileManager::Create();
        mGame.Startup();
    }
    void TearDown() override
    {
        // The echo table and the recording audio manager are the fixture's, not the game's to
        // delete.
        gStringTable = nullptr;
        gAudioManager = nullptr;
        mGame.Shutdown();
        kxCHOGCore::DeleteInstance();
        ElementTest::TearDown();
    }

    // Game steps of 16 ms until done says so, for at most limitMs of game time.
    template <class Done> bool StepUntil(Done done, int limitMs = 20000)
    {
        for (int ms = 0; ms < limitMs; ms += 16)
        {
            if (done())
                return true;
            if (!mGame.Update(16))
                return false;
        }
        return done();
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
        {
            gKeyInputHandler->SetPendingChar(*c);
            mGame.Update(16);
        }
    }
    void ClickOn(kxCWindow* window)
    {
        gWindowManager->OnMouseDown(window->GetPosition());
        gWindowManager->OnMouseUp(window->GetPosition());
    }

    CGame mGame;
};

TEST_F(FirstStart, ANewPlayerTypesANameAndTheDemoLevelIsRequested)
{
    ASSERT_NE(Find<kxCWindow>("SplashScreensWindow"), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Find<kxCWindow>("NewPlayerMenuWindow") != nullptr; }));
    ASSERT_NE(Find<kxCWindow>("MainMenuWindow"), nullptr);
    EXPECT_EQ(Find<kxCWindow>("SplashScreensWindow"), nullptr);
    auto* cancel = Find<kxCButton>("NewPlayerCancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->IsEnabled()) << "the first player cannot cancel";
    auto* ok = Find<kxCButton>("NewPlayerOkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->IsEnabled());

    // Typing waits until the main menu has faded in: keys are dropped while the screen fades.
    ASSERT_TRUE(StepUntil([] { return !IsScreenFading(); }));
    Type("Tess");
    EXPECT_TRUE(ok->IsEnabled());

    ClickOn(ok);
    ASSERT_TRUE(StepUntil([&] { return mGame.GetPendingLevelName() == "levels/demo/demo.txt"; }));
    ASSERT_EQ(gProfileManager->GetProfileCount(), 1);
    EXPECT_STREQ(gProfileManager->GetProfileName(0).CStr(), "Tess");
    EXPECT_TRUE(gProfileManager->GetCurrentPlayer()->IsCasualMode());
    EXPECT_EQ(Find<kxCWindow>("MainMenuWindow"), nullptr);
    EXPECT_EQ(FindScreenFade()->GetFadeTarget(), kxIScreenFade::kCovered);
}

} // namespace
