#pragma once

// An engine window that plays an Ogg Theora movie: every tick of its timer decodes up to the
// picture the movie's clock (the timer's clock, from the moment the movie opened) has due,
// trailing it by up to a picture rather than skipping one, converts only that picture into a
// dynamic texture, and the window draws that texture centred at the picture's size or
// stretched over the whole window. A movie more than a second behind
// (the game stalled or was away) drops the backlog and goes on from its next picture, as a late
// timer does, instead of decoding seconds of pictures at once. It has no sound: whoever opens a
// movie plays its soundtrack, unsynchronised. At the end of the data the window lets go of its
// texture, marks itself finished and calls OnMovieEnd, which the game's movie window overrides.
//
// Texture and drawing go through the current TVideoOutput (the engine's textures and renderer
// unless a test registered another).

#include "core/platform/ClassId.h"
#include "core/platform/TString.h"
#include "core/sound/TTheoraPlayer.h"
#include "core/sound/TVideoOutput.h"
#include "core/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace TS50
{

class TVideoWindow : public TWindow
{
public:
    // Window descriptions ask for a stretched movie with this "size" value.
    static constexpr double kStretchSize = 160000;

    static TWindow* Create();
    static TClassId ClassId();

    TVideoWindow();
    ~TVideoWindow() override;

    const char* GetClassName() const override { return "TVideoWindow"; }
    bool IsKindOf(TClassId id) const override
    {
        return id == ClassId() || id == TWindow::ClassId();
    }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // The window's own keys, then "moviename" (default empty) and "size" (default 80000;
    // 160000 stretches); opens the movie when it is named.
    void Init(TWindowStyle& description) override;
    void Draw() override;
    // Shows the picture due on the movie's clock; false when nothing plays (no texture, or
    // the movie just ended).
    bool OnTimer() override;
    // Called once when the movie's data runs out.
    virtual void OnMovieEnd() {}

    // Opens a movie unless one is open. Without a Theora stream (or without a texture) the
    // window stays finished and draws nothing. The window must sit under a modal window, whose
    // clock runs its timer (one tick per picture at the movie's frame rate) and the movie.
    void Open(TString movieName, bool stretch);

    bool IsFinished() const { return mFinished; }
    bool IsStretched() const { return mStretch; }
    const TString& GetMovieName() const { return mMovieName; }
    bool HasTexture() const { return mTexture != nullptr; }

    // The timer's interval in ms; 0 before a movie opened.
    int GetTickInterval() const { return mTickInterval; }

private:
    // The last frame the movie's clock has due now.
    int64_t DueFrame();

    int mTickInterval = 0;
    // The movie's clock: the timer's time when it opened; false without a timer.
    uint32_t mStartTime = 0;
    bool mClocked = false;
    // How many frames have been decoded.
    int64_t mNextFrame = 0;
    TString mMovieName;
    bool mStretch = false;
    bool mFinished = true;
    std::shared_ptr<TVideoTexture> mTexture;
    std::unique_ptr<TTheoraPlayer> mPlayer;
};

} // namespace TS50
