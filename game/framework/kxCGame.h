#pragma once

// The game object: builds the framework's singletons at start-up, runs one game step at a
// time, decides which screen shows (splash sequence, main menu, high scores, a level), draws
// the game scene, opens the quit menu and tears the game's singletons down in a fixed order.
// What it needs of the layers above the framework (the hidden-object core, the factories, the
// level window, the cursor manager, the high-score table) it asks of its own virtual members,
// which the game's own subclass overrides; here they make and answer nothing.

#include "core/platform/TString.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class kxCLevelWindow;
class kxCUserSettings;
class kxCWindow;
class kxICursorManager;
class kxIScene;

class kxCGame
{
public:
    static constexpr const char* kSplashLayout = "gui/layouts/misc/splashSequence.txt";
    static constexpr const char* kScreenFadeLayout = "gui/layouts/misc/screenFade.txt";
    static constexpr const char* kMainMenuLayout = "gui/layouts/menus/mainMenu.txt";
    static constexpr const char* kHighScoresLayout = "gui/layouts/menus/highScores.txt";
    static constexpr const char* kQuitMenuLayout = "gui/layouts/menus/quitGameMenu.txt";
    static constexpr const char* kMainMenuName = "MainMenuWindow";
    static constexpr const char* kQuitMenuName = "QuitGameMenuWindow";
    static constexpr const char* kLevelWindowName = "kxCHOGGameLevel";

    kxCGame() = default;
    virtual uint64_t GetTotalTime() const { return mTotalTime; }
    // The game scene, then the platform's after-draw answer.
    virtual bool Draw();
    virtual ~kxCGame();
    kxCGame(const kxCGame&) = delete;
    kxCGame& operator=(const kxCGame&) = delete;

    // The splash sequence, modal on the root window.
    virtual void ShowSplashScreens();
    // Replaces the level window by a new one for the pending level and loads it.
    virtual void StartLevel();
    // Takes the core's request when none is pending. "highScoreScreen" and "mainMenu" end the
    // level, submit the score, reset the player's progress and open the main menu (with the
    // high-score table over it for the first); any other name stays pending as a level.
    virtual void HandleScreenRequest();
    // The component, entity and menu factories; they belong to the entity layer, so the
    // game's own subclass makes them, and deletes them in that order.
    virtual void CreateFactories() {}
    virtual void DestroyFactories() {}
    // Hook of games that preload textures of their own after the generic button textures.
    virtual void PreloadGameTextures() {}

    // The framework's singletons in their fixed order, the generic button textures, the
    // screen fade window, the splash sequence and the cursor manager.
    void Startup();
    // One game step; false only when the core asks to quit.
    bool Update(unsigned ms);
    // The quit question, unless it is already open; a level's movie stops under it.
    void ShowQuitMenu();
    // Both cursors hide while the mouse is outside the game area; when it comes back, the
    // game cursor shows over a level on top (a save's overlay over it does not count), the
    // system cursor over anything else. The window manager calls these as the mouse crosses
    // the edge.
    virtual void OnMouseLeave();
    virtual void OnMouseReenter();
    // The game cursor shows exactly when the system cursor does not (only while a level has
    // its entity manager).
    void SetSystemCursor(bool show);
    void PreloadButtonTextures();
    void CreateScreenFadeWindow();

    // Deletes, in order: the level window, the cursor manager, the core, the platform wrapper,
    // the string table wrapper, the font cache, the factories, the particle manager, the window
    // manager, the key input handler, the profile manager (which saves), the texture manager,
    // the audio manager and the thread manager.
    void Shutdown();

    TString GetPendingLevelName() const { return mPendingLevelName; }
    void SetPendingLevelName(TString name) { mPendingLevelName = name; }
    kxCLevelWindow* GetLevelWindow() const { return mLevelWindow; }
    // The game object owns the level window it is given.
    void SetLevelWindow(kxCLevelWindow* level) { mLevelWindow = level; }
    kxICursorManager* GetCursorManager() const { return mCursorManager; }
    bool IsStarted() const { return mStarted; }

protected:
    // The scene the window manager is made with (the engine-backed one).
    virtual std::shared_ptr<kxIScene> CreateScene();
    // A level window for the player (the core first); null when none can be made.
    virtual kxCLevelWindow* CreateLevelWindow(kxCUserSettings* /*player*/) { return nullptr; }
    virtual kxICursorManager* CreateCursorManager() { return nullptr; }
    // The hidden-object core: its pending scene (emptied), its return-to-main-menu flag (read
    // and cleared), its quit request, and its end.
    virtual TString TakePendingScene() { return TString(); }
    virtual bool TakeReturnToMainMenu() { return false; }
    virtual bool IsQuitRequested() { return false; }
    virtual void DeleteCore() {}
    // Enters the current player's score into the high-score table.
    virtual void SubmitScore() {}
    void DeleteLevelWindow();
    // Shows or hides the game cursor at the mouse when a level with its entity manager is open.
    void ShowLevelCursor(bool show);
    // Loads a layout modal on the root window.
    static void LoadModal(const char* path);

    TString mPendingLevelName;
    kxCLevelWindow* mLevelWindow = nullptr;
    kxICursorManager* mCursorManager = nullptr;
    uint64_t mTotalTime = 0;
    bool mStarted = false;
};

// The running game object, made by the program's start-up; null before and after.
extern kxCGame* gGame;

} // namespace TS50
