// The game object over stand-in layouts and recorders: the order of its start-up and of its
// game step, the screen requests, the level start, the quit menu, the cursors and the
// shutdown order. The layers above the framework are recorders in a subclass of the game
// object and a level window that notes its calls; the platform object is a recording subclass
// of the real one.
#include "tests/game/framework/WindowManagerTestSupport.h"

#include "game/framework/gui/kxCLevelWindow.h"
#include "game/framework/gui/kxIKeyListener.h"
#include "game/framework/kxCDataFile.h"
#include "game/framework/kxCGame.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxCUserSettings.h"
#include "game/framework/kxICursorManager.h"
#include "game/framework/wrappers/kxCAudioManagerCV.h"
#include "game/framework/wrappers/kxCPlatformCV.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <string>

using namespace TS50;

namespace
{

std::string gLog;

void Note(const std::string& word)
{
    gLog += (gLog.empty() ? "" : " ") + word;
}

std::string TakeLog()
{
    std::string taken = gLog;
    gLog.clear();
    return taken;
}

class RecordingPlatform : public kxCPlatformCV
{
public:
    void SeedRandom() override { Note("seed"); }
    int OnBeforeSceneCreated() override
    {
        Note("beforeScene");
        return 0;
    }
    void OnWindowManagerCreated() override { Note("windowManager"); }
    bool IsReadyAtStartup() override { return readyAtStartup; }
    void PollStartup() override { Note("poll"); }
    bool IsStartupDone() override { return true; }
    void ShowSystemCursor(bool visible) override
    {
        Note("system(" + std::to_string(visible) + ")");
    }
    void OnGameUpdated(kxCWindow*) override { Note("updated"); }

    bool readyAtStartup = true;
};

class RecordingScene : public kxIScene
{
public:
    void Update(int ms) override { Note("scene(" + std::to_string(ms) + ")"); }
};

class StandInCursors : public kxICursorManager
{
public:
    ~StandInCursors() override { Note("cursors"); }
    void CountMisclick() override {}
    void ShowCursor(bool show, const TVec2i&) override
    {
        Note("cursor(" + std::to_string(show) + ")");
    }
    bool IsCursorShown() override { return false; }
    void ResetCursorForLevel() override { Note("reset"); }
    void SetEntityCursor(kxIEntity*, const TVec2i&) override {}
    void SetDefaultCursor(const TVec2i&) override {}
    void ShowRollOver(kxIEntity*, const TVec2i&) override {}
    int GetCurrentKind() const override { return 1; }
    int GetCursorFrame() override { return 0; }
};

// What the layers above the framework answer, set per case.
struct UpperLayers
{
    TString coreScene;
    bool returnToMainMenu = false;
    bool quitRequested = false;
    bool levelWindows = true;
    bool entityManager = true;
} gUpper;

// The game object with recorders for the layers above the framework.
class RecordingGame : public kxCGame
{
public:
    void CreateFactories() override
    {
        Note("factories");
        gMenuFactory = &menus;
    }
    void PreloadGameTextures() override { Note("gameTextures"); }
    void ShowSplashScreens() override
    {
        Note("splash");
        kxCGame::ShowSplashScreens();
    }
    void HandleScreenRequest() override
    {
        Note("screens");
        kxCGame::HandleScreenRequest();
    }
    void StartLevel() override
    {
        Note("start");
        kxCGame::StartLevel();
    }

    frameworktest::StandInMenuFactory menus;

protected:
    std::shared_ptr<kxIScene> CreateScene() override
    {
        Note("scene");
        return std::make_shared<RecordingScene>();
    }
    kxCLevelWindow* CreateLevelWindow(kxCUserSettings* player) override;
    kxICursorManager* CreateCursorManager() override
    {
        Note("cursorManager");
        return new StandInCursors();
    }
    TString TakePendingScene() override
    {
        const TString scene = gUpper.coreScene;
        gUpper.coreScene = TString();
        return scene;
    }
    bool TakeReturnToMainMenu() override
    {
        Note("back?");
        const bool back = gUpper.returnToMainMenu;
        gUpper.returnToMainMenu = false;
        return back;
    }
    bool IsQuitRequested() override
    {
        Note("quit?");
        return gUpper.quitRequested;
    }
    void DeleteCore() override { Note("core"); }
    void SubmitScore() override { Note("score"); }
    void DestroyFactories() override { Note("factoriesGone"); }
};

// A window that notes its turn in the step and its end, and a keyboard listener that notes
// its turn.
class NotingWindow : public kxCWindow
{
public:
    NotingWindow(std::string update, std::string end) : mUpdate(update), mEnd(end) {}
    void Update(int ms) override
    {
        if (!mUpdate.empty())
            Note(mUpdate);
        kxCWindow::Update(ms);
    }
    ~NotingWindow() override
    {
        if (!mEnd.empty())
            Note(mEnd);
    }

private:
    std::string mUpdate;
    std::string mEnd;
};

// A level window as the entity layer would make it: found by its name, modal, above the menus
// of these tests; it notes its load, its movie stopping and its end as "level".
class NotingLevel : public kxCLevelWindow
{
public:
    NotingLevel()
    {
        SetName("kxCHOGGameLevel");
        SetModal(true);
        SetLayer(5);
    }
    ~NotingLevel() override { Note("level"); }
    void Load(const TString& name, kxICursorManager* cursors) override
    {
        Note(std::string("load(") + name.CStr() + (cursors ? ",cursors)" : ")"));
    }
    bool IsPaused() const override { return false; }
    bool HasEntityManager() const override { return gUpper.entityManager; }
    void StopMovie() override { Note("movie"); }
};

kxCLevelWindow* NewLevel()
{
    return new NotingLevel();
}

kxCLevelWindow* RecordingGame::CreateLevelWindow(kxCUserSettings* player)
{
    Note(player && player == gProfileManager->GetCurrentPlayer() ? "create(player)" : "create(?)");
    return gUpper.levelWindows ? NewLevel() : nullptr;
}

class StepListener : public kxIKeyListener
{
public:
    bool OnKeyDown(int) override
    {
        Note("keys");
        return true;
    }
};

class GameObjectTest : public gametest::GameFolderTest
{
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        gLog.clear();
        gUpper = UpperLayers();
        for (const char* layout :
             {"misc/splashSequence.txt:SplashScreensWindow", "menus/mainMenu.txt:MainMenuWindow",
              "menus/highScores.txt:HighScoresWindow", "menus/quitGameMenu.txt:QuitGameMenuWindow"})
        {
            const std::string entry = layout;
            const size_t colon = entry.find(':');
            Write("assets/gui/layouts/" + entry.substr(0, colon),
                  "Panel { name = " + entry.substr(colon + 1) + " }");
        }
        Write("assets/gui/layouts/misc/screenFade.txt", "FadeStandIn { name = ScreenFadeWindow }");
        Index();
        gPlatform = mPlatform = new RecordingPlatform();
        gStringTable = new kxCStringTableCV(nullptr);
        kxCProfileManager::Create();
        ASSERT_TRUE(gProfileManager->NewProfile("Ada", true));
        gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
    }
    void TearDown() override
    {
        mGame.Shutdown();
        gMenuFactory = nullptr;
        GameFolderTest::TearDown();
    }
    // Starts the game and settles its first step: the fade window and the splash attached.
    void Start()
    {
        mGame.Startup();
        gWindowManager->AttachPending();
        gLog.clear();
    }
    frameworktest::FadeStandIn* Fade()
    {
        return static_cast<frameworktest::FadeStandIn*>(
            gWindowManager->FindWindow("ScreenFadeWindow"));
    }
    static int CountWindows(const char* name)
    {
        int count = 0;
        for (kxCWindow* child : gRootWindow->GetChildren())
            count += child->GetName() == name;
        return count;
    }

    RecordingPlatform* mPlatform = nullptr;
    RecordingGame mGame;
};

} // namespace

TEST_F(GameObjectTest, StartupBuildsTheGameInItsOrder)
{
    mGame.Startup();
    EXPECT_EQ(TakeLog(), "seed factories beforeScene scene windowManager gameTextures splash "
                         "cursorManager system(1)");
    EXPECT_NE(gThreadManager, nullptr);
    EXPECT_NE(gKeyInputHandler, nullptr);
    EXPECT_EQ(gTextureManager->PreloadedCount(), 3u);
    EXPECT_TRUE(mGame.IsStarted());
    EXPECT_EQ(mGame.GetTotalTime(), 0u);
    // The fade window is left out of the top-layer search; the splash sequence is modal.
    ASSERT_NE(Fade(), nullptr);
    EXPECT_TRUE(Fade()->IsExcluded());
    EXPECT_FALSE(Fade()->IsModal());
    EXPECT_EQ(gWindowManager->GetTopModalWindow(),
              gWindowManager->FindWindow("SplashScreensWindow"));
}

TEST_F(GameObjectTest, APlatformNotReadyAtStartupShowsTheSplashOnTheFirstStep)
{
    mPlatform->readyAtStartup = false;
    mGame.Startup();
    EXPECT_EQ(gWindowManager->FindWindow("SplashScreensWindow"), nullptr);
    gLog.clear();
    mGame.Update(16);
    EXPECT_EQ(TakeLog(), "poll splash back? screens quit? scene(16) updated");
    EXPECT_TRUE(mGame.IsStarted());
    EXPECT_NE(gWindowManager->FindWindow("SplashScreensWindow"), nullptr);
}

TEST_F(GameObjectTest, AStepRunsItsPartsInOrder)
{
    Start();
    gRootWindow->AddChild(new NotingWindow("windows", ""));
    StepListener keys;
    const struct
    {
        const char* name;
        const char* coreScene;
        bool returnToMainMenu;
        bool quitRequested;
        bool fading;
        bool mainMenuOpen;
        const char* log;
        bool result;
    } cases[] = {
        {"plain", "", false, false, false, false,
         "keys windows back? screens quit? scene(20) updated", true},
        {"quit", "", false, true, false, false, "keys windows back? screens quit?", false},
        // A step that starts a level ends there: no quit test, no scene update.
        {"level", "levels/cellar.txt", false, true, false, false,
         "keys windows back? screens start level create(player) load(levels/cellar.txt,cursors) "
         "reset",
         true},
        // The level waits for the fade to settle and for the main menu to go.
        // Keys are dropped while the screen fades.
        {"level while fading", "levels/cellar.txt", false, false, true, false,
         "windows screens quit? scene(20) updated", true},
        {"level under the main menu", "levels/cellar.txt", false, false, false, true,
         "keys windows back? screens quit? scene(20) updated", true},
        // Back to the main menu only once the fade has settled.
        {"back while fading", "", true, false, true, false,
         "windows screens quit? scene(20) updated", true},
        {"back", "", true, false, false, false,
         "keys windows back? level screens quit? scene(20) updated", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gUpper = UpperLayers();
        gUpper.coreScene = c.coreScene;
        gUpper.returnToMainMenu = c.returnToMainMenu;
        gUpper.quitRequested = c.quitRequested;
        Fade()->fading = c.fading;
        if (c.mainMenuOpen)
            gWindowManager->LoadLayout(kxCGame::kMainMenuLayout, true, gRootWindow);
        if (!mGame.GetLevelWindow())
            mGame.SetLevelWindow(NewLevel());
        const uint64_t before = mGame.GetTotalTime();
        gKeyInputHandler->SetPendingKeyCode('A');
        gLog.clear();
        EXPECT_EQ(mGame.Update(20), c.result);
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_EQ(mGame.GetTotalTime(), before + 20);
        // The main menu stays open on the level's request, and opens on the way back.
        EXPECT_EQ(gWindowManager->FindWindow("MainMenuWindow") != nullptr,
                  c.mainMenuOpen || (c.returnToMainMenu && !c.fading));
        if (c.returnToMainMenu && !c.fading)
        {
            EXPECT_EQ(mGame.GetLevelWindow(), nullptr);
        }
        Fade()->fading = false;
        gWindowManager->CloseWindow(false, gWindowManager->FindWindow("MainMenuWindow"));
        mGame.SetPendingLevelName(TString());
        gLog.clear();
    }
}

TEST_F(GameObjectTest, ScreenRequestsEndTheLevelBeforeTheMenusOpen)
{
    Start();
    const struct
    {
        const char* alreadyPending;
        const char* requested;
        const char* log;
        const char* menus;
        const char* pendingAfterwards;
    } cases[] = {
        {"", "highScoreScreen", "screens level score", "MainMenuWindow HighScoresWindow", ""},
        {"", "mainMenu", "screens level score", "MainMenuWindow", ""},
        // A level name stays for the step that starts it.
        {"", "levels/cellar.txt", "screens", "", "levels/cellar.txt"},
        // A level already pending is not replaced by the core's request.
        {"levels/hall.txt", "mainMenu", "screens", "", "levels/hall.txt"},
        {"", "", "screens", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requested);
        gUpper.coreScene = c.requested;
        mGame.SetPendingLevelName(c.alreadyPending);
        mGame.SetLevelWindow(NewLevel());
        gProfileManager->GetCurrentPlayer()->SetCurrentLocation("levels/hall.txt");
        gLog.clear();
        mGame.HandleScreenRequest();
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_STREQ(mGame.GetPendingLevelName().CStr(), c.pendingAfterwards);
        std::string menus;
        for (const char* name : {"MainMenuWindow", "HighScoresWindow"})
            if (gWindowManager->FindWindow(name))
                menus += (menus.empty() ? "" : " ") + std::string(name);
        EXPECT_EQ(menus, c.menus);
        const bool ended = !menus.empty();
        EXPECT_EQ(mGame.GetLevelWindow() == nullptr, ended);
        // The player's progress is reset before the menus open.
        EXPECT_EQ(gProfileManager->HasCurrentLocation(), !ended);
        delete mGame.GetLevelWindow();
        mGame.SetLevelWindow(nullptr);
        for (const char* name : {"MainMenuWindow", "HighScoresWindow"})
            gWindowManager->CloseWindow(false, gWindowManager->FindWindow(name));
    }
}

TEST_F(GameObjectTest, ALevelStartsForThePlayerOrLeadsBackToTheMainMenu)
{
    Start();
    mGame.SetPendingLevelName("levels/cellar.txt");
    mGame.StartLevel();
    EXPECT_EQ(TakeLog(), "start create(player) load(levels/cellar.txt,cursors)");
    ASSERT_NE(mGame.GetLevelWindow(), nullptr);
    EXPECT_EQ(mGame.GetLevelWindow()->GetParent(), gRootWindow);
    EXPECT_STREQ(gProfileManager->GetCurrentPlayer()->GetCurrentLocation().CStr(),
                 "levels/cellar.txt");
    EXPECT_STREQ(gProfileManager->GetString("currentLocation").CStr(), "levels/cellar.txt");
    EXPECT_TRUE(mGame.GetPendingLevelName().IsEmpty());

    // No level window can be made: the old one is gone and the main menu opens.
    gUpper.levelWindows = false;
    mGame.SetPendingLevelName("levels/demo.txt");
    mGame.StartLevel();
    EXPECT_EQ(TakeLog(), "start level create(player)");
    EXPECT_EQ(mGame.GetLevelWindow(), nullptr);
    EXPECT_TRUE(mGame.GetPendingLevelName().IsEmpty());
    EXPECT_NE(gWindowManager->FindWindow("MainMenuWindow"), nullptr);
    EXPECT_NE(LogText().find("No level window can be made for \"levels/demo.txt\""),
              std::string::npos);
}

TEST_F(GameObjectTest, ASecondCloseRequestOpensNoSecondQuitMenu)
{
    Start();
    mGame.ShowQuitMenu();
    // The first one still waits to be attached; the second request finds it there.
    mGame.ShowQuitMenu();
    gWindowManager->AttachPending();
    mGame.ShowQuitMenu();
    gWindowManager->AttachPending();
    EXPECT_EQ(CountWindows("QuitGameMenuWindow"), 1);
    EXPECT_EQ(gWindowManager->GetTopModalWindow(),
              gWindowManager->FindWindow("QuitGameMenuWindow"));
    EXPECT_EQ(TakeLog(), "");

    // Over a level, its movie stops.
    mGame.SetLevelWindow(NewLevel());
    mGame.ShowQuitMenu();
    EXPECT_EQ(TakeLog(), "movie");
    EXPECT_EQ(CountWindows("QuitGameMenuWindow"), 1);
}

TEST_F(GameObjectTest, TheGameCursorShowsExactlyWhenTheSystemCursorHidesOverALevel)
{
    Start();
    // No level yet: only the system cursor answers.
    mGame.OnMouseLeave();
    mGame.OnMouseReenter();
    EXPECT_EQ(TakeLog(), "system(0) system(1)");

    gUpper.coreScene = "levels/cellar.txt";
    mGame.Update(16);
    gLog.clear();
    mGame.OnMouseLeave();
    EXPECT_EQ(TakeLog(), "system(0) cursor(0)");
    // The level is the top modal window: the game cursor comes back.
    mGame.OnMouseReenter();
    EXPECT_EQ(TakeLog(), "system(0) cursor(1)");
    // A menu over it: the system cursor.
    gWindowManager->LoadLayout(kxCGame::kQuitMenuLayout, true, gRootWindow);
    gWindowManager->FindWindow("QuitGameMenuWindow")->SetLayer(50);
    mGame.OnMouseReenter();
    EXPECT_EQ(TakeLog(), "system(1) cursor(0)");
    // A level without its entity manager leaves the game cursor alone.
    gUpper.entityManager = false;
    mGame.OnMouseLeave();
    EXPECT_EQ(TakeLog(), "system(0)");
}

// A save's overlay over a level is no menu: coming back over the level brings the game cursor,
// not the system's, while the overlay still counts as the top window for the input it holds
// back. The overlay is the fade window's message, made modal (the fade window comes before the
// level, so at the level's layer the message wins), and the input blocker above it, both left
// out of the top-layer search.
TEST_F(GameObjectTest, ASavesOverlayOverTheLevelKeepsTheGameCursor)
{
    Start();
    gUpper.coreScene = "levels/cellar.txt";
    mGame.Update(16);
    kxCWindow* level = gWindowManager->FindWindow("kxCHOGGameLevel");
    ASSERT_NE(level, nullptr);
    for (const bool inFade : {true, false})
    {
        SCOPED_TRACE(inFade ? "the saving message" : "the input blocker");
        auto* overlay = new kxCWindow(true);
        if (inFade)
        {
            overlay->SetLayer(level->GetLayer());
            Fade()->AddChild(overlay);
        }
        else
        {
            overlay->SetLayer(level->GetLayer() + 1);
            overlay->SetExcluded(true);
            gRootWindow->AddChild(overlay);
        }
        ASSERT_EQ(gWindowManager->GetTopModalWindow(), overlay);
        gLog.clear();
        mGame.OnMouseLeave();
        mGame.OnMouseReenter();
        EXPECT_EQ(TakeLog(), "system(0) cursor(0) system(0) cursor(1)");
        delete overlay;
    }
}

TEST_F(GameObjectTest, ShutdownEndsEverythingInOrderAndSavesThePlayer)
{
    Start();
    kxCAudioManagerCV::Create();
    mGame.SetLevelWindow(NewLevel());
    // The window tree goes with the window manager, after the factories.
    gRootWindow->AddChild(new NotingWindow("", "tree"));
    gProfileManager->SetString("hints", "5");
    mGame.Shutdown();
    EXPECT_EQ(TakeLog(), "level cursors core factoriesGone tree");
    EXPECT_EQ(mGame.GetLevelWindow(), nullptr);
    EXPECT_EQ(mGame.GetCursorManager(), nullptr);
    for (const void* gone :
         {(const void*)gPlatform, (const void*)gStringTable, (const void*)gWindowManager,
          (const void*)gKeyInputHandler, (const void*)gProfileManager, (const void*)gTextureManager,
          (const void*)gAudioManager, (const void*)gThreadManager})
        EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(kxCDataFile("user00").GetInt("hints"), 5);
}
