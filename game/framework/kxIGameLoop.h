#pragma once

// The two sides the engine callbacks join. kxIGameLoop is what they drive in the game: the game
// object's step and drawing, the hidden-object core's quit request, the game window manager's
// mouse input and the key input handler. kxIEngineLoop is what they use of the engine: the
// clock, the quit message, the engine window manager and the renderer. The program's entry
// installs the real ones (kxCEngineLoopCV for the engine); tests drive the callbacks with a
// clock of their own and stand-ins.

namespace TS50
{

class kxIGameLoop
{
public:
    virtual ~kxIGameLoop() = default;
    // One game step of ms milliseconds.
    virtual void Update(unsigned ms) = 0;
    // The game's window tree and scene, inside the renderer's 2D pass.
    virtual void Draw() = 0;
    virtual bool IsQuitRequested() = 0;
    // The player asked to close the game window.
    virtual void ShowQuitMenu() = 0;
    virtual void OnMouseDown(int x, int y) = 0;
    virtual void OnMouseUp(int x, int y) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    // The mouse left the game window: the window manager notes it is outside, then the game
    // object reacts.
    virtual void OnMouseLeave() = 0;
    virtual void SetPendingKey(unsigned char keyCode) = 0;
    virtual void SetPendingChar(char character) = 0;
};

class kxIEngineLoop
{
public:
    virtual ~kxIEngineLoop() = default;
    // Milliseconds of the engine's clock; wraps around.
    virtual unsigned GetTimer() = 0;
    virtual void Quit(int exitCode) = 0;
    // The engine window manager's frame: task pass 1 (the game's update task) and its windows.
    virtual void DrawWindows() = 0;
    // The engine window manager's update: task pass 0, messages, deferred deletions.
    virtual void UpdateWindows(float seconds) = 0;
    virtual bool BeginDraw() = 0;
    virtual bool Begin2d() = 0;
    virtual void End2d() = 0;
    virtual void EndDraw() = 0;
};

} // namespace TS50
