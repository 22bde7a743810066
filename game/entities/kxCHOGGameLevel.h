#pragma once

// One playable level: a full-screen modal window that owns the level's settings, HUD and
// entity manager. Load turns a level name into a running level (act, texture pages, settings,
// HUD, a saved state or a fresh set-up, the scene's entities, intro movie, music and ambience
// (after the intro movie, when one plays), incidental sounds, the fade-in, the journal page the
// level unlocks, and a profile save); each frame the entity manager runs unless a movie plays
// or the level is paused; leaving the level saves its state into the player's profile and
// writes the profile to disk.
//
// The level's debug keys move the view: H and Y zoom out and in, J and L pan across, I and K
// pan up and down.

#include "game/framework/gui/kxCLevelWindow.h"
#include "game/framework/gui/kxIKeyListener.h"

#include <memory>

namespace TS50
{

class kxCAttributeSet;
class kxCEntityManager;
class kxCIncidentalSFXGroup;
class kxCUserSettings;
class kxICursorManager;
class kxIFont;
class kxIHUD;
class kxIMovie;

class kxCHOGGameLevel : public kxCLevelWindow, public kxIKeyListener
{
public:
    static constexpr const char* kWindowName = "kxCHOGGameLevel";
    static constexpr const char* kDefaultHUDLayout = "gui/layouts/game/hogHUD.txt";
    static constexpr const char* kListFontFile = "fonts/HOGList.ttf";
    static constexpr int kListFontSize = 12;

    // The player is the game's current one and outlives the level.
    explicit kxCHOGGameLevel(kxCUserSettings* player);
    ~kxCHOGGameLevel() override;

    void Update(int ms) override;
    bool OnMouseDown(const TVec2i& position) override;
    bool OnMouseMove(const TVec2i& position) override;
    bool OnMouseUp(const TVec2i& position) override;

    // The whole load sequence; runs once, right after construction.
    void Load(const TString& levelName, kxICursorManager* cursors = nullptr) override;
    // The HUD from the level setting "GUI"; act is for the game's own levels.
    virtual void CreateHUD(int act);
    virtual void CreateEntityManager(kxICursorManager* cursors);

    bool OnKeyDown(int keyCode) override;

    // Starts the first intro movie listed for the act (fresh levels); the music then waits
    // for its end. False when there is none.
    bool PlayIntroMovie();
    // The level's music and looped ambience.
    void StartMusic();
    void CreateIncidentalSounds();
    // The level's save text under the level name and the inventories in the player's data.
    void SaveState();
    // SaveState for a level left while it is still played (not while it completes, and not
    // while a pending item is being shown); false when it keeps nothing.
    bool KeepStateWhilePlayed();
    // The inventories back from the player's data, then the level's save text; false when
    // the level has none (or it could not be read), so the level is set up afresh.
    bool RestoreSavedState();
    // Starts the level setting "outroMovie"; false when there is none (or it is Flash).
    bool PlayOutroMovie();

    int GetAct() const { return mAct; }
    const TString& GetLevelName() const { return mLevelName; }
    kxCEntityManager* GetEntityManager() const { return mEntityManager; }
    kxIHUD* GetHUD() const { return mHUD; }
    kxCAttributeSet* GetLevelSettings() const { return mLevelSettings; }
    const std::shared_ptr<kxIMovie>& GetMovie() const { return mMovie; }
    kxCIncidentalSFXGroup* GetIncidentalSounds() const { return mIncidentalSounds; }
    bool IsMusicPending() const { return mMusicPending; }
    bool IsPaused() const override { return mPaused; }
    bool HasEntityManager() const override { return mEntityManager != nullptr; }
    void StopMovie() override;
    // Set by the pause menu while it is open.
    void SetPaused(bool paused) { mPaused = paused; }

protected:
    bool ForwardMouse(void (kxCEntityManager::*handler)(const TVec2i&), const TVec2i& position);
    // Stops every sound and starts the movie.
    void StartMovie(const TString& file);

    int mAct = 1;
    TString mLevelName;
    kxCEntityManager* mEntityManager = nullptr;
    kxIHUD* mHUD = nullptr;
    kxCAttributeSet* mLevelSettings = nullptr;
    std::shared_ptr<kxIMovie> mMovie;
    std::shared_ptr<kxIFont> mListFont;
    // The inventory belongs to the player, not to one level.
    TString mInventoryKey;
    kxCUserSettings* mPlayer;
    kxCIncidentalSFXGroup* mIncidentalSounds = nullptr;
    bool mMusicPending = false;
    bool mPaused = false;
};

} // namespace TS50
