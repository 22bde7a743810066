/* A game-state module for the tests. It notes every call in the file named by the environment
 * variable CV_MODULE_LOG (one line each, headed by its tag), consumes the key "claimed",
 * appends its tag to reads of "who", wants a restart and the sound muted, and leaves its
 * paused query unset. Built several times: CV_MODULE_NO_DESTROY leaves out "DestroyHandler",
 * CV_MODULE_NO_HANDLER makes "CreateHandler" give nothing. */
#include "core/services/GameStateModule.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef MODULE_TAG
#define MODULE_TAG "module"
#endif

typedef struct RecordingHandler
{
    TGameStateModuleHandler base;
    char answer[256];
} RecordingHandler;

static void Note(const char* what, const char* key, const char* value)
{
    const char* path = getenv("CV_MODULE_LOG");
    FILE* file = path ? fopen(path, "a") : NULL;
    if (!file)
        return;
    if (key)
        fprintf(file, "%s %s %s=%s\n", MODULE_TAG, what, key, value);
    else
        fprintf(file, "%s %s\n", MODULE_TAG, what);
    fclose(file);
}

static bool OnSetState(TGameStateModuleHandler* self, const char* key, const char* value)
{
    (void)self;
    Note("set", key, value);
    return strcmp(key, "claimed") == 0;
}

static const char* OnGetState(TGameStateModuleHandler* self, const char* key, const char* value)
{
    RecordingHandler* handler = (RecordingHandler*)self;
    if (strcmp(key, "who") != 0)
        return value;
    snprintf(handler->answer, sizeof handler->answer, "%s+%s", value, MODULE_TAG);
    return handler->answer;
}

static bool Yes(TGameStateModuleHandler* self)
{
    (void)self;
    return true;
}

static bool No(TGameStateModuleHandler* self)
{
    (void)self;
    return false;
}

static const TGameStateModuleFunctions kFunctions = {
    NULL, OnSetState, OnGetState, Yes, No, Yes, NULL,
};

TGameStateModuleHandler* CreateHandler(void)
{
#ifdef CV_MODULE_NO_HANDLER
    (void)kFunctions;
    Note("create gave nothing", NULL, NULL);
    return NULL;
#else
    RecordingHandler* handler = calloc(1, sizeof *handler);
    if (!handler)
        return NULL;
    handler->base.functions = &kFunctions;
    Note("create", NULL, NULL);
    return &handler->base;
#endif
}

#ifndef CV_MODULE_NO_DESTROY
void DestroyHandler(TGameStateModuleHandler* handler)
{
    Note("destroy", NULL, NULL);
    free(handler);
}
#endif
