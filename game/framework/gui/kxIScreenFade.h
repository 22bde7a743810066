#pragma once

// What the framework and the game's lower layers use of the full-screen fade window
// ("ScreenFadeWindow"), which belongs to the menus above them. The fade runs from 0 (clear)
// to 400 (the screen fully covered).
//
// The window manager installs the finder; without one, or while the window is missing, the
// screen counts as covered and not fading, so nothing waits for a fade that cannot come.

namespace TS50
{

class kxIScreenFade
{
public:
    static constexpr int kCovered = 400;
    static constexpr int kClear = 0;
    // A fade moves at most this far per update, so a slow frame does not jump it: a whole fade
    // takes 400 ms when frames come at least every 66 ms, and seven frames when they come slower.
    static constexpr int kMaxStep = 66;

    virtual bool IsFading() const = 0;
    virtual int GetFadeValue() const = 0;
    virtual int GetFadeTarget() const = 0;
    // Starts a fade towards target (kClear to fade in, kCovered to fade out).
    virtual void StartFade(int target) = 0;
    // Covered at once.
    virtual void SetOpaque() = 0;
    // Shows the saving message until the thread manager reports that job finished.
    virtual void ShowSavingMessage(int threadId) = 0;
    virtual void RemoveInputBlocker() = 0;
    virtual ~kxIScreenFade() = default;
};

using ScreenFadeFinder = kxIScreenFade* (*)();
void SetScreenFadeFinder(ScreenFadeFinder finder);
// The fade window, or null.
kxIScreenFade* FindScreenFade();
// Value and target both at kCovered; true when there is no fade window.
bool IsScreenFadeCovered();
// False when there is no fade window.
bool IsScreenFading();

} // namespace TS50
