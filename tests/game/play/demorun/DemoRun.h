#pragma once

// The demo game as a player runs it, for scripted play-throughs: the game object on the OpenGL
// device over a copy of the generated content tree, stepped frame by frame on the clock the
// test advances. The pointer clicks at the centres of
// entities found by name or of windows found by name, and drags as press, moves and release.
// The state a step leaves is read back by name: windows, entities, the find list, the held
// items, the scene, the act, the level and the player's saved values.

#include "tests/game/entities/LevelTestSupport.h"
#include "tests/game/play/demorun/DemoContentSupport.h"

#include "core/platform/TClock.h"
#include "game/entities/kxCHOGGameLevel.h"
#include "game/framework/TFxSpriteAnimTask.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TS50
{
class CGame;
class TStringTable;
class kxCEntityManager;
class kxCWindow;
class kxIEntity;
} // namespace TS50

namespace demorun
{

class DemoRun : public demotest::DemoContentTest
{
protected:
    static constexpr int kFrameMs = 16;
    // Simulated time a step may take before the test gives up on it.
    static constexpr int kPatienceMs = 30000;

    void SetUp() override;
    void TearDown() override;

    // The game's start-up, as the program does it: the splash sequence shows.
    void StartGame();

    // One game frame of ms milliseconds.
    void Frame(int ms = kFrameMs);
    // Frames until done answers true or the patience runs out; returns done's last answer.
    bool RunUntil(const std::function<bool()>& done, int patienceMs = kPatienceMs);
    void RunFor(int ms);
    // Frames until the found items' trails have flown and a finished scene has been dealt
    // with: the level takes no clicks before.
    void Settle();

    // The pointer, as the program hands it to the game's window manager.
    void MoveTo(TS50::TVec2i pos);
    void Click(TS50::TVec2i pos);
    void Drag(TS50::TVec2i from, TS50::TVec2i to);
    // Clicks the window of that name at its centre and lets its action run; false when no
    // enabled window of that name is there.
    bool ClickWindow(const char* name);
    // Clicks the entity of that name in the current scene where it shows nearest its centre;
    // false when the scene has none that shows.
    bool ClickEntity(const char* name);
    // Types text into whatever listens to the keyboard, a frame per character.
    void Type(const char* text);

    static TS50::kxCWindow* Window(const char* name);
    TS50::kxCHOGGameLevel* Level() const;
    TS50::kxCEntityManager* Manager() const;
    // The entity of that name in the current scene, or in any scene of the level.
    TS50::kxIEntity* SceneEntity(const char* name) const;
    TS50::kxIEntity* LevelEntity(const char* name) const;
    static TS50::TVec2i CentreOf(const TS50::kxIEntity* entity);
    // The point nearest the entity's centre where a click reaches it; (-1, -1) for none.
    TS50::TVec2i VisiblePointOf(const TS50::kxIEntity* entity) const;
    static bool IsCollected(const TS50::kxIEntity* entity);
    // Each row of the find list as its name and how many are left to find.
    std::string FindList() const;
    // The held and pending items (clones of what was found), and their names blank-separated.
    std::vector<TS50::kxIEntity*> HeldEntities() const;
    std::string HeldItems() const;
    int SceneIndex() const;
    int Act() const;
    std::string LevelName() const;
    // A value of the current player's data file.
    static std::string PlayerValue(const char* key);

    gametest::RecordingAudio* mAudio = nullptr;

private:
    std::unique_ptr<TS50::TFxSpriteAnimTask> mFxTask;
    std::shared_ptr<TS50::TClock> mFxClock;
    int mFrames = 0;
    TS50::TStringTable* mStrings = nullptr;
    TS50::CGame* mGame = nullptr;
};

} // namespace demorun
