#pragma once

// The engine as the game's callbacks use it: the application root's clock and quit message,
// the engine window manager and the renderer.

#include "game/framework/kxIGameLoop.h"

namespace TS50
{

class kxCEngineLoopCV : public kxIEngineLoop
{
public:
    unsigned GetTimer() override;
    void Quit(int exitCode) override;
    void DrawWindows() override;
    void UpdateWindows(float seconds) override;
    bool BeginDraw() override;
    bool Begin2d() override;
    void End2d() override;
    void EndDraw() override;
};

} // namespace TS50
