/*
 * Fills the engine's window service table with lambdas that create, destroy and drive a
 * TWindowManager, so the engine reaches the window system only through these slots. Every slot
 * that takes a manager accepts null and then does nothing or answers false.
 * registerGameStateFunctions takes no manager: it goes through TWindowManager::Instance and does
 * anything only once a script with a Lua state is attached, so it must come after attachNewScript.
 */
#include "core/ui/WindowServices.h"

#include "core/platform/EngineServices.h"
#include "core/script/GameStateFunctions.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

namespace TS50
{

void RegisterWindowServices()
{
    TWindowServices& window = EngineServices().window;
    window.create = [] { return new TWindowManager(); };
    window.destroy = [](TWindowManager* manager) { delete manager; };
    window.shutdown = [](TWindowManager* manager)
    {
        if (manager)
            manager->Shutdown();
    };
    window.isMouseInputBlocked = [](TWindowManager* manager)
    { return manager && manager->IsMouseInputBlocked(); };
    window.attachNewScript = [](TWindowManager* manager)
    {
        if (manager)
            manager->SetScript(new TWindowScript());
    };
    window.setUseStringTable = [](TWindowManager* manager, bool use)
    { return manager && manager->SetUseStringTable(use); };
    // The screen pointer converts to bool, so this answers only whether a screen is installed.
    window.hasScreen = [](TWindowManager* manager) { return manager && manager->GetScreen(); };
    window.installScreen = [](TWindowManager* manager, int width, int height)
    {
        if (!manager)
            return;
        // The screen is handed to the manager first and sized afterwards, with the size the engine
        // passes in.
        auto* screen = new TScreen();
        manager->SetScreen(screen);
        screen->SetSize(width, height);
    };
    window.closeMovie = [](TWindowManager* manager)
    {
        if (manager && manager->GetScript())
            manager->GetScript()->CloseMovie();
    };
    window.registerGameStateFunctions = [](TGameState* state)
    {
        // Any missing link (no instance, no script, no Lua state) skips registration silently
        // rather than failing.
        TWindowManager* manager = TWindowManager::Instance();
        TWindowScript* script = manager ? manager->GetScript() : nullptr;
        if (script && script->GetLuaState())
            RegisterGameStateFunctions(script->GetLuaState(), state);
    };
}

} // namespace TS50
