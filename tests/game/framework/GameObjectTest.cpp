// The game object's screen requests and its shutdown order, with recorders in place of the
// layers above the framework.
#include "FrameworkTestSupport.h"

#include "game/framework/kxCAudioManagerCV.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxCWindow.h"

#include <string>

using namespace TS50;

namespace
{

std::string gLog;
TString gCoreScene;

void Note(const std::string& word)
{
    gLog += (gLog.empty() ? "" : " ") + word;
}

// A level window that notes its end.
class LevelStandIn : public kxCWindow
{
public:
    ~LevelStandIn() override { Note("level"); }
};

class GameObjectTest : public frameworktest::FolderTest
{
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        gLog.clear();
        gCoreScene = TString();
        kxCGameHooks& hooks = GameHooks();
        hooks.takePendingScene = []
        {
            Note("take");
            const TString scene = gCoreScene;
            gCoreScene = TString();
            return scene;
        };
        hooks.submitScore = [] { Note("score"); };
        hooks.loadModalLayout = [](const char* path) { Note(path); };
        hooks.deleteCursorManager = [] { Note("cursor"); };
        hooks.deleteCore = [] { Note("core"); };
        hooks.deleteFactories = [] { Note("factories"); };
        hooks.deleteWindowManager = [] { Note("windows"); };
        hooks.deleteKeyInputHandler = [] { Note("keys"); };
        kxCProfileManager::Create();
        ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
        gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
    }
    void TearDown() override
    {
        GameHooks() = kxCGameHooks();
        delete gProfileManager;
        gProfileManager = nullptr;
        FolderTest::TearDown();
    }

    kxCGame mGame;
};

} // namespace

TEST_F(GameObjectTest, ScreenRequestsEndTheLevelBeforeTheMenusOpen)
{
    const struct
    {
        const char* alreadyPending;
        const char* requested;
        const char* log;
        const char* pendingAfterwards;
    } cases[] = {
        {"", "highScoreScreen",
         "take level score gui/layouts/menus/mainMenu.txt gui/layouts/menus/highScores.txt", ""},
        {"", "mainMenu", "take level score gui/layouts/menus/mainMenu.txt", ""},
        // A level name stays for the step that starts it.
        {"", "levels/cellar.txt", "take", "levels/cellar.txt"},
        // A level already pending is not replaced by the core's request.
        {"levels/hall.txt", "mainMenu", "", "levels/hall.txt"},
        {"", "", "take", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        gLog.clear();
        gCoreScene = c.requested;
        mGame.SetPendingLevelName(c.alreadyPending);
        mGame.SetLevelWindow(new LevelStandIn());
        gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
        mGame.HandleScreenRequest();
        const bool menus = std::string(c.log).find("menus") != std::string::npos;
        EXPECT_EQ(gLog, c.log);
        EXPECT_STREQ(mGame.GetPendingLevelName().CStr(), c.pendingAfterwards);
        EXPECT_EQ(mGame.GetLevelWindow() == nullptr, menus);
        // The player's progress is reset before the menus open.
        EXPECT_EQ(gProfileManager->HasCurrentLocation(), !menus);
        delete mGame.GetLevelWindow();
        mGame.SetLevelWindow(nullptr);
    }
}

TEST_F(GameObjectTest, ShutdownEndsEverythingInOrderAndSavesThePlayer)
{
    kxCThreadManager::Create();
    kxCAudioManagerCV::Create();
    mGame.SetLevelWindow(new LevelStandIn());
    gProfileManager->SetString("hints", "5");
    mGame.Shutdown();
    EXPECT_EQ(gLog, "level cursor core factories windows keys");
    EXPECT_EQ(mGame.GetLevelWindow(), nullptr);
    EXPECT_EQ(gProfileManager, nullptr);
    EXPECT_EQ(gAudioManager, nullptr);
    EXPECT_EQ(gThreadManager, nullptr);
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 5);
}
