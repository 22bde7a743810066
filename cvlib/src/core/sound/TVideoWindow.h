#pragma once

// An engine window that plays an Ogg Theora movie: every tick of its timer decodes the next
// picture, converts it into a dynamic texture, and the window draws that texture centred at
// the picture's size or stretched over the whole window. It has no sound: whoever opens a movie
// plays its soundtrack, unsynchronised. At the end of the data the window lets go of its
// texture, marks itself finished and calls OnMovieEnd, which the game's movie window overrides.
//
// The window timer and size stand in for the engine window base the movie window will derive
// from; texture, drawing and redraw go through the registered TVideoOutput.

#include "core/platform/ClassId.h"
#include "core/platform/TClock.h"
#include "core/platform/TString.h"
#include "core/sound/TTheoraPlayer.h"
#include "core/sound/TVideoOutput.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TWindowStyle;

class TVideoWindow
{
public:
    // Window descriptions ask for a stretched movie with this "size" value.
    static constexpr double kStretchSize = 160000;

    static TVideoWindow* Create();
    static TClassId ClassId();

    TVideoWindow();
    virtual ~TVideoWindow();
    TVideoWindow(const TVideoWindow&) = delete;
    TVideoWindow& operator=(const TVideoWindow&) = delete;

    virtual const char* GetClassName() const { return "TVideoWindow"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual bool IsA(TClassId id) const { return IsKindOf(id); }

    // Reads "moviename" (default empty) and "size" (default 80000; 160000 stretches) and opens
    // the movie when it is named.
    virtual void Init(const TWindowStyle& description);
    virtual void Draw();
    // One picture per tick; false when nothing plays (no texture, or the movie just ended).
    virtual bool OnTimer();
    // Called once when the movie's data runs out.
    virtual void OnMovieEnd() {}

    // Opens a movie unless one is open. Without a Theora stream (or without a texture) the
    // window stays finished and draws nothing.
    void Open(TString movieName, bool stretch);

    bool IsFinished() const { return mFinished; }
    bool IsStretched() const { return mStretch; }
    const TString& GetMovieName() const { return mMovieName; }
    bool HasTexture() const { return mTexture != nullptr; }

    // ---- window base --------------------------------------------------------------------
    void SetSize(int32_t width, int32_t height);
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    // Each next tick is due one interval after the previous tick ran, so late ticks are not
    // caught up. An interval of 0 stops the timer.
    void SetTimer(uint32_t intervalMs);
    uint32_t GetTimerInterval() const { return mTimerInterval; }
    // Runs the timer against the window's clock; once per frame of the window manager.
    void UpdateTimer();

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::shared_ptr<TClock> mClock;
    uint32_t mTimerInterval = 0;
    uint32_t mTimerDue = 0;

    TString mMovieName;
    bool mStretch = false;
    bool mFinished = true;
    std::shared_ptr<TVideoTexture> mTexture;
    std::unique_ptr<TTheoraPlayer> mPlayer;
};

} // namespace TS50
