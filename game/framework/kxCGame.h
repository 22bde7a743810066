#pragma once

// The game object: owns the running game's screens (the level window, the pending level) and
// tears the game's singletons down in a fixed order. What it needs of the layers above the
// framework (the hidden-object core, the menus, the factories, the game window manager) it
// reaches through kxCGameHooks, which the game's start-up fills; tests fill it with recorders.
//
// Not here yet: the start-up sequence and the game step, which need the game window manager.

#include "core/platform/TString.h"

#include <cstdint>

namespace TS50
{

class kxCWindow;

// An entry left empty does nothing (or answers the empty text).
struct kxCGameHooks
{
    // The hidden-object core's pending scene, emptied.
    TString (*takePendingScene)() = nullptr;
    // Enters the current player's score into the high-score table.
    void (*submitScore)() = nullptr;
    // Loads a layout file modal on the root window.
    void (*loadModalLayout)(const char* path) = nullptr;
    void (*deleteCursorManager)() = nullptr;
    void (*deleteCore)() = nullptr;
    // The component, entity and menu factories, in that order.
    void (*deleteFactories)() = nullptr;
    // With its root window tree and element factory.
    void (*deleteWindowManager)() = nullptr;
    void (*deleteKeyInputHandler)() = nullptr;
};

kxCGameHooks& GameHooks();

class kxCGame
{
public:
    static constexpr const char* kMainMenuLayout = "gui/layouts/menus/mainMenu.txt";
    static constexpr const char* kHighScoresLayout = "gui/layouts/menus/highScores.txt";

    kxCGame() = default;
    virtual uint64_t GetTotalTime() const { return mTotalTime; }
    virtual ~kxCGame();
    kxCGame(const kxCGame&) = delete;
    kxCGame& operator=(const kxCGame&) = delete;

    // Takes the core's request when none is pending. "highScoreScreen" and "mainMenu" end the
    // level, submit the score, reset the player's progress and open the main menu (with the
    // high-score table over it for the first); any other name stays pending as a level.
    virtual void HandleScreenRequest();
    // Hook of games that preload textures of their own after the generic button textures.
    virtual void PreloadGameTextures() {}

    // Deletes, in order: the level window, the cursor manager, the core, the platform wrapper,
    // the string table wrapper, the font cache, the factories, the particle manager, the window
    // manager, the key input handler, the profile manager (which saves), the texture manager,
    // the audio manager and the thread manager.
    void Shutdown();

    TString GetPendingLevelName() const { return mPendingLevelName; }
    void SetPendingLevelName(TString name) { mPendingLevelName = name; }
    kxCWindow* GetLevelWindow() const { return mLevelWindow; }
    // The game object owns the level window it is given.
    void SetLevelWindow(kxCWindow* level) { mLevelWindow = level; }
    bool IsStarted() const { return mStarted; }

protected:
    void DeleteLevelWindow();

    TString mPendingLevelName;
    kxCWindow* mLevelWindow = nullptr;
    uint64_t mTotalTime = 0;
    bool mStarted = false;
};

} // namespace TS50
