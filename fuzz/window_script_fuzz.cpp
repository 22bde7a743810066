// Window and game scripts as the engine loads them: the input is a dialog script opened with
// DoModal by the window script (read through the file layer, run in the script's coroutine),
// then a few frames of window work. Whatever windows, messages and commands the script asks
// for are made or refused; an endless script ends on an instruction budget that only this
// target sets. Seeds: the demo's window scripts and the edge cases under seeds/.

#include "FuzzInput.h"
#include "LuaBudget.h"
#include "core/files/TAssetManager.h"
#include "core/script/TScriptCode.h"
#include "core/ui/TScreen.h"
#include "core/ui/TWindowManager.h"
#include "core/ui/TWindowScript.h"

#include <cstdint>

using namespace TS50;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TAssetManager* assets = new TAssetManager();
    (void)assets;
    fuzz::TFuzzFile file("fuzz/dialog.lua", data, size);
    TScriptCode::ClearCache();

    auto* manager = new TWindowManager();
    auto* screen = new TScreen();
    manager->SetScreen(screen);
    screen->SetSize(1024, 768);
    auto* script = new TWindowScript();
    manager->SetScript(script);
    lua_State* L = script->GetLuaState();
    fuzz::SetLuaBudget(L);
    script->DoLuaString("return function() DoModal('fuzz/dialog.lua') end");
    for (int frame = 0; frame < 6; ++frame)
    {
        fuzz::RenewLuaBudget();
        if (script->Ready(0))
            script->DoTask();
        manager->Update(0.016f);
    }
    // The windows (and the Lua commands they hold) go before the Lua state.
    delete manager;
    delete script;
    return 0;
}
