#pragma once

// A Flash movie over the game window, for the window script's movie functions ("_StartMovie",
// "_IsMoviePlaying", "IsMovieReady", "StopMovie", "_GetMovieVariable", "_SetMovieVariable").
// The player is an ActiveX control in a host window of the OS layer, with a blocker window
// under it that hands the game's keys and mouse back to the engine; texts of the string table
// whose labels begin "FLASH_" reach the movie as its "FlashVars".
//
// While the movie plays, the game's cursor is hidden and the device is in dialog-box mode so
// the control can draw over it; in exclusive mode the game also gets no mouse input and the
// control no right-button menu. Stop (and the destructor) put all of that back. Where no
// player exists (this platform's host never has one) Start fails with a log line and leaves
// nothing behind, so a script waiting on the movie goes on.

#include "core/platform/TString.h"
#include "core/ui/TMovieHost.h"
#include "os/window/PlatDefs.h"

#include <memory>

class PlatHostedControl;

namespace TS50
{

class TFlashHost : public TMovieHost
{
public:
    // The player control's class id.
    static constexpr const char* kFlashClassId = "{D27CDB6E-AE6D-11cf-96B8-444553540000}";

    explicit TFlashHost(TString movieName);
    ~TFlashHost() override;
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;

    // The window script passes loop = false. False (with a log line) when the movie cannot be
    // shown; nothing is left open then and the cursor is as it was.
    bool Start(bool loop, bool useStringTable, bool exclusive) override;
    void Stop() override;
    // The control's "Playing"; false when it cannot be asked.
    bool IsPlaying() override;
    bool IsReady() override { return true; }
    // The movie's variable; the default when the call fails, gives no text or "undefined".
    TString GetVariable(const TString& name, const TString& defaultValue) override;
    void SetVariable(const TString& name, const TString& value) override;

    static bool IsFlashInstalled();
    // The "FlashVars" text: the string table's Flash texts as URL-encoded name=value pairs
    // joined by "&", in label order; a name is its label without "FLASH_".
    static TString FlashVars(const TStringMap& flashStrings);
    // The lowest player major version the movie needs.
    static int MinimumMajorVersion(bool useStringTable);

    const TString& GetMovieName() const { return mMovieName; }

private:
    struct TState
    {
        std::unique_ptr<PlatHostedControl> control;
        PlatWindow blockerWindow = nullptr;
        bool savedCursorVisible = true;
        bool exclusiveMode = false;
        int32_t width = 0;
        int32_t height = 0;
    };

    // The steps of Start after the checks; false when the control cannot play the movie.
    bool OpenControl(bool loop, bool useStringTable, bool exclusive);
    bool LoadMovie(bool loop, bool useStringTable);
    // Destroys both windows (a failed start).
    void CloseWindows();
    void RestoreCursor();
    // Enlarges a full-screen game window whose client area is smaller than the movie.
    void FitGameWindow();

    TString mMovieName;
    std::unique_ptr<TState> mState;
};

// Makes the window script's movie hosts Flash hosts.
void RegisterFlashHost();

} // namespace TS50
