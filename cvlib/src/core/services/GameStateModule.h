/* The interface of a game-state module: a shared object with the extension ".cvmod" in the
 * game's asset folder, which the engine loads at start-up and asks about every game-state key.
 * Plain C, so that a module can be written in C or C++ with any compiler.
 *
 * A module exports, with C linkage:
 *   TGameStateModuleHandler* CreateHandler(void);        its handler object, or null
 *   void DestroyHandler(TGameStateModuleHandler* handler); releases that object
 *
 * The handler object begins with a pointer to a table of seven functions laid out like the
 * engine's own handlers: slot 0 is the module's own (the engine never calls it), slots 1 to 6
 * take the object first and answer the engine's game-state calls. A null slot answers as a
 * handler that does nothing would (false, or the value unchanged). The text OnGetState returns
 * must stay valid until the next call on the same handler. Calls come on the main thread only.
 */
#ifndef CV_GAME_STATE_MODULE_H
#define CV_GAME_STATE_MODULE_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct TGameStateModuleHandler TGameStateModuleHandler;

    typedef struct TGameStateModuleFunctions
    {
        void (*reserved)(TGameStateModuleHandler* self);
        /* True when the key is consumed: later handlers do not see it. */
        bool (*onSetState)(TGameStateModuleHandler* self, const char* key, const char* value);
        /* The value to hand on (the one given when there is nothing to change). */
        const char* (*onGetState)(TGameStateModuleHandler* self, const char* key,
                                  const char* value);
        bool (*queryRestartMode)(TGameStateModuleHandler* self);
        bool (*queryJumpToMenu)(TGameStateModuleHandler* self);
        bool (*queryMuteGame)(TGameStateModuleHandler* self);
        bool (*queryGamePaused)(TGameStateModuleHandler* self);
    } TGameStateModuleFunctions;

    struct TGameStateModuleHandler
    {
        const TGameStateModuleFunctions* functions;
    };

    typedef TGameStateModuleHandler* (*TCreateHandlerExport)(void);
    typedef void (*TDestroyHandlerExport)(TGameStateModuleHandler* handler);

#ifdef __cplusplus
}
#endif

#endif
