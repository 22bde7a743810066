#pragma once

// The hidden-object core: where menus, button actions and levels ask for another scene or for
// the end of the game, and the holder of the game's settings ("appSettings.txt"). It only
// records a scene request and starts the screen's fade-out; the game object carries the
// request out once the screen is covered.

#include "core/platform/TString.h"

namespace TS50
{

class kxCAttributeSet;
class kxIScreenFade;

class kxCHOGCore
{
public:
    // The core; the first call makes it and reads "appSettings.txt".
    static kxCHOGCore* Instance();
    // Deletes the core (the game's shutdown); the next Instance makes a new one.
    static void DeleteInstance();

    virtual ~kxCHOGCore();
    kxCHOGCore(const kxCHOGCore&) = delete;
    kxCHOGCore& operator=(const kxCHOGCore&) = delete;

    // Makes the setting "firstScene" pending (nothing when it is missing) and fades out;
    // answers the fading window, null when there is none.
    kxIScreenFade* StartNewGame();
    // Makes the scene pending, replacing a request not taken yet, and fades out. Without a
    // fade window the request still stands and counts as ready at once.
    void ChangeScene(TString name);
    // The pending scene, emptied; the empty text when none.
    TString TakePendingScene();
    TString GetPendingScene() const { return mPendingScene; }

    // Set by the quit confirmation; the game's update task then ends the program. Never cleared.
    bool IsQuitRequested() const { return mQuitRequested; }
    void SetQuitRequested(bool requested) { mQuitRequested = requested; }
    // Set by the pause menu's quit; the game object clears it once the fade-out has settled.
    bool IsReturnToMainMenu() const { return mReturnToMainMenu; }
    void SetReturnToMainMenu(bool back) { mReturnToMainMenu = back; }

    kxCAttributeSet* GetAppSettings() const { return mAppSettings; }

private:
    kxCHOGCore();
    kxIScreenFade* StartFadeOut();

    bool mQuitRequested = false;
    bool mReturnToMainMenu = false;
    TString mPendingScene;
    kxCAttributeSet* mAppSettings;
};

extern kxCHOGCore* gHOGCore;

} // namespace TS50
