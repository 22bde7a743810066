#pragma once

// The game's entity manager: the framework's, with a five-minute level clock. The player's
// "time" holds the whole seconds left (the secondary HUD shows it, the level result scores
// it); nothing else happens when it runs out. The elapsed time is the first line of the
// level's save text, so a level left and resumed goes on where its clock stood.

#include "game/entities/kxCEntityManager.h"

namespace TS50
{

class CGameSpecificEntityManager : public kxCEntityManager
{
public:
    static constexpr int kTimeLimitMs = 300000;

    CGameSpecificEntityManager(TString levelName, kxIHUD* hud, kxCAttributeSet* levelSettings,
                               kxICursorManager* cursorManager, int act);

    void Update(int ms) override;
    // The elapsed time line, then the framework's save text.
    void Save(TString& text) override;
    // A first line that is not a number, or a damaged rest, leaves the clock at 0 and the
    // level is built afresh.
    bool Load(TString& text) override;

    int GetElapsed() const { return mElapsedMs; }
    void SetElapsed(int ms) { mElapsedMs = ms; }
    int GetTimeLimit() const { return mTimeLimitMs; }
    // Whole seconds left after elapsed milliseconds of a level of that limit.
    static int SecondsLeft(int limitMs, int elapsedMs);

private:
    int mTimeLimitMs = kTimeLimitMs;
    int mElapsedMs = 0;
};

} // namespace TS50
