#pragma once

// The framework's singletons for one test, made in the order the game's start-up makes them and
// ended in the order its shutdown ends them, through their own Create and Destroy. Start-up makes
// the thread manager and the key input handler, then the game's factories (the test's own step,
// when it wants them), then the window manager over the scene. Shutdown comes after the game
// has let go of its level, its core and its factories (again the test's own steps, before End).
// What a test lends the game (its string table, texture manager, audio manager) stays the
// test's: End only takes it back at the point where the shutdown deletes the game's own.

#include "game/framework/gui/kxCKeyInputHandler.h"
#include "game/framework/gui/kxCWindowManager.h"
#include "game/framework/kxCParticleManager.h"
#include "game/framework/kxCProfileManager.h"
#include "game/framework/kxCTextureManager.h"
#include "game/framework/kxCThreadManager.h"
#include "game/framework/kxIAudioManager.h"
#include "game/framework/kxIScene.h"
#include "game/framework/wrappers/kxCStringTableCV.h"

#include <memory>

namespace gametest
{

class FrameworkSingletons
{
public:
    FrameworkSingletons()
    {
        TS50::kxCThreadManager::Create();
        TS50::kxCKeyInputHandler::Create();
    }
    ~FrameworkSingletons() { End(); }
    FrameworkSingletons(const FrameworkSingletons&) = delete;
    FrameworkSingletons& operator=(const FrameworkSingletons&) = delete;

    // The window manager over the scene (an empty one when none is given).
    void MakeWindowManager(std::shared_ptr<TS50::kxIScene> scene = nullptr)
    {
        TS50::kxCWindowManager::Create(scene ? std::move(scene)
                                             : std::make_shared<TS50::kxIScene>());
    }

    // Ends them all (once), the way the game's shutdown does.
    void End()
    {
        if (mEnded)
            return;
        mEnded = true;
        TS50::gStringTable = nullptr;
        TS50::kxCParticleManager::DeleteInstance();
        TS50::kxCWindowManager::Destroy();
        TS50::kxCKeyInputHandler::Destroy();
        delete TS50::gProfileManager;
        TS50::gProfileManager = nullptr;
        TS50::gTextureManager = nullptr;
        TS50::gAudioManager = nullptr;
        TS50::kxCThreadManager::Destroy();
    }

private:
    bool mEnded = false;
};

} // namespace gametest
