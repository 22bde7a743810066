#pragma once

// A full-screen movie of the game: a TTheoraMovieWindow over the whole game area under the top
// modal window, its soundtrack ("<name up to its first '.'>Audio.ogg") played as music, and
// the scene drawing the movie instead of its sprites while it plays. The window belongs to the
// engine's window tree; the wrapper only points at it until the movie ends, is stopped or
// proves undecodable. A wrapper destroyed first lets the window play on without an owner.

#include "core/platform/TString.h"
#include "game/framework/kxIMovie.h"

namespace TS50
{

class TTheoraMovieWindow;

class kxCMovieCV : public kxIMovie
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;
    // A file that does not exist gives a movie that is finished at once.
    explicit kxCMovieCV(TString file);
    // Hands the scene its drawing back. A window still playing forgets its owner and plays on.
    ~kxCMovieCV() override;
    kxCMovieCV(const kxCMovieCV&) = delete;
    kxCMovieCV& operator=(const kxCMovieCV&) = delete;

    void Draw() override;
    // A movie that could not be decoded ends the moment this first reports it finished.
    bool IsFinished() override;
    // Ends the movie at once; the soundtrack plays on until it ends or the music changes.
    void Stop() override;

    // Called by the window when its movie ends; the window is not used after that.
    void OnWindowEnded();

    TTheoraMovieWindow* GetWindow() const { return mWindow; }
    const TString& GetFile() const { return mFile; }

    // The soundtrack of a movie file: its name up to its first "." (all of it without one)
    // followed by "Audio.ogg".
    static TString SoundtrackFor(const TString& file);

private:
    TTheoraMovieWindow* mWindow = nullptr;
    TString mFile;
    bool mFinished = false;
};

} // namespace TS50
