/*
 * Keeps the bridge's state in one process-wide TPortalState. It turns the game's reports into host
 * messages and the host's events into state changes. Each report is formatted into at most 255
 * bytes and posted by SendHostMessage, which may pause afterwards. Host events set request flags
 * that ConsumeRestart and ConsumeJumpToMenu each hand over once. Pausing has two independent
 * sources, the host (portalPaused) and the game (gamePaused): the play clock stops with the first
 * and resumes only when both are clear, and each change ends with UpdatePortalMute.
 */
#include "core/services/PortalBridge.h"

#include "core/platform/EngineServices.h"
#include "core/platform/TGameState.h"
#include "core/services/PortalPlatform.h"
#include "core/services/TOrvVastrelHandler.h"
#include "os/host/HostMessagePort.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace TS50
{

namespace
{

// The host reads messages of at most this many bytes, the zero byte included.
constexpr size_t kMessageBuffer = 256;
// Score broadcasts closer together than this many ticks are dropped.
constexpr uint32_t kScoreBroadcastIntervalMs = 5000;
// The master volume's group in the sound manager's volume query.
constexpr int kMasterVolume = -1;

// ResetPortalState replaces this whole state, the clock pointer included.
TPortalState gState;

// Creates the clock on first use. The orv edition creates it when it is enabled; other paths
// create it when they first read or pause it.
std::shared_ptr<TClock>& PortalClock()
{
    if (!gState.portalClock)
        gState.portalClock = TClock::Create();
    return gState.portalClock;
}

long PortalClockSeconds()
{
    // Integer division drops the remainder: a reading of 4999 gives 4.
    return static_cast<long>(PortalClock()->Now() / 1000);
}

// The message text as the host's buffer holds it: at most 255 bytes.
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatMessage(const char* format, ...)
{
    char text[kMessageBuffer];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer output at 255 bytes plus the terminator, possibly inside a character,
    // so PortalGameReady trims its mode beforehand.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The longest start of a text that fits into `bytes`, never ending inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) at the cut. For example, with bytes 4
    // and text "ab" followed by a 3-byte character, text[4] and text[3] are continuation bytes,
    // end stops at 2, and "ab" is returned.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

void EnableOrvPortal()
{
    // Only orv creates the play clock here; the vastrel edition creates it at first use.
    gState.orvEdition = true;
    PortalClock();
    TGameState::AddHandler(new TOrvVastrelHandler());
}

void EnableVastrelPortal()
{
    gState.vastrelEdition = true;
    TGameState::AddHandler(new TOrvVastrelHandler());
}

// Wex sets no edition flag, so every operation gated on IsPortalEditionOn stays inert; only the
// handler is added.
void EnableWexPortal()
{
    TGameState::AddHandler(new TOrvVastrelHandler());
}

bool IsOrvPortal()
{
    return gState.orvEdition;
}

bool IsVastrelPortal()
{
    return gState.vastrelEdition;
}

bool IsPortalEditionOn()
{
    return gState.orvEdition || gState.vastrelEdition;
}

unsigned GetPortalPausedTime()
{
    return IsPortalEditionOn() ? gState.totalPausedMs : 0u;
}

TPortalState& PortalState()
{
    return gState;
}

void ResetPortalState()
{
    gState = TPortalState();
}

void SendHostMessage(const std::string& text, bool pauseAfter)
{
    if (!IsPortalEditionOn())
        return;
    TPortalPlatform& platform = PortalPlatform();
    // Host mode posts nothing and neither pauses nor updates the mute; it only marks the session
    // active.
    if (platform.isHostMode())
    {
        gState.sessionActive = true;
        return;
    }
    // The vastrel edition never pauses after a message, whatever the caller asked.
    if (gState.vastrelEdition)
        pauseAfter = false;
    HostMessagePort& port = PlatHostMessagePort();
    PlatWindow host = platform.hostWindow();
    for (const HostMessagePiece& piece : SplitHostMessage(text))
        port.Post(host, piece);
    if (pauseAfter)
        PortalPause();
    UpdatePortalMute();
}

void UpdatePortalMute()
{
    if (!IsPortalEditionOn())
        return;
    // Orv also mutes while no session is active; vastrel ignores the session flag.
    const bool mute = gState.hostMuted || gState.gamePaused || gState.portalPaused ||
                      gState.gameMuted || (!gState.vastrelEdition && !gState.sessionActive);
    TSoundServices& sound = EngineServices().sound;
    // mutedByPortal makes muting happen once: the volume is saved only on the first mute, so
    // repeated calls never save 0 over the player's level.
    if (mute && !gState.mutedByPortal)
    {
        gState.savedMasterVolume = sound.getVolume(kMasterVolume);
        sound.setMasterVolume(0.0f);
        gState.mutedByPortal = true;
    }
    else if (!mute && gState.mutedByPortal)
    {
        sound.setMasterVolume(gState.savedMasterVolume);
        gState.savedMasterVolume = 0.0f;
        gState.mutedByPortal = false;
    }
}

void HandleHostEvent(int code)
{
    if (!IsPortalEditionOn())
        return;
    switch (code)
    {
    case 1:
        gState.jumpToMenuRequested = true;
        break;
    case 2:
        gState.hostMuted = true;
        break;
    case 3:
        gState.hostMuted = false;
        break;
    case 4:
        // In host mode, any mouse capture is released before play pauses.
        if (PortalPlatform().isHostMode())
            PortalPlatform().releaseMouseCapture();
        PortalPause();
        break;
    case 5:
    case 6:
    case 9:
    case 10:
        PortalResume();
        break;
    // Clearing gamePaused before PortalResume makes it restart the clock and the cursor even if
    // the game had paused itself. Resetting the broadcast tick lets the new session's first score
    // go out without waiting.
    case 7:
        gState.sessionActive = true;
        gState.lastScoreBroadcastTick = 0;
        gState.gamePaused = false;
        PortalResume();
        // A new session plays from 0.
        PortalClock()->Stop();
        PortalClock()->Resume();
        gState.breakCount = 0;
        // skipNextRestart, set by ConsumeJumpToMenu, keeps the first session started from the menu
        // from being reported as a restart.
        if (gState.skipNextRestart)
            gState.skipNextRestart = false;
        else
            gState.restartRequested = true;
        break;
    case 8:
        gState.restartRequested = true;
        break;
    default:
        break;
    }
    UpdatePortalMute();
}

bool ConsumeRestart()
{
    if (!IsPortalEditionOn())
        return false;
    const bool requested = gState.restartRequested;
    gState.restartRequested = false;
    if (requested)
    {
        // A restart counts as a running session, which lifts the orv no-session mute.
        gState.sessionActive = true;
        UpdatePortalMute();
    }
    return requested;
}

bool ConsumeJumpToMenu()
{
    if (!IsPortalEditionOn())
        return false;
    const bool requested = gState.jumpToMenuRequested;
    gState.jumpToMenuRequested = false;
    if (requested)
    {
        // The host starts the next session afresh from the menu.
        gState.skipNextRestart = true;
        gState.sessionActive = false;
        UpdatePortalMute();
    }
    return requested;
}

void PortalPause()
{
    if (!IsPortalEditionOn() || gState.portalPaused)
        return;
    gState.portalPaused = true;
    // PortalResume subtracts this start tick to add the pause's length to totalPausedMs.
    gState.pauseStartTick = PortalPlatform().tickCount();
    // A game paused on its own has already stopped its clock and shows its pause screen.
    if (!gState.gamePaused)
    {
        PortalClock()->Pause();
        PortalPlatform().showPauseCursor();
    }
}

void PortalResume()
{
    if (!IsPortalEditionOn() || !gState.portalPaused)
        return;
    gState.portalPaused = false;
    // This total is what GetPortalPausedTime reports for the engine's timer to leave out.
    gState.totalPausedMs += PortalPlatform().tickCount() - gState.pauseStartTick;
    gState.pauseStartTick = 0;
    if (!gState.gamePaused)
    {
        PortalClock()->Resume();
        PortalPlatform().restoreGameCursor();
    }
}

void SetPortalGamePause(bool paused)
{
    // A call repeating the current value does nothing.
    if (!IsPortalEditionOn() || paused == gState.gamePaused)
        return;
    gState.gamePaused = paused;
    // While the host holds play paused its clock is already stopped.
    if (!gState.portalPaused)
    {
        if (paused)
            PortalClock()->Pause();
        else
            PortalClock()->Resume();
        // Only vastrel tells the host about game pauses, and only while the host is not itself
        // holding play paused.
        if (gState.vastrelEdition)
            SendHostMessage(
                FormatMessage("GamePause(\"<data>%s</data>\")", paused ? "true" : "false"), false);
    }
    UpdatePortalMute();
}

void PortalScoreBroadcast(long score)
{
    if (!IsPortalEditionOn() || !gState.sessionActive)
        return;
    const uint32_t now = PortalPlatform().tickCount();
    // Example: after a broadcast at tick 10000, a call at 14000 is dropped (4000 < 5000) and one
    // at 15000 is sent.
    if (now - gState.lastScoreBroadcastTick < kScoreBroadcastIntervalMs)
        return;
    gState.lastScoreBroadcastTick = now;
    SendHostMessage(FormatMessage("ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time>"
                                  "</game>\")",
                                  score, PortalClockSeconds()),
                    false);
}

void PortalGameBreak()
{
    if (!IsPortalEditionOn())
        return;
    // Breakpoints are numbered from 1 within a session; event 7 resets the count.
    ++gState.breakCount;
    SendHostMessage(
        FormatMessage("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")", gState.breakCount),
        true);
}

void PortalLoadBroadcast(int percent)
{
    // Only orv reports loading, and only until SessionReady has gone out.
    if (!gState.orvEdition || gState.sessionReadySent)
        return;
    // For example, 120 sends 100 and -5 sends 0.
    percent = std::clamp(percent, 0, 100);
    SendHostMessage(
        FormatMessage("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete></data>\")",
                      percent),
        true);
}

void PortalSessionReady()
{
    if (!IsPortalEditionOn() || gState.sessionReadySent)
        return;
    gState.sessionReadySent = true;
    SendHostMessage("SessionReady(\"<data></data>\")", true);
}

void PortalGameReady(const std::string& mode)
{
    if (!IsPortalEditionOn())
        return;
    // A mode too long for the host's buffer is cut, keeping the message whole around it.
    const char* const format = "GameReady(\"<data><mode>%s</mode></data>\")";
    // snprintf with a null buffer returns the length of the message with an empty mode, 39 bytes
    // here. That leaves 255 - 39 = 216 bytes for the mode.
    const size_t fixedBytes = std::snprintf(nullptr, 0, format, "");
    const std::string fitting = CutUtf8(mode, kMessageBuffer - 1 - fixedBytes);
    SendHostMessage(FormatMessage(format, fitting.c_str()), true);
}

void PortalGameEnd()
{
    if (!IsPortalEditionOn())
        return;
    // With the session inactive, the mute update inside SendHostMessage mutes the orv edition
    // again.
    gState.sessionActive = false;
    SendHostMessage("GameEnd(\"<gamedata></gamedata>\")", true);
}

void PortalScoreSubmit(long score)
{
    // Vastrel adds level and sublevel and records the submission that PortalRestartButton
    // requires; orv sends only score and time.
    if (gState.vastrelEdition)
    {
        SendHostMessage(FormatMessage("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time>"
                                      "<level>%d</level><sublevel>%d</sublevel></game>\")",
                                      score, PortalClockSeconds(), gState.level, gState.sublevel),
                        false);
        gState.scoreSubmitted = true;
    }
    else if (gState.orvEdition)
    {
        SendHostMessage(
            FormatMessage("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")", score,
                          PortalClockSeconds()),
            false);
    }
}

bool IsRestartAvailable()
{
    // A negative interval never offers a restart; an interval of 60 allows one from second 61 of
    // play.
    return gState.restartIntervalSec >= 0 && PortalClockSeconds() > gState.restartIntervalSec;
}

void PortalRestartButton()
{
    if (gState.vastrelEdition && IsRestartAvailable() && gState.scoreSubmitted)
        SendHostMessage("Restart", false);
}

} // namespace TS50
