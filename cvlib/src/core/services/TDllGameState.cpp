/*
 * Wraps one loaded game-state module behind the handler interface. Load opens the module, looks up
 * its "CreateHandler" and "DestroyHandler" exports and asks for a handler object; each On and
 * Query method then calls the matching entry of that handler's function table, passing the handler
 * first. Each forwarder checks the table and its own entry before calling, so a wrapper whose Load
 * failed, or a module that leaves an entry null, answers false or hands the value back unchanged.
 * The destructor destroys the handler before it unloads the module. LoadGameStateModule builds one
 * wrapper and deletes it again when Load fails.
 */
#include "core/services/TDllGameState.h"

#include "core/platform/Log.h"
#include "core/services/GameStateModule.h"
#include "os/window/PlatModule.h"

namespace TS50
{

// The module handle, its two exports and the handler they made; all null until Load fills them in
// that order.
struct TDllGameState::TModule
{
    PlatModule module = nullptr;
    TCreateHandlerExport createHandler = nullptr;
    TDestroyHandlerExport destroyHandler = nullptr;
    TGameStateModuleHandler* handler = nullptr;

    // Null until a handler exists, so each forwarder tests this one pointer and then only its own
    // entry.
    const TGameStateModuleFunctions* Functions() const
    {
        return handler ? handler->functions : nullptr;
    }
};

TDllGameState::TDllGameState() : mModule(std::make_unique<TModule>()) {}

TDllGameState::~TDllGameState()
{
    // A handler made by a Load that then failed on its missing function table is still destroyed
    // here.
    if (mModule->handler && mModule->destroyHandler)
    {
        mModule->destroyHandler(mModule->handler);
        mModule->handler = nullptr;
    }
    // Unloading comes after the destroy call, so DestroyHandler's code is still loaded while it
    // runs.
    if (mModule->module)
    {
        PlatFreeModule(mModule->module);
        mModule->module = nullptr;
        mModule->createHandler = nullptr;
        mModule->destroyHandler = nullptr;
    }
}

bool TDllGameState::Load(TString moduleName)
{
    // An empty name loads nothing and writes no log line.
    if (moduleName.IsEmpty())
        return false;
    mModule->module = PlatLoadModule(moduleName.CStr());
    if (!mModule->module)
    {
        DebugLog(TString::Format("Game-state module %s does not load; skipped", moduleName.CStr()));
        return false;
    }
    // Both exports are looked up before any handler is made, so a handler never exists without the
    // function that destroys it.
    mModule->createHandler = reinterpret_cast<TCreateHandlerExport>(
        PlatGetModuleSymbol(mModule->module, "CreateHandler"));
    mModule->destroyHandler = reinterpret_cast<TDestroyHandlerExport>(
        PlatGetModuleSymbol(mModule->module, "DestroyHandler"));
    if (!mModule->createHandler || !mModule->destroyHandler)
    {
        DebugLog(TString::Format("Game-state module %s lacks %s; skipped", moduleName.CStr(),
                                 mModule->createHandler ? "DestroyHandler" : "CreateHandler"));
        return false;
    }
    // A handler with no function table counts as a failure but stays in mModule->handler, where
    // the destructor finds it.
    mModule->handler = mModule->createHandler();
    if (!mModule->handler || !mModule->handler->functions)
    {
        DebugLog(
            TString::Format("Game-state module %s gave no handler; skipped", moduleName.CStr()));
        return false;
    }
    return true;
}

bool TDllGameState::OnSetState(const char* key, const char* value)
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    // A missing table or entry answers false, as a handler that does nothing would.
    return functions && functions->onSetState &&
           functions->onSetState(mModule->handler, key, value);
}

const char* TDllGameState::OnGetState(const char* key, const char* value)
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    // Without the entry the caller's value comes back unchanged.
    if (!functions || !functions->onGetState)
        return value;
    return functions->onGetState(mModule->handler, key, value);
}

bool TDllGameState::QueryRestartMode()
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    return functions && functions->queryRestartMode &&
           functions->queryRestartMode(mModule->handler);
}

bool TDllGameState::QueryJumpToMenu()
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    return functions && functions->queryJumpToMenu && functions->queryJumpToMenu(mModule->handler);
}

bool TDllGameState::QueryMuteGame()
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    return functions && functions->queryMuteGame && functions->queryMuteGame(mModule->handler);
}

bool TDllGameState::QueryGamePaused()
{
    const TGameStateModuleFunctions* functions = mModule->Functions();
    return functions && functions->queryGamePaused && functions->queryGamePaused(mModule->handler);
}

TGameStateHandler* LoadGameStateModule(TString path)
{
    // The caller owns the returned handler; on failure, delete runs the destructor, which frees
    // whatever Load had loaded.
    auto* handler = new TDllGameState();
    if (handler->Load(path))
        return handler;
    delete handler;
    return nullptr;
}

} // namespace TS50
